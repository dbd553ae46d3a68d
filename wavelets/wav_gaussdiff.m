% W = wav_gaussdiff (X, Y, Z, x0, y0, z0, a, gamma, alpha, isl1)
% params = wav_gaussdiff ([])
%
% Difference-of-Gaussians wavelet on the sphere, at arbitrary points.
%
% The Gaussian of wav_normal dilated to the scale a, minus the same Gaussian
% dilated to the scale alpha*a.  With theta the angle between a point and
% the centre, t = tan(theta/2) and the dilation factor at scale b
%
%   lambda(b) = 2 b / ((b^2 - 1) cos (theta) + b^2 + 1)
%
% the value on the unit sphere is, with b = alpha*a,
%
%   W = lambda(a) exp (-t^2/a^2) - lambda(b) exp (-t^2/b^2) / alpha      (isl1 = 0)
%   W = lambda(a)^2 exp (-t^2/a^2) - lambda(b)^2 exp (-t^2/b^2)          (otherwise)
%
% that is wav_normal with isl1 0 at scale a minus 1/alpha times its value at
% scale alpha*a, or wav_normal with isl1 1 at both scales.  Both terms of
% the second (squared) form have the same integral over the sphere, so that
% form integrates to zero.
%
% Arguments:
%   X, Y, Z      Cartesian coordinates of the points, full double arrays of
%                the same dimensions, any number of them (real parts are
%                used).  Points are taken as given: they are not normalised,
%                and points off the unit sphere are evaluated by the same
%                formula with their squared distance from the centre.
%   x0, y0, z0   The centre direction, of any finite nonzero length (also
%                beyond 1e154 or below 1e-154, where the plain sum of
%                squares would overflow or underflow).
%   a            The scale of the first Gaussian (dimensionless).
%   gamma        Rotation angle in radians; the wavelet is isotropic, so it
%                is read and ignored.
%   alpha        Ratio of the second scale to the first (alpha and -alpha
%                give the same values; alpha = 1 gives 0 everywhere).
%   isl1         0 selects the plain form; every other value (1, 2, 0.5,
%                NaN, ...) the squared form.  Note that wav_normal squares
%                only for exactly 1.
%
% Results:
%   W            A real double array of the dimensions of X.
%   params       wav_gaussdiff ([]) returns the list of extra parameters
%                with their defaults, the 1x4 cell {'alpha', 1.25, 'isl1', 0}.
%
% Special values: at the centre W = (1 - 1/alpha^2)/a (plain) or
% (1 - 1/alpha^2)/a^2 (squared), 0.36 for the defaults and a = 1; at the
% antipode W is 0 (both exponentials underflow).
%
% Errors (Octave puts "wav_gaussdiff: " in front of each text):
%   "There are not enough parameters"
%       for any argument count other than 10 (or one empty argument);
%   "'X', 'Y' and 'Z' must have the same size!"
%   "'X', 'Y' and 'Z' must be full double arrays"
%       for single, integer, logical, char, cell or sparse coordinates;
%   "'Y' must have the same dimensions as 'X'", and the same for 'Z'
%       (checked after the size and class: arrays of more than two
%       dimensions with the same rows and element count differ here);
%   "'x0' must be a numeric scalar"
%       and the same for y0, z0, a, gamma, alpha, isl1 by name: an empty
%       array, a cell, a struct or a function handle is refused; any other
%       numeric, logical or char array gives its first element (its real
%       part).
%
% Example:
%   [X, Y, Z] = sphere (60);
%   W = wav_gaussdiff (X, Y, Z, 0, 0, 1, 0.3, 0, 1.25, 1);
%   surf (X, Y, Z, W); shading interp; axis equal
%
% See also: wav_normal, wav_hat.

%!test
%! % The example's values, both forms, against the closed form in the angle
%! % theta from the centre (the north pole here), the south pole left out.
%! [X, Y, Z] = sphere (60);
%! a = 0.3;
%! alpha = 1.25;
%! b = alpha * a;
%! theta = acos (max (-1, min (1, Z)));
%! t2 = tan (theta / 2).^2;
%! lambda = @(s) 2 * s ./ ((s^2 - 1) * cos (theta) + s^2 + 1);
%! keep = Z > -0.99;
%! W = wav_gaussdiff (X, Y, Z, 0, 0, 1, a, 0, alpha, 1);
%! expected = lambda (a).^2 .* exp (-t2 / a^2) - lambda (b).^2 .* exp (-t2 / b^2);
%! assert (size (W), size (X));
%! assert (W(keep), expected(keep), 1e-11);
%! W = wav_gaussdiff (X, Y, Z, 0, 0, 1, a, 0, alpha, 0);
%! expected = lambda (a) .* exp (-t2 / a^2) - lambda (b) .* exp (-t2 / b^2) / alpha;
%! assert (W(keep), expected(keep), 1e-12);
%!test
%! % The special values: the centre for the defaults, alpha = 1, the antipode.
%! assert (wav_gaussdiff (0, 0, 1, 0, 0, 1, 1, 0, 1.25, 0), 0.36, 1e-15);
%! assert (wav_gaussdiff (0, 0, 1, 0, 0, 1, 0.5, 0, 1.25, 1), 0.36 * 4, 1e-14);
%! assert (wav_gaussdiff (0.6, 0, 0.8, 0, 0, 1, 0.5, 0, 1, 1), 0);
%! assert (wav_gaussdiff (0, 0, -1, 0, 0, 1, 0.5, 0, 1.25, 0), 0);
%!assert (wav_gaussdiff ([]), {'alpha', 1.25, 'isl1', 0})
%!error <wav_gaussdiff: There are not enough parameters> wav_gaussdiff (1, 1, 1, 0, 0, 1, 1, 0, 1.25)
%!error <wav_gaussdiff: 'gamma' must be a numeric scalar> wav_gaussdiff (1, 1, 1, 0, 0, 1, 1, [], 1.25, 0)
%!error <wav_gaussdiff: 'Y' must have the same dimensions as 'X'> wav_gaussdiff (ones (2, 3, 2), ones (2, 6), ones (2, 3, 2), 0, 0, 1, 1, 0, 1.25, 0)
%!assert (size (wav_gaussdiff (ones (2, 3, 2), zeros (2, 3, 2), zeros (2, 3, 2), 0, 0, 1, 1, 0, 1.25, 0)), [2 3 2])
