% W = cwt_direct_quadrature (G, name, a, params, B, Ng)
% The wavelet transform by its definition, W(t, j, g) = integral of
% F conj(psi(centre (t, j), angle 2 pi g / Ng)) over the sphere, summed
% directly: G holds F on the finer 2B2 x 2B2 grid, the wavelet is evaluated by
% its module wav_<name> at every grid point of that grid for every centre of
% the 2B x 2B grid and every angle, and the sum uses Fejer's first rule in
% colatitude (exact for the polynomials in cos(theta) of degree below 2 B2)
% and the trapezoidal rule in longitude.  A reference for wav_cwt that shares
% nothing with it but the wavelet module.
function W = cwt_direct_quadrature (G, name, a, params, B, Ng)
  B2 = rows (G) / 2;
  n = 2 * B2;
  theta = ((0:n-1)' * 2 + 1) * pi / (2 * n);
  phi = 2 * pi * (0:n-1) / n;
  k = 1:floor (n / 2);
  weights = (2 / n) * (1 - 2 * sum (cos (2 * theta * k) ./ (4 * k.^2 - 1), 2));
  X = sin (theta) * cos (phi);
  Y = sin (theta) * sin (phi);
  Z = cos (theta) * ones (1, n);
  quadrature = (weights * ones (1, n)) * (2 * pi / n);
  wavelet = str2func (['wav_' name]);
  tc = ((0:2*B-1) * 2 + 1) * pi / (4 * B);
  pc = 2 * pi * (0:2*B-1) / (2 * B);
  W = zeros (2 * B, 2 * B, Ng);
  for g = 1:Ng
    gamma = 2 * pi * (g - 1) / Ng;
    for j = 1:2*B
      for t = 1:2*B
        psi = wavelet (X, Y, Z, sin (tc(t)) * cos (pc(j)), sin (tc(t)) * sin (pc(j)), ...
                       cos (tc(t)), a, gamma, params{:});
        W(t, j, g) = sum (sum (G .* conj (psi) .* quadrature));
      end
    end
  end
end
