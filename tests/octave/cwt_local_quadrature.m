## [w, scale] = cwt_local_quadrature (C, name, a, params, theta0, phi0, gamma, M)
## The wavelet transform of the band-limited map with coefficients C at one
## centre (theta0, phi0) and angle gamma, by its definition: the integral of
## F conj(psi) over the sphere in polar coordinates (beta, alpha) about the
## centre, Gauss-Legendre in beta on panels graded by the scale (200 of 16
## nodes, half of them on [0, 40a]) and M equal steps in alpha.  F comes
## from its coefficients (band_limited_values), psi from its module
## wav_<name>.  A reference for wav_cwt at small scales, where any fixed
## grid would not resolve the wavelet.  scale is the same sum of |F psi|:
## the rounding of the module's values limits both sums to a few eps times it.
function [w, scale] = cwt_local_quadrature (C, name, a, params, theta0, phi0, gamma, M)
  n = 16;
  b = (1:n-1) ./ sqrt (4 * (1:n-1).^2 - 1);
  [V, D] = eig (diag (b, 1) + diag (b, -1));
  x = diag (D); g = 2 * V(1, :)'.^2;
  near = min (pi / 2, 40 * a);
  edges = [(0:100).^2 / 100^2 * near, near + (1:100) / 100 * (pi - near)];
  lo = edges(1:end-1); h = diff (edges);
  beta = lo + h .* (x + 1) / 2;
  weight = g .* h / 2 .* sin (beta);
  beta = beta(:); weight = weight(:) * (2 * pi / M);
  alpha = 2 * pi * (0:M-1) / M;
  % Local coordinates about the north pole, carried to the centre by
  % Rz(phi0) Ry(theta0).
  lx = sin (beta) * cos (alpha); ly = sin (beta) * sin (alpha); lz = cos (beta) * ones (1, M);
  ct = cos (theta0); st = sin (theta0); cp = cos (phi0); sp = sin (phi0);
  X = cp * (ct * lx + st * lz) - sp * ly;
  Y = sp * (ct * lx + st * lz) + cp * ly;
  Z = -st * lx + ct * lz;
  F = band_limited_values (C, acos (max (-1, min (1, Z))), atan2 (Y, X));
  wavelet = str2func (['wav_' name]);
  psi = wavelet (X, Y, Z, st * cp, st * sp, ct, a, gamma, params{:});
  w = sum (sum (F .* conj (psi) .* weight));
  scale = sum (sum (abs (F .* psi) .* weight));
endfunction
