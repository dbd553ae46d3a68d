% W = wav_normal_uu (X, Y, Z, x0, y0, z0, a, gamma)
% params = wav_normal_uu ([])
%
% Second derivative of a Gaussian along the wavelet's first axis, on the
% sphere, at arbitrary points.
%
% The wavelet is directional.  Its frame has the centre direction
% (x0, y0, z0) as pole; for gamma = 0 its first axis points along the
% meridian away from the north pole (for a centre at the north pole: along
% +X) and its second axis eastwards.  gamma turns both axes about the
% centre, counterclockwise seen from outside the sphere.
%
% With theta the angle between a point and the centre, alpha its azimuth in
% the frame (from the first axis towards the second), rho = 2 tan(theta/2) / a
% and x = rho cos(alpha), the value on the unit sphere is
%
%   W = (1 + tan^2(theta/2)) * sqrt (4/(3*pi)) / a * (1 - x^2) * exp (-rho^2/2)
%
% the negative second derivative along x of the planar Gaussian
% exp (-(x^2 + y^2)/2), carried onto the sphere by stereographic projection.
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
%   params       wav_normal_uu ([]) returns the list of extra parameters, a
%                1x0 cell: this wavelet has none.
%
% Special values: at the centre W = sqrt (4/(3 pi)) / a, about 0.6515 for
% a = 1; along the first axis W changes sign where rho = 1; gamma + pi gives
% the same values as gamma; at the antipode W is 0.
%
% Errors (Octave puts "wav_normal_uu: " in front of each text):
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
%   W = wav_normal_uu (X, Y, Z, 0, 0, 1, 0.4, pi/6);
%   surf (X, Y, Z, W); shading interp; axis equal
%
% See also: wav_normal_uv, wav_normal.

%!test
%! % The example's values against the closed form in the angle theta from
%! % the centre (the north pole here) and the azimuth atan2 (Y, X) - gamma,
%! % the south pole left out.
%! [X, Y, Z] = sphere (80);
%! a = 0.4;
%! gamma = pi/6;
%! W = wav_normal_uu (X, Y, Z, 0, 0, 1, a, gamma);
%! assert (size (W), size (X));
%! theta = acos (max (-1, min (1, Z)));
%! rho = 2 * tan (theta / 2) / a;
%! x = rho .* cos (atan2 (Y, X) - gamma);
%! expected = (1 + tan (theta / 2).^2) * sqrt (4 / (3*pi)) / a .* (1 - x.^2) .* exp (-rho.^2 / 2);
%! keep = Z > -0.99;
%! assert (W(keep), expected(keep), 1e-11);
%!test
%! % The special values: the centre, the sign change at rho = 1 along the
%! % first axis, gamma + pi, the antipode.
%! assert (wav_normal_uu (0, 0, 1, 0, 0, 1, 1, 0), sqrt (4 / (3*pi)), 1e-15);
%! theta = 2 * atan (0.5);
%! assert (wav_normal_uu (sin (theta), 0, cos (theta), 0, 0, 1, 1, 0), 0, 1e-12);
%! p = [0.36 0.48 0.8];
%! assert (wav_normal_uu (p(1), p(2), p(3), 0, 0, 1, 0.7, 0.3 + pi), ...
%!         wav_normal_uu (p(1), p(2), p(3), 0, 0, 1, 0.7, 0.3), 1e-15);
%! assert (wav_normal_uu (0, 0, -1, 0, 0, 1, 1, 0), 0);
%!assert (wav_normal_uu ([]), cell (1, 0))
%!error <wav_normal_uu: There are not enough parameters> wav_normal_uu (1, 1, 1, 0, 0, 1, 1, 0, 0)
%!error <wav_normal_uu: 'gamma' must be a numeric scalar> wav_normal_uu (1, 1, 1, 0, 0, 1, 1, [])
%!error <wav_normal_uu: 'Y' must have the same dimensions as 'X'> wav_normal_uu (ones (2, 3, 2), ones (2, 6), ones (2, 3, 2), 0, 0, 1, 1, 0)
%!assert (size (wav_normal_uu (ones (2, 3, 2), zeros (2, 3, 2), zeros (2, 3, 2), 0, 0, 1, 1, 0)), [2 3 2])
