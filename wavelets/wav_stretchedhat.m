% W = wav_stretchedhat (X, Y, Z, x0, y0, z0, a, gamma, e, s)
% params = wav_stretchedhat ([])
%
% Elongated Mexican hat wavelet on the sphere, at arbitrary points.
%
% The negative Laplacian of a planar Gaussian with variance sigma1 along the
% wavelet's first axis and sigma2 along its second, carried onto the sphere
% by stereographic projection and dilated to the scale a.  The two variances
% come from the elongation e and their sum s:
%
%   kappa = (1 - e^2)^(1/4),  sigma1 = s / (kappa + 1),  sigma2 = s - sigma1
%
% so sigma2/sigma1 = kappa and the hat is longer along the first axis.  The
% wavelet is directional: its frame has the centre direction (x0, y0, z0)
% as pole; for gamma = 0 the first axis points along the meridian away from
% the north pole (for a centre at the north pole: along +X) and the second
% axis eastwards; gamma turns both about the centre, counterclockwise seen
% from outside the sphere.
%
% With theta the angle between a point and the centre, alpha its azimuth in
% the frame, r = 2 tan(theta/2), x = (r/a) cos(alpha) and
% y = (r/a) sin(alpha), the value on the unit sphere is
%
%   W = (1 + r^2/4) * N / a * (sigma1 + sigma2 - (sigma2/sigma1) x^2 - (sigma1/sigma2) y^2)
%       * exp (-(x^2/sigma1 + y^2/sigma2) / 2)
%   N = 2 / sqrt (pi sqrt (sigma1 sigma2) (2 sigma1 sigma2 + 3 sigma1^2 + 3 sigma2^2))
%
% N gives the planar function unit quadratic norm; it also has zero
% integral.  With e = 0 and s = 2 this is the Mexican hat of wav_hat.
%
% Arguments:
%   X, Y, Z      Cartesian coordinates of the points, full double arrays of
%                the same dimensions, any number of them (real parts are
%                used).  Points are taken as given: they are not normalised;
%                points off the unit sphere are evaluated by the same formula
%                with their squared distance from the pole of the frame.
%   x0, y0, z0   The centre direction, of any finite nonzero length (also
%                beyond 1e154 or below 1e-154, where the plain sum of
%                squares would overflow or underflow).
%   a            The scale (dimensionless).
%   gamma        Rotation angle of the wavelet about its centre, in radians.
%   e            The elongation, -1 < e < 1 (only e^2 matters; 0 gives an
%                isotropic hat).
%   s            The sum sigma1 + sigma2 of the two variances, positive.
%
% Results:
%   W            A real double array of the dimensions of X.
%   params       wav_stretchedhat ([]) returns the list of extra parameters
%                with their defaults, the 1x4 cell {'e', 0.99, 's', 2}.
%
% Special values: at the centre W = s N / a, about 0.805 for the defaults
% and a = 1; with centre (0,0,1), gamma = 0, a = 1 and the defaults,
% W(1,0,0) is about 0.101 and W(0,1,0) about -0.179.  Along the first axis
% W changes sign at (r/a)^2 = s sigma1/sigma2, along the second at
% (r/a)^2 = s sigma2/sigma1.  gamma + pi gives the same values as gamma.
%
% Points other than the centre that lie on the axis through the origin and
% the centre (on the unit sphere: the antipode) have no azimuth in the
% frame; they are given the value reached along the first axis, which is 0
% at the antipode.
%
% Errors (Octave puts "wav_stretchedhat: " in front of each text):
%   "There are not enough parameters"
%       for any argument count other than 10 (or one empty argument);
%   "'X', 'Y' and 'Z' must have the same size!"
%   "'X', 'Y' and 'Z' must be full double arrays"
%       for single, integer, logical, char, cell or sparse coordinates;
%   "'Y' must have the same dimensions as 'X'", and the same for 'Z'
%       (checked after the size and class: arrays of more than two
%       dimensions with the same rows and element count differ here);
%   "'x0' must be a numeric scalar"
%       and the same for y0, z0, a, gamma, e, s by name: an empty
%       array, a cell, a struct or a function handle is refused; any other
%       numeric, logical or char array gives its first element (its real
%       part).
%
% Example:
%   [X, Y, Z] = sphere (100);
%   W = wav_stretchedhat (X, Y, Z, 0, 0, 1, 0.3, pi/3, 0.99, 2);
%   surf (X, Y, Z, W); shading interp; axis equal
%
% See also: wav_hat, wav_normal_uu.

%!test
%! % The example's values against the closed form in the angle theta from
%! % the centre (the north pole here) and the azimuth atan2 (Y, X) - gamma,
%! % the south pole left out.
%! [X, Y, Z] = sphere (100);
%! a = 0.3;
%! gamma = pi/3;
%! e = 0.99;
%! s = 2;
%! W = wav_stretchedhat (X, Y, Z, 0, 0, 1, a, gamma, e, s);
%! assert (size (W), size (X));
%! kappa = (1 - e^2)^(1/4);
%! s1 = s / (kappa + 1);
%! s2 = s - s1;
%! N = 2 / sqrt (pi * sqrt (s1 * s2) * (2 * s1 * s2 + 3 * s1^2 + 3 * s2^2));
%! theta = acos (max (-1, min (1, Z)));
%! r = 2 * tan (theta / 2);
%! alpha = atan2 (Y, X) - gamma;
%! x = r / a .* cos (alpha);
%! y = r / a .* sin (alpha);
%! expected = (1 + r.^2 / 4) * N / a .* (s1 + s2 - (s2/s1) * x.^2 - (s1/s2) * y.^2) ...
%!            .* exp (-(x.^2 / s1 + y.^2 / s2) / 2);
%! keep = Z > -0.99;
%! assert (W(keep), expected(keep), 1e-10);
%!test
%! % The special values of the help, and e = 0, s = 2 as wav_hat.
%! kappa = (1 - 0.99^2)^(1/4);
%! s1 = 2 / (kappa + 1);
%! s2 = 2 - s1;
%! N = 2 / sqrt (pi * sqrt (s1 * s2) * (2 * s1 * s2 + 3 * s1^2 + 3 * s2^2));
%! assert (wav_stretchedhat (0, 0, 1, 0, 0, 1, 1, 0, 0.99, 2), 2 * N, 1e-15);
%! assert (abs (wav_stretchedhat (1, 0, 0, 0, 0, 1, 1, 0, 0.99, 2) - 0.101) < 5e-4);
%! assert (abs (wav_stretchedhat (0, 1, 0, 0, 0, 1, 1, 0, 0.99, 2) + 0.179) < 5e-4);
%! p = [0.36 0.48 0.8];
%! assert (wav_stretchedhat (p(1), p(2), p(3), 0, 0, 1, 0.7, 0.3 + pi, 0.99, 2), ...
%!         wav_stretchedhat (p(1), p(2), p(3), 0, 0, 1, 0.7, 0.3, 0.99, 2), 1e-15);
%! assert (wav_stretchedhat (p(1), p(2), p(3), 0, 0, 1, 0.7, 0.3, 0, 2), ...
%!         wav_hat (p(1), p(2), p(3), 0, 0, 1, 0.7, 0), 1e-12);
%!assert (wav_stretchedhat ([]), {'e', 0.99, 's', 2})
%!error <wav_stretchedhat: There are not enough parameters> wav_stretchedhat (1, 1, 1, 0, 0, 1, 1, 0, 0.99)
%!error <wav_stretchedhat: 'gamma' must be a numeric scalar> wav_stretchedhat (1, 1, 1, 0, 0, 1, 1, [], 0.99, 2)
%!error <wav_stretchedhat: 'Y' must have the same dimensions as 'X'> wav_stretchedhat (ones (2, 3, 2), ones (2, 6), ones (2, 3, 2), 0, 0, 1, 1, 0, 0.99, 2)
%!assert (size (wav_stretchedhat (ones (2, 3, 2), zeros (2, 3, 2), zeros (2, 3, 2), 0, 0, 1, 1, 0, 0.99, 2)), [2 3 2])
