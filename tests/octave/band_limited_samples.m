## F = band_limited_samples (C)
## The 2B x 2B samples of sum f(l,m) Y_l^m for the packed B x B coefficient
## matrix C, summed directly with legendre (l, x, "norm"): an independent
## reference for the transforms.  Rows are colatitudes (2t+1)pi/(4B),
## columns longitudes 2pi j/(2B).
function F = band_limited_samples (C)
  B = rows (C);
  theta = ((0:2*B-1)' * 2 + 1) * pi / (4*B);
  phi = 2 * pi * (0:2*B-1) / (2*B);
  x = cos (theta');

  ## Pn{l+1}(m+1, :) = Pn_l^m at the colatitudes; Octave's "norm" lacks (-1)^m.
  Pn = cell (1, B);
  for l = 0:B-1
    Pn{l+1} = legendre (l, x, "norm") .* (-1).^(0:l)';
  endfor

  ## Column m + B of G: the order-m function of colatitude.  Y_l^(-u) =
  ## (-1)^u conj (Y_l^u) = (-1)^u Pn_l^u e^(-i u phi) / sqrt(2 pi).
  sequence = reshape (C.', 1, []);
  G = zeros (2*B, 2*B - 1);
  position = 1;
  for order = [0:B-1, -(B-1):-1]
    u = abs (order);
    sign = 1;
    if (order < 0)
      sign = (-1)^u;
    endif
    for l = u:B-1
      G(:, order + B) += sign * sequence(position) * Pn{l+1}(u+1, :)';
      position += 1;
    endfor
  endfor
  F = G * exp (1i * (-(B-1):(B-1))' * phi) / sqrt (2*pi);
endfunction
