% sph_harm_coeff = ylmforward (sph_data)
%
% Spherical harmonic coefficients of a function on the unit sphere sampled
% on the equiangular grid: exact, to rounding, for band-limited functions.
%
% Argument:
% SPH_DATA is a 2B x 2B double matrix, real or complex, of samples
%
%   sph_data(t+1, j+1) = F(theta_t, phi_j),   t, j = 0 .. 2B-1,
%
% at colatitude theta_t = (2t+1)*pi/(4B) down the rows (never on a pole)
% and longitude phi_j = 2*pi*j/(2B) along the columns (phi_0 = 0).  B, the
% bandwidth, is half the side; any B from 1 to 46340 is accepted, odd ones
% included.
%
% Result:
% SPH_HARM_COEFF is the B x B complex matrix of the coefficients
%
%   f(l,m) = integral over the sphere of F * conj(Y_l^m)
%
% of all degrees 0 <= l < B and orders -l <= m <= l.  The module returns
% it complex even when the samples are real (Octave shows a result whose
% imaginary parts are all exactly zero as a real matrix, e.g. for a grid
% of ones).  Read row by row, the matrix is one sequence made of
% one run per order, in the order of orders 0, 1, ..., B-1, then
% -(B-1), ..., -1; the run of order m holds the degrees l = |m|, ..., B-1
% in increasing l.  For B = 4 the cells hold (l,m):
%
%            column 1   column 2   column 3   column 4
%   row 1    (0, 0)     (1, 0)     (2, 0)     (3, 0)
%   row 2    (1, 1)     (2, 1)     (3, 1)     (2, 2)
%   row 3    (3, 2)     (3, 3)     (3,-3)     (2,-2)
%   row 4    (3,-2)     (1,-1)     (2,-1)     (3,-1)
%
% With 0-based k, coefficient (l,m) is element k of that sequence, in row
% floor(k/B)+1 and column mod(k,B)+1, where
%   k = m*B - m*(m-1)/2 + (l-m)                        for m >= 0,
%   k = B*(B+1)/2 + (B-1-u)*(B-u)/2 + (l-u), u = -m    for m < 0.
% This is the layout that ylminverse reads.  [r, c] = ylm_index (l, m, B)
% gives the cell of (l,m), so that C(r, c) is f(l,m); ylm_degree_order
% goes back from a cell to (l,m), and [theta, phi] = ylm_grid (B) gives
% the angles of the grid.
%
% The harmonics are orthonormal on the sphere:
%
%   Y_l^m(theta, phi) = Pn_l^m(cos theta) * exp(i*m*phi) / sqrt(2*pi),  m >= 0
%   Y_l^(-m) = (-1)^m * conj(Y_l^m)
%
% where Pn_l^m has unit norm on [-1, 1] and includes the factor (-1)^m, so
% that Pn_1^1(cos theta) = -(sqrt(3)/2) sin theta.  Pn_l^m equals
% row m+1 of legendre(l, x, 'norm') times (-1)^m ('norm' leaves the factor
% out).
%
% Special values: a 2 x 2 grid of ones gives sqrt(4*pi), about 3.5449
% (the constant 1 is sqrt(4*pi) Y_0^0); at B = 2 the samples of Y_1^0 give
% 1 in row 1, column 2 and those of Y_1^1 give 1 in row 2, column 1, zero
% elsewhere (to rounding).
%
% A function with degrees of B and more is not represented: its samples
% alias onto the coefficients below B.  Sample values are not inspected;
% NaN and Inf propagate into the coefficients.
%
% Accuracy: exact to rounding for band-limited functions; the rounding
% grows about as B^2 (it comes from the Legendre recurrence of the
% odd-order tables near the poles).  Worst coefficient error measured for
% random coefficients with parts in [-1, 1]: 2.4e-14 at B = 16, 2.5e-13 at
% B = 64, 1.8e-12 at B = 256 (tests/octave/measure_forward_accuracy.m).
% Time and memory grow about as B^3 and B^2 (about 0.2 s at
% B = 256, 1 s at B = 512; the workspace alone takes (80*B + 192)*B bytes).
%
% Errors:
% Each of the following prints the usage line first, and they are checked
% in this order (Octave puts "ylmforward: " in front of each text):
%   "Error: data must be a square matrix."
%   "Error: rows must be even."
%   "Error: input data must be recorded as double (real or complex)."
%   "Error: data must not be empty."
%   "Error: data must be a full matrix, not sparse."
%   "Error: data must be a two-dimensional matrix."
% Called with other than one argument, it prints the usage line and returns
% nothing.  "Error in allocating memory" (without the usage line) is
% reported when the buffers of the transform cannot be had; this is always
% the case above B = 46340, the largest bandwidth whose B*B coefficients
% the transform can count (its workspace alone takes (80*B + 192)*B bytes,
% besides two copies of the grid).
%
% Example: the coefficients of 0.5 Y_0^0 + Y_2^1 at B = 8.
%   B = 8;
%   theta = (2*(0:2*B-1)' + 1) * pi / (4*B);        % column: colatitudes
%   phi = 2*pi*(0:2*B-1) / (2*B);                    % row: longitudes
%   P = legendre (2, cos (theta'), 'norm');          % degree 2, orders 0..2
%   Y21 = -P(2, :)' .* exp (1i*phi) / sqrt (2*pi);   % (-1)^1 for m = 1
%   F = 0.5 / sqrt (4*pi) + Y21;
%   C = ylmforward (F);
%   C(1, 1)                   % (l, m) = (0, 0): 0.5
%   C(2, 2)                   % (l, m) = (2, 1), sequence position 9: 1
%
% See also: ylminverse, ylm_index, ylm_degree_order, ylm_grid.

%!test
%! % The example: 0.5 at (0, 0), 1 at (2, 1), nothing else.
%! B = 8;
%! theta = (2*(0:2*B-1)' + 1) * pi / (4*B);
%! phi = 2*pi*(0:2*B-1) / (2*B);
%! P = legendre (2, cos (theta'), 'norm');
%! Y21 = -P(2, :)' .* exp (1i*phi) / sqrt (2*pi);
%! F = 0.5 / sqrt (4*pi) + Y21;
%! C = ylmforward (F);
%! expected = zeros (B);
%! expected(1, 1) = 0.5;
%! expected(2, 2) = 1;
%! assert (C, expected, 1e-14);
%!test
%! % The special values: the constant 1 is sqrt(4 pi) Y_0^0, and at B = 2
%! % Y_1^0 = sqrt(3/(4 pi)) cos t and Y_1^1 = -sqrt(3/(8 pi)) sin t e^(i phi)
%! % land in their cells.
%! assert (ylmforward (ones (2)), sqrt (4*pi), 1e-14);
%! theta = [1; 3; 5; 7] * pi / 8;
%! phi = (0:3) * pi / 2;
%! Y10 = sqrt (3 / (4*pi)) * cos (theta) .* ones (1, 4);
%! Y11 = -sqrt (3 / (8*pi)) * sin (theta) .* exp (1i * phi);
%! assert (ylmforward (Y10), [0 1; 0 0], 1e-14);
%! assert (ylmforward (Y11), [0 0; 1 0], 1e-14);
%!error <ylmforward: Error: data must be a square matrix\.> ylmforward (ones (2, 4))
%!error <ylmforward: Error: rows must be even\.> ylmforward (ones (3))
%!error <ylmforward: Error: input data must be recorded as double> ylmforward (single (ones (2)))
%!error <ylmforward: Error: data must not be empty\.> ylmforward ([])
%!error <ylmforward: Error: data must be a full matrix, not sparse\.> ylmforward (sparse (ones (2)))
%!error <ylmforward: Error: data must be a two-dimensional matrix\.> ylmforward (ones (2, 1, 2))
