% W = wav_modgauss (X, Y, Z, x0, y0, z0, a, gamma, k_0)
% params = wav_modgauss ([])
%
% Morlet wavelet on the sphere (complex valued), at arbitrary points.
%
% A Gaussian envelope times a complex plane wave of wave number k_0 running
% along the wavelet's first axis.  The wavelet is directional: its frame has
% the centre direction (x0, y0, z0) as pole; for gamma = 0 the first axis
% points along the meridian away from the north pole (for a centre at the
% north pole: along +X) and the second axis eastwards; gamma turns both
% about the centre, counterclockwise seen from outside the sphere.
%
% With theta the angle between a point and the centre, alpha its azimuth in
% the frame, rho = tan(theta/2) / a and x = rho cos(alpha), the value on the
% unit sphere is
%
%   W = (1 + tan^2(theta/2)) / (2 a) * exp (-rho^2/2) * exp (i k_0 x)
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
%   k_0          Wave number of the plane wave, in radians per unit of x.
%
% Results:
%   W            A complex double array of the dimensions of X (Octave
%                narrows it to a real array when every imaginary part is
%                zero, as for k_0 = 0).
%   params       wav_modgauss ([]) returns the list of extra parameters with
%                their defaults, the 1x2 cell {'k_0', 6}.
%
% Special values: at the centre W = 1/(2a); with centre (0,0,1), gamma = 0,
% a = 1 and k_0 = 6, W(1,0,0) = exp (-1/2) exp (6i), about 0.582 - 0.169i,
% and W(0,1,0) = exp (-1/2), about 0.607; gamma + pi conjugates every value;
% k_0 = 0 gives a zero imaginary part; at the antipode W is 0.
%
% Errors (Octave puts "wav_modgauss: " in front of each text):
%   "There are not enough parameters"
%       for any argument count other than 9 (or one empty argument);
%   "'X', 'Y' and 'Z' must have the same size!"
%   "'X', 'Y' and 'Z' must be full double arrays"
%       for single, integer, logical, char, cell or sparse coordinates;
%   "'Y' must have the same dimensions as 'X'", and the same for 'Z'
%       (checked after the size and class: arrays of more than two
%       dimensions with the same rows and element count differ here);
%   "'x0' must be a numeric scalar"
%       and the same for y0, z0, a, gamma, k_0 by name: an empty
%       array, a cell, a struct or a function handle is refused; any other
%       numeric, logical or char array gives its first element (its real
%       part).
%
% Example:
%   [X, Y, Z] = sphere (100);
%   W = wav_modgauss (X, Y, Z, 0, 0, 1, 0.3, pi/4, 6);
%   surf (X, Y, Z, real (W)); shading interp; axis equal
%
% See also: wav_normal, wav_normal_uu.

%!test
%! % The example's values against the closed form in the angle theta from
%! % the centre (the north pole here) and the azimuth atan2 (Y, X) - gamma,
%! % the south pole left out.
%! [X, Y, Z] = sphere (100);
%! a = 0.3;
%! gamma = pi/4;
%! W = wav_modgauss (X, Y, Z, 0, 0, 1, a, gamma, 6);
%! assert (size (W), size (X));
%! theta = acos (max (-1, min (1, Z)));
%! rho = tan (theta / 2) / a;
%! x = rho .* cos (atan2 (Y, X) - gamma);
%! expected = (1 + tan (theta / 2).^2) / (2*a) .* exp (-rho.^2 / 2) .* exp (6i * x);
%! keep = Z > -0.99;
%! assert (W(keep), expected(keep), 1e-11);
%!test
%! % The special values.
%! assert (wav_modgauss (0, 0, 1, 0, 0, 1, 0.25, 0, 6), 2, 1e-15);
%! assert (wav_modgauss (1, 0, 0, 0, 0, 1, 1, 0, 6), exp (-1/2) * exp (6i), 1e-12);
%! assert (wav_modgauss (0, 1, 0, 0, 0, 1, 1, 0, 6), exp (-1/2), 1e-12);
%! p = [0.36 0.48 0.8];
%! assert (wav_modgauss (p(1), p(2), p(3), 0, 0, 1, 0.7, 0.3 + pi, 6), ...
%!         conj (wav_modgauss (p(1), p(2), p(3), 0, 0, 1, 0.7, 0.3, 6)), 1e-15);
%! assert (isreal (wav_modgauss (p(1), p(2), p(3), 0, 0, 1, 0.7, 0.3, 0)));
%! assert (wav_modgauss (0, 0, -1, 0, 0, 1, 1, 0, 6), 0);
%!assert (wav_modgauss ([]), {'k_0', 6})
%!error <wav_modgauss: There are not enough parameters> wav_modgauss (1, 1, 1, 0, 0, 1, 1, 0)
%!error <wav_modgauss: 'gamma' must be a numeric scalar> wav_modgauss (1, 1, 1, 0, 0, 1, 1, [], 6)
%!error <wav_modgauss: 'Y' must have the same dimensions as 'X'> wav_modgauss (ones (2, 3, 2), ones (2, 6), ones (2, 3, 2), 0, 0, 1, 1, 0, 6)
%!assert (size (wav_modgauss (ones (2, 3, 2), zeros (2, 3, 2), zeros (2, 3, 2), 0, 0, 1, 1, 0, 6)), [2 3 2])
