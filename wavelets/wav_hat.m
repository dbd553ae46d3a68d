% W = wav_hat (X, Y, Z, x0, y0, z0, a, gamma)
% params = wav_hat ([])
%
% Mexican hat wavelet on the sphere, at arbitrary points.
%
% The planar Mexican hat of scale a, carried onto the unit sphere by
% stereographic dilation.  With theta the angle between a point and the
% centre direction and t = tan(theta/2), the value on the unit sphere is
%
%   W = (1 + t^2) * (2 - 4 t^2 / a^2) * exp (-2 t^2 / a^2) / (a * sqrt (2*pi))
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
%   a            The scale (dimensionless; a = 1 puts the zero crossing at
%                theta = 2 atan (1/sqrt (2)), about 70.5 degrees).
%   gamma        Rotation angle in radians; the Mexican hat is isotropic, so
%                it is read and ignored.
%
% Results:
%   W            A real double array of the dimensions of X.
%   params       wav_hat ([]) returns the list of extra parameters, a 1x0
%                cell: this wavelet has none.
%
% Special values: at the centre W = 2 / (a sqrt (2 pi)), about 0.7979 for
% a = 1; W = 0 where 4 tan^2(theta/2) = 2 a^2; at the antipode W is 0 (the
% exponential underflows).
%
% Errors (Octave puts "wav_hat: " in front of each text):
%   "There are not enough parameters"
%       for any argument count other than 8 (or one empty argument);
%   "'X', 'Y' and 'Z' must have the same size!"
%   "'X', 'Y' and 'Z' must be full double arrays"
%       for single, integer, logical, char, cell or sparse coordinates;
%   "'Y' must have the same dimensions as 'X'", and the same for 'Z'
%       (checked after the size and class: arrays of more than two
%       dimensions with the same rows and element count differ here);
%   "'x0' must be a numeric scalar"
%       and the same for y0, z0, a, gamma by name: an empty
%       array, a cell, a struct or a function handle is refused; any other
%       numeric, logical or char array gives its first element (its real
%       part).
%
% Example:
%   [X, Y, Z] = sphere (60);
%   W = wav_hat (X, Y, Z, 0, 0, 1, 0.5, 0);
%   surf (X, Y, Z, W); shading interp; axis equal
%
% See also: wav_normal, wav_stretchedhat.

%!test
%! % The example's values against the closed form in the angle theta from
%! % the centre (the north pole here), the south pole left out.
%! [X, Y, Z] = sphere (60);
%! a = 0.5;
%! W = wav_hat (X, Y, Z, 0, 0, 1, a, 0);
%! assert (size (W), size (X));
%! t2 = tan (acos (max (-1, min (1, Z))) / 2).^2;
%! expected = (1 + t2) .* (2 - 4 * t2 / a^2) .* exp (-2 * t2 / a^2) / (a * sqrt (2*pi));
%! keep = Z > -0.99;
%! assert (W(keep), expected(keep), 1e-12);
%!test
%! % The special values: the centre, the zero crossing of a = 1 and the
%! % antipode; gamma is ignored.
%! assert (wav_hat (0, 0, 1, 0, 0, 1, 1, 0), 2 / sqrt (2*pi), 1e-15);
%! theta = 2 * atan (1 / sqrt (2));
%! assert (wav_hat (sin (theta), 0, cos (theta), 0, 0, 1, 1, 0), 0, 1e-15);
%! assert (wav_hat (0, 0, -1, 0, 0, 1, 1, 0), 0);
%! assert (wav_hat (0.6, 0, 0.8, 0, 0, 1, 1, 2), wav_hat (0.6, 0, 0.8, 0, 0, 1, 1, 0));
%!assert (wav_hat ([]), cell (1, 0))
%!error <wav_hat: There are not enough parameters> wav_hat (1, 1, 1, 0, 0, 1, 1)
%!error <wav_hat: 'X', 'Y' and 'Z' must have the same size!> wav_hat (ones (2, 3), ones (3, 2), ones (2, 3), 0, 0, 1, 1, 0)
%!error <wav_hat: 'X', 'Y' and 'Z' must be full double arrays> wav_hat (single (1), 1, 1, 0, 0, 1, 1, 0)
%!error <wav_hat: 'gamma' must be a numeric scalar> wav_hat (1, 1, 1, 0, 0, 1, 1, [])
%!error <wav_hat: 'Y' must have the same dimensions as 'X'> wav_hat (ones (2, 3, 2), ones (2, 6), ones (2, 3, 2), 0, 0, 1, 1, 0)
%!assert (size (wav_hat (ones (2, 3, 2), zeros (2, 3, 2), zeros (2, 3, 2), 0, 0, 1, 1, 0)), [2 3 2])
