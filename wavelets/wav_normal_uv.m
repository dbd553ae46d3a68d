% W = wav_normal_uv (X, Y, Z, x0, y0, z0, a, gamma)
% params = wav_normal_uv ([])
%
% Mixed second derivative of a Gaussian across the wavelet's two axes, on
% the sphere, at arbitrary points.
%
% The wavelet is directional, with the frame of wav_normal_uu: the centre
% direction (x0, y0, z0) as pole; for gamma = 0 the first axis along the
% meridian away from the north pole (for a centre at the north pole: along
% +X) and the second axis eastwards; gamma turns both axes about the
% centre, counterclockwise seen from outside.
%
% With theta the angle between a point and the centre, alpha its azimuth in
% the frame, rho = 2 tan(theta/2) / a, x = rho cos(alpha) and
% y = rho sin(alpha), the value on the unit sphere is
%
%   W = -(1 + tan^2(theta/2)) * sqrt (4/(3*pi)) / a * x * y * exp (-rho^2/2)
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
%
% Results:
%   W            A real double array of the dimensions of X.
%   params       wav_normal_uv ([]) returns the list of extra parameters, a
%                1x0 cell: this wavelet has none.
%
% Special values: W is 0 at the centre and along both axes of the frame;
% gamma + pi/2 changes the sign of every value; the planar factor
% -x y exp (-rho^2/2) is largest in magnitude, 1/e, on the diagonals between
% the axes at rho = sqrt (2); at the antipode W is 0.
%
% Errors (Octave puts "wav_normal_uv: " in front of each text):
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
%   [X, Y, Z] = sphere (80);
%   W = wav_normal_uv (X, Y, Z, 0, 0, 1, 0.4, 0);
%   surf (X, Y, Z, W); shading interp; axis equal
%
% See also: wav_normal_uu, wav_normal.

%!test
%! % The example's values against the closed form in the angle theta from
%! % the centre (the north pole here) and the azimuth atan2 (Y, X), the
%! % south pole left out.
%! [X, Y, Z] = sphere (80);
%! a = 0.4;
%! W = wav_normal_uv (X, Y, Z, 0, 0, 1, a, 0);
%! assert (size (W), size (X));
%! theta = acos (max (-1, min (1, Z)));
%! rho = 2 * tan (theta / 2) / a;
%! alpha = atan2 (Y, X);
%! expected = -(1 + tan (theta / 2).^2) * sqrt (4 / (3*pi)) / a .* (rho.^2 .* cos (alpha) .* sin (alpha)) .* exp (-rho.^2 / 2);
%! keep = Z > -0.99;
%! assert (W(keep), expected(keep), 1e-11);
%!test
%! % The special values: the centre, the axes, gamma + pi/2, the antipode.
%! assert (wav_normal_uv (0, 0, 1, 0, 0, 1, 1, 0), 0);
%! assert (wav_normal_uv ([0.6 0], [0 0.6], [0.8 0.8], 0, 0, 1, 1, 0), [0 0], 1e-15);
%! p = [0.36 0.48 0.8];
%! assert (wav_normal_uv (p(1), p(2), p(3), 0, 0, 1, 0.7, 0.3 + pi/2), ...
%!         -wav_normal_uv (p(1), p(2), p(3), 0, 0, 1, 0.7, 0.3), 1e-15);
%! assert (wav_normal_uv (0, 0, -1, 0, 0, 1, 1, 0), 0);
%!assert (wav_normal_uv ([]), cell (1, 0))
%!error <wav_normal_uv: There are not enough parameters> wav_normal_uv (1, 1, 1)
%!error <wav_normal_uv: 'gamma' must be a numeric scalar> wav_normal_uv (1, 1, 1, 0, 0, 1, 1, [])
%!error <wav_normal_uv: 'Y' must have the same dimensions as 'X'> wav_normal_uv (ones (2, 3, 2), ones (2, 6), ones (2, 3, 2), 0, 0, 1, 1, 0)
%!assert (size (wav_normal_uv (ones (2, 3, 2), zeros (2, 3, 2), zeros (2, 3, 2), 0, 0, 1, 1, 0)), [2 3 2])
