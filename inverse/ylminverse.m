% sph_data = ylminverse (sph_harm_coeff)
%
% Samples, on the equiangular grid, the function on the unit sphere whose
% spherical harmonic coefficients are given.
%
% Argument:
% SPH_HARM_COEFF is a B x B double matrix, real or complex, holding the
% coefficients f(l,m) of all degrees 0 <= l < B and orders -l <= m <= l.
% Any bandwidth B >= 1 is accepted, odd ones included.  Read row by row,
% the matrix is one sequence made of one run per order, in the order of
% orders 0, 1, ..., B-1, then -(B-1), ..., -1; the run of order m holds the
% degrees l = |m|, ..., B-1 in increasing l.  For B = 4 the cells hold
% (l,m):
%
%            column 1   column 2   column 3   column 4
%   row 1    (0, 0)     (1, 0)     (2, 0)     (3, 0)
%   row 2    (1, 1)     (2, 1)     (3, 1)     (2, 2)
%   row 3    (3, 2)     (3, 3)     (3,-3)     (2,-2)
%   row 4    (3,-2)     (1,-1)     (2,-1)     (3,-1)
%
% This is the layout that ylmforward returns.  [r, c] = ylm_index (l, m, B)
% gives the cell of (l,m), so that C(r, c) is f(l,m); ylm_degree_order
% goes back from a cell to (l,m).
%
% Result:
% SPH_DATA is the 2B x 2B complex matrix of samples
%
%   sph_data(t+1, j+1) = sum over l, m of f(l,m) * Y_l^m(theta_t, phi_j)
%
% at colatitude theta_t = (2t+1)*pi/(4B) down the rows and longitude
% phi_j = 2*pi*j/(2B) along the columns, t, j = 0 .. 2B-1 (ylm_grid (B)
% gives both).  The result is complex even when the samples are real: the
% coefficients of a real function give imaginary parts of rounding size
% only.
%
% The harmonics are orthonormal on the sphere:
%
%   Y_l^m(theta, phi) = Pn_l^m(cos theta) * exp(i*m*phi) / sqrt(2*pi),  m >= 0
%   Y_l^(-m) = (-1)^m * conj(Y_l^m)
%
% where Pn_l^m has unit norm on [-1, 1] and includes the factor (-1)^m, so
% that Pn_1^1(cos theta) = -(sqrt(3)/2) sin theta.  Pn_l^m equals
% row m+1 of legendre(l, x, 'norm') times (-1)^m.
%
% Errors:
% Each of the following prints the usage line first (Octave puts
% "ylminverse: " in front of each text):
%   "Error: coeffs must be a square matrix."
%   "Error: input coeffs must be recorded as double (real or complex)."
%   "Error: coeffs must not be empty."
%   "Error: coeffs must be a full matrix, not sparse."
%   "Error: coeffs must be a two-dimensional matrix."
% Called with other than one argument, it prints the usage line and returns
% nothing.  "Error in allocating memory" is reported when the buffers of the
% transform cannot be had; this is always the case above B = 46340, the
% largest bandwidth whose B*B coefficients the transform can count (its
% workspace alone takes (80*B + 192)*B bytes).
%
% Special values: the 1 x 1 matrix f gives four samples f/sqrt(4*pi),
% about 0.2821 f; the matrix whose only nonzero is C(1,1) = 1, (l,m) =
% (0,0), gives 1/sqrt(4*pi) at every point; C(1,2) = 1 alone, (l,m) =
% (1,0), gives sqrt(3/(4*pi)) cos(theta_t) along row t.
%
% Example: the function Y_2^1 + 0.5 Y_0^0 at B = 8, and back.
%   B = 8;
%   C = zeros (B, B);
%   C(1, 1) = 0.5;            % (l, m) = (0, 0)
%   C(2, 2) = 1;              % (l, m) = (2, 1): sequence position 9
%   F = ylminverse (C);       % 16 x 16 samples
%   D = ylmforward (F);
%   max (abs (D(:) - C(:)))   % rounding only
%
% See also: ylmforward, ylm_index, ylm_degree_order, ylm_grid.

%!test
%! % The example: the samples are those of the closed forms
%! % Y_0^0 = 1/sqrt(4 pi), Y_2^1 = -sqrt(15/(8 pi)) sin t cos t e^(i phi),
%! % and the forward transform gives the coefficients back.
%! B = 8;
%! C = zeros (B, B);
%! C(1, 1) = 0.5;
%! C(2, 2) = 1;
%! F = ylminverse (C);
%! theta = (2*(0:2*B-1)' + 1) * pi / (4*B);
%! phi = 2*pi*(0:2*B-1) / (2*B);
%! Y21 = -sqrt (15 / (8*pi)) * (sin (theta) .* cos (theta)) .* exp (1i * phi);
%! assert (F, 0.5 / sqrt (4*pi) + Y21, 1e-14);
%! D = ylmforward (F);
%! assert (max (abs (D(:) - C(:))) < 1e-14);
%!test
%! % The special values.
%! assert (ylminverse (2), 2 / sqrt (4*pi) * ones (2), 1e-15);
%! C = zeros (4);
%! C(1, 2) = 1;
%! theta = (2*(0:7)' + 1) * pi / 16;
%! assert (ylminverse (C), sqrt (3 / (4*pi)) * cos (theta) .* ones (1, 8), 1e-14);
%!error <ylminverse: Error: coeffs must be a square matrix\.> ylminverse (ones (2, 3))
%!error <ylminverse: Error: input coeffs must be recorded as double> ylminverse (int8 (ones (2)))
%!error <ylminverse: Error: coeffs must not be empty\.> ylminverse ([])
%!error <ylminverse: Error: coeffs must be a full matrix, not sparse\.> ylminverse (sparse (ones (2)))
%!error <ylminverse: Error: coeffs must be a two-dimensional matrix\.> ylminverse (ones (2, 1, 2))
