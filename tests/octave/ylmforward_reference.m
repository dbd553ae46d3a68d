## [F, Pn] = ylmforward_reference (C)
## F = ylmforward_reference (C, Pn)
## The 2B x 2B samples of F = sum over l, m of f(l,m) Y_l^m, for the B x B
## coefficient matrix C in the packed layout of ylmforward, summed directly
## (no FFT, no cosine series) from Octave's legendre: a reference independent
## of the transform.  Rows are colatitudes theta_t = (2t+1)pi/(4B), columns
## longitudes phi_j = 2 pi j/(2B).  Pn{l+1}(m+1, :) = Pn_l^m(cos theta_t),
## Octave's legendre (l, x, "norm") times (-1)^m (Octave leaves the factor
## (-1)^m of Pn_l^m out; see the tests).  legendre is evaluated on the
## northern colatitudes only; the southern ones follow from
## Pn_l^m(-x) = (-1)^(l+m) Pn_l^m(x), which halves the time (about 45 s at
## B = 256, where legendre dominates).  Pn from an earlier call of the same
## B may be passed back to skip that work.
function [F, Pn] = ylmforward_reference (C, Pn)
  B = rows (C);
  phi = 2 * pi * (0:2*B-1) / (2*B);

  if (nargin < 2)
    theta = ((0:B-1)' * 2 + 1) * pi / (4*B);
    x = cos (theta');
    Pn = cell (1, B);
    for l = 0:B-1
      north = legendre (l, x, "norm") .* ((-1) .^ (0:l))';
      south = fliplr (north) .* ((-1) .^ (l + (0:l)))';
      Pn{l+1} = [north, south];
    endfor
  endif

  ## Walk the packed sequence (C read row by row) run by run: orders
  ## 0 .. B-1, then -(B-1) .. -1, each by increasing degree.  Column m + B of
  ## G is the order-m function of colatitude, with Y_l^(-u) = (-1)^u
  ## Pn_l^u e^(-i u phi) / sqrt(2 pi).
  s = reshape (C.', 1, []);
  G = zeros (2*B, 2*B - 1);
  k = 1;
  for m = [0:B-1, -(B-1):-1]
    u = abs (m);
    sgn = 1;
    if (m < 0)
      sgn = (-1)^u;
    endif
    for l = u:B-1
      G(:, m + B) += sgn * s(k) * Pn{l+1}(u+1, :).';
      k += 1;
    endfor
  endfor
  E = exp (1i * (-(B-1):B-1)' * phi) / sqrt (2*pi);
  F = G * E;
endfunction
