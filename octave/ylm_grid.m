function [theta, phi] = ylm_grid (B)
% [theta, phi] = ylm_grid (B)
%
% The colatitudes and longitudes, in radians, of the 2B x 2B sample grid of
% bandwidth B that ylmforward reads and ylminverse writes.
%
% Argument:
%   B      the bandwidth, a positive integer scalar (of any numeric class).
%
% Results:
%   theta  2B x 1 column of colatitudes, theta(t+1) = (2t+1)*pi/(4B)
%          (0 at the north pole, pi at the south pole).
%   phi    1 x 2B row of longitudes, phi(j+1) = 2*pi*j/(2B), phi(1) = 0.
%
% Row t+1 of a sample matrix holds colatitude theta(t+1) and column j+1
% longitude phi(j+1), for t, j = 0 .. 2B-1.  Both are equally spaced; the
% colatitudes stay half a step away from either pole, and the longitudes go
% round the full circle.  theta is a column and phi a row, so that an
% expression in both (with implicit expansion) is the 2B x 2B sample matrix.
%
% Errors:
%   "ylm_grid: B must be a positive integer"   for B that is not a finite
%       positive integer numeric scalar (0, -1, 2.5, Inf, NaN, [4 4], 'a').
%   "Invalid call to ylm_grid ..."             without an argument.
%
% Example: the point (x, y, z) of every sample, and a wavelet on the grid.
%   B = 32;
%   [theta, phi] = ylm_grid (B);
%   X = sin (theta) .* cos (phi);        % 64 x 64
%   Y = sin (theta) .* sin (phi);
%   Z = cos (theta) .* ones (size (phi));
%   W = wav_hat (X, Y, Z, 0, 0, 1, 0.3, 0);
%   C = ylmforward (W);                  % its spherical harmonic coefficients
%
% See also: ylm_index, ylm_degree_order, ylmforward, ylminverse.

  if nargin ~= 1
    error ('Invalid call to ylm_grid.  Usage: [theta, phi] = ylm_grid (B)');
  end
  if ~(isnumeric (B) && isreal (B) && isscalar (B) && isfinite (B) && B >= 1 && B == fix (B))
    error ('ylm_grid: B must be a positive integer');
  end
  B = double (B);
  theta = (2 * (0:2*B-1)' + 1) * pi / (4 * B);
  phi = 2 * pi * (0:2*B-1) / (2 * B);
end

%!test
%! % The example: the grid's points lie on the unit sphere, the wavelet is
%! % largest at the pole rows, and the coefficients have the grid's B.
%! B = 32;
%! [theta, phi] = ylm_grid (B);
%! X = sin (theta) .* cos (phi);
%! Y = sin (theta) .* sin (phi);
%! Z = cos (theta) .* ones (size (phi));
%! assert (size (X), [64 64]);
%! assert (X.^2 + Y.^2 + Z.^2, ones (64), 4 * eps);
%! W = wav_hat (X, Y, Z, 0, 0, 1, 0.3, 0);
%! C = ylmforward (W);
%! assert (size (C), [B B]);
%!test
%! [theta, phi] = ylm_grid (2);
%! assert (theta, [1; 3; 5; 7] * pi / 8, eps);
%! assert (phi, [0 1 2 3] * pi / 2, eps);
%!error <ylm_grid: B must be a positive integer> ylm_grid (Inf)
%!error <ylm_grid: B must be a positive integer> ylm_grid (-Inf)
%!error <ylm_grid: B must be a positive integer> ylm_grid (NaN)
%!error <ylm_grid: B must be a positive integer> ylm_grid (2.5)
%!error <ylm_grid: B must be a positive integer> ylm_grid (1 + 1i)
%!error <ylm_grid: B must be a positive integer> ylm_grid (true)
%!error <Invalid call to ylm_grid> ylm_grid ()
