## The elongated Mexican hat: the closed form in the wavelet's own frame,
## the quoted values, the isotropic case (the Mexican hat itself), the
## symmetries, the zero crossings along both axes and the points on the
## centre's axis, the antipode among them.

%!function [s1, s2, N] = variances (e, s)
%!  kappa = (1 - e^2)^(1/4);
%!  s1 = s / (1 + kappa);  s2 = s - s1;
%!  N = 2 / sqrt (pi * sqrt (s1 * s2) * (2*s1*s2 + 3*s1^2 + 3*s2^2));
%!endfunction

%!function W = hat_closed (theta, alpha, a, e, s)
%!  [s1, s2, N] = variances (e, s);
%!  r = 2 * tan (theta / 2);
%!  x = r / a .* cos (alpha);  y = r / a .* sin (alpha);
%!  W = (1 + r.^2 / 4) * N / a .* (s1 + s2 - s2/s1 * x.^2 - s1/s2 * y.^2) .* exp (-(x.^2/s1 + y.^2/s2) / 2);
%!endfunction

%!test
%! [theta, alpha] = meshgrid ([0.05 0.3 0.8 1.4 2.1 2.9], linspace (0, 2*pi, 13));
%! for centre = {[2 -1 2], [0 0 1], [0 0 -1]}
%!   c = centre{1} / norm (centre{1});
%!   for gamma = [0 0.7 -2.2]
%!     [X, Y, Z] = points_in_wavelet_frame (c, gamma, theta, alpha);
%!     for a = [0.3 1 2]
%!       for es = {[0.99 2], [-0.6 1.3], [0 2]}
%!         W = wav_stretchedhat (X, Y, Z, centre{1}(1), centre{1}(2), centre{1}(3), a, gamma, es{1}(1), es{1}(2));
%!         assert (W, hat_closed (theta, alpha, a, es{1}(1), es{1}(2)), 1e-11 / a);
%!       endfor
%!     endfor
%!   endfor
%! endfor

%!test
%! [~, ~, N] = variances (0.99, 2);
%! assert (wav_stretchedhat (0, 0, 1, 0, 0, 1, 1, 0, 0.99, 2), 2 * N, 1e-15);
%! assert (wav_stretchedhat (0, 0, 1, 0, 0, 1, 1, 0, 0.99, 2), 0.805, 1e-3);
%! W = wav_stretchedhat ([1 0], [0 1], [0 0], 0, 0, 1, 1, 0, 0.99, 2);
%! assert (W, hat_closed (pi/2, [0 pi/2], 1, 0.99, 2), 1e-12);
%! assert (W, [0.101 -0.179], 1e-3);
%! assert (wav_stretchedhat ([1 0], [0 1], [0 0], 0, 0, 1, 1, pi/2, 0.99, 2), fliplr (W), 1e-12);

## With e = 0 and s = 2 it is the Mexican hat, for every gamma, at the centre,
## the antipode and off the sphere too.
%!test
%! X = [0.3 -0.7 0.05 1.4 0 0 0 0];  Y = [-0.5 0.1 0.9 0.2 0 0 0 0];  Z = [0.81 0.2 -0.3 0.6 1 -1 0.4 -3];
%! for a = [0.3 1 2]
%!   hat = wav_hat (X, Y, Z, 0, 0, 2, a, 0);
%!   for gamma = [0 1.3]
%!     assert (wav_stretchedhat (X, Y, Z, 0, 0, 2, a, gamma, 0, 2), hat, 1e-12 / a);
%!   endfor
%! endfor

## e and -e, gamma and gamma + pi give the same values.
%!test
%! X = [0.3 -0.7 0.05 1.4 -0.2];  Y = [-0.5 0.1 0.9 0.2 -0.3];  Z = [0.81 0.2 -0.3 0.6 0.4];
%! W = wav_stretchedhat (X, Y, Z, -1, 0.5, 0.3, 0.8, 0.4, 0.9, 1.5);
%! assert (wav_stretchedhat (X, Y, Z, -1, 0.5, 0.3, 0.8, 0.4, -0.9, 1.5), W);
%! assert (wav_stretchedhat (X, Y, Z, -1, 0.5, 0.3, 0.8, 0.4 + pi, 0.9, 1.5), W, 1e-12);

## The hat is longer along the first axis: the value changes sign where
## (r/a)^2 = s s1/s2 along it and where (r/a)^2 = s s2/s1 across it.
%!test
%! [s1, s2] = variances (0.99, 2);
%! a = 0.7;
%! for crossing = {[2*s1/s2, 0], [2*s2/s1, pi/2]}
%!   theta0 = 2 * atan (a * sqrt (crossing{1}(1)) / 2);
%!   theta = theta0 + [-0.01 0 0.01];
%!   [X, Y, Z] = points_in_wavelet_frame ([0 0 1], 0, theta, crossing{1}(2) * [1 1 1]);
%!   W = wav_stretchedhat (X, Y, Z, 0, 0, 1, a, 0, 0.99, 2);
%!   assert (W(1) > 0 && W(3) < 0);
%!   assert (W(2), 0, 1e-12);
%! endfor
%! assert (2*s1/s2, 5.32, 0.01);
%! assert (2*s2/s1, 0.751, 0.001);

## Points on the axis through the origin and the centre have no azimuth;
## they take the value reached along the first axis: 0 at the antipode, and
## close to their neighbours just off the axis.
%!test
%! w = [-1 -3 -0.5 0 0.5 2 3];
%! for gamma = [0 0.8]
%!   for a = [0.5 1]
%!     W = wav_stretchedhat (zeros (size (w)), zeros (size (w)), w, 0, 0, 1, a, gamma, 0.99, 2);
%!     near = wav_stretchedhat (1e-7 * cos (gamma) * ones (size (w)), 1e-7 * sin (gamma) * ones (size (w)), w,
%!                              0, 0, 1, a, gamma, 0.99, 2);
%!     A = min ((w - 1).^2, 3.9999999999);
%!     theta = 2 * atan (sqrt (A ./ (4 - A)));          # the angle whose chord is sqrt(A)
%!     assert (W, hat_closed (theta, 0, a, 0.99, 2), 1e-12 * max (1, abs (W)));
%!     assert (W(1:2), [0 0]);
%!     assert (W, near, 1e-5 * max (1, abs (W)));
%!   endfor
%! endfor

## On Octave's own sphere grid, which holds the centre and its antipode for
## these centres, no value is larger than the one at the centre.
%!test
%! [X, Y, Z] = sphere (40);
%! [~, ~, N] = variances (0.99, 2);
%! for centre = {[0 0 1], [0 0 -1], [1 0 0]}
%!   W = wav_stretchedhat (X, Y, Z, centre{1}(1), centre{1}(2), centre{1}(3), 0.5, 0.3, 0.99, 2);
%!   assert (max (abs (W(:))), 2 * N / 0.5, 1e-12);
%! endfor
