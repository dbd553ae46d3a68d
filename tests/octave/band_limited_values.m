## V = band_limited_values (C, theta, phi)
## The values of sum f(l,m) Y_l^m, for the packed B x B coefficient matrix C,
## at the points (theta(k), phi(k)) of any size, summed directly with
## legendre (l, x, "norm").
function V = band_limited_values (C, theta, phi)
  B = rows (C);
  x = cos (theta(:)');
  E = exp (1i * (0:B-1)' * phi(:)');   # E(u+1, :) = e^(i u phi)
  V = zeros (1, numel (theta));
  for l = 0:B-1
    Pn = legendre (l, x, "norm") .* (-1).^(0:l)' / sqrt (2 * pi);
    for m = -l:l
      [~, ~, k] = ylm_index (l, m, B);
      u = abs (m);
      y = Pn(u+1, :) .* E(u+1, :);
      if m < 0
        y = (-1)^u * conj (y);
      endif
      V += C(k) * y;
    endfor
  endfor
  V = reshape (V, size (theta));
endfunction
