% W = wav_normal (X, Y, Z, x0, y0, z0, a, gamma, isl1)
% params = wav_normal ([])
%
% Gaussian on the sphere, dilated to a scale, at arbitrary points.
%
% A Gaussian centred on the direction (x0, y0, z0), carried to the scale a
% by stereographic dilation.  With theta the angle between a point and the
% centre, t = tan(theta/2) and the dilation factor
%
%   lambda = 2 a / ((a^2 - 1) cos (theta) + a^2 + 1)
%
% the value on the unit sphere is
%
%   W = exp (-t^2 / a^2) * lambda        (isl1 not 1)
%   W = exp (-t^2 / a^2) * lambda^2      (isl1 = 1)
%
% lambda^2 is the Jacobian of the stereographic dilation: with isl1 = 1 the
% integral over the sphere is the same at every scale, otherwise the
% quadratic norm is.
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
%   a            The scale (dimensionless); a = 1 gives exp (-tan^2(theta/2)).
%   gamma        Rotation angle in radians; the Gaussian is isotropic, so it
%                is read and ignored.
%   isl1         Exactly 1 squares the dilation factor; every other value
%                (0, 2, 0.5, ...) keeps it plain.
%
% Results:
%   W            A real double array of the dimensions of X.
%   params       wav_normal ([]) returns the list of extra parameters with
%                their defaults, the 1x2 cell {'isl1', 0}.
%
% Special values: at the centre W = 1/a (plain) or 1/a^2 (squared); for
% a = 1 both forms agree everywhere; at the antipode W is 0 (the exponential
% underflows).
%
% Errors (Octave puts "wav_normal: " in front of each text):
%   "There are not enough parameters"
%       for any argument count other than 9 (or one empty argument);
%   "'X', 'Y' and 'Z' must have the same size!"
%   "'X', 'Y' and 'Z' must be full double arrays"
%       for single, integer, logical, char, cell or sparse coordinates;
%   "'Y' must have the same dimensions as 'X'", and the same for 'Z'
%       (checked after the size and class: arrays of more than two
%       dimensions with the same rows and element count differ here);
%   "'x0' must be a numeric scalar"
%       and the same for y0, z0, a, gamma, isl1 by name: an empty
%       array, a cell, a struct or a function handle is refused; any other
%       numeric, logical or char array gives its first element (its real
%       part).
%
% Example:
%   [X, Y, Z] = sphere (60);
%   W = wav_normal (X, Y, Z, 0, 0, 1, 0.5, 0, 1);
%   surf (X, Y, Z, W); shading interp; axis equal
%
% See also: wav_gaussdiff, wav_normal_uu, wav_hat.

%!test
%! % The example's values, both forms, against the closed form in the angle
%! % theta from the centre (the north pole here), the south pole left out.
%! [X, Y, Z] = sphere (60);
%! a = 0.5;
%! theta = acos (max (-1, min (1, Z)));
%! lambda = 2 * a ./ ((a^2 - 1) * cos (theta) + a^2 + 1);
%! g = exp (-tan (theta / 2).^2 / a^2);
%! keep = Z > -0.99;
%! W = wav_normal (X, Y, Z, 0, 0, 1, a, 0, 1);
%! assert (size (W), size (X));
%! assert (W(keep), g(keep) .* lambda(keep).^2, 1e-12);
%! W = wav_normal (X, Y, Z, 0, 0, 1, a, 0, 0);
%! assert (W(keep), g(keep) .* lambda(keep), 1e-12);
%!test
%! % The special values: the centre, the antipode, and a = 1.
%! assert (wav_normal (0, 0, 1, 0, 0, 1, 0.25, 0, 0), 4, 1e-14);
%! assert (wav_normal (0, 0, 1, 0, 0, 1, 0.25, 0, 1), 16, 1e-13);
%! assert (wav_normal (0, 0, -1, 0, 0, 1, 0.25, 0, 0), 0);
%! assert (wav_normal (0.6, 0, 0.8, 0, 0, 1, 1, 0, 1), wav_normal (0.6, 0, 0.8, 0, 0, 1, 1, 0, 0), 1e-15);
%!assert (wav_normal ([]), {'isl1', 0})
%!error <wav_normal: There are not enough parameters> wav_normal (1, 1, 1, 0, 0, 1, 1, 0)
%!error <wav_normal: 'gamma' must be a numeric scalar> wav_normal (1, 1, 1, 0, 0, 1, 1, [], 0)
%!error <wav_normal: 'Y' must have the same dimensions as 'X'> wav_normal (ones (2, 3, 2), ones (2, 6), ones (2, 3, 2), 0, 0, 1, 1, 0, 0)
%!assert (size (wav_normal (ones (2, 3, 2), zeros (2, 3, 2), zeros (2, 3, 2), 0, 0, 1, 1, 0, 0)), [2 3 2])
