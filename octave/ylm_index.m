function [row, col, k] = ylm_index (l, m, B)
% [row, col] = ylm_index (l, m, B)
% [row, col, k] = ylm_index (l, m, B)
%
% Where the coefficient of degree l and order m sits in the B x B
% coefficient matrix of ylmforward and ylminverse.
%
% Arguments:
%   l, m   integer arrays of one size (or scalars, which are expanded), of
%          any real numeric class, with abs (m) <= l < B.
%   B      the bandwidth, a positive integer scalar: the matrix holds every
%          degree 0 <= l < B.
%
% Results (of the size of l and m):
%   row, col   1-based row and column, so that the coefficient is C(row, col).
%   k          the linear index of the same element, C(k), which also serves
%              for many coefficients at once.
%
% Read row by row, the matrix is one sequence made of one run per order, the
% orders in the sequence 0, 1, ..., B-1, then -(B-1), ..., -1; the run of
% order m holds the degrees l = |m|, ..., B-1 in increasing l.  The 0-based
% position of (l, m) in that sequence is
%
%   m >= 0:      p = m*B - m*(m-1)/2 + (l - m)
%   m = -u < 0:  p = B*(B+1)/2 + (B-1-u)*(B-u)/2 + (l - u)
%
% and then row = floor (p/B) + 1, col = mod (p, B) + 1.  For B = 4 the
% cells hold (l, m):
%
%            col 1     col 2     col 3     col 4
%   row 1    (0, 0)    (1, 0)    (2, 0)    (3, 0)
%   row 2    (1, 1)    (2, 1)    (3, 1)    (2, 2)
%   row 3    (3, 2)    (3, 3)    (3,-3)    (2,-2)
%   row 4    (3,-2)    (1,-1)    (2,-1)    (3,-1)
%
% The shape is storage only: a row of the matrix is neither a degree nor an
% order.
%
% Errors:
%   "ylm_index: B must be a positive integer"
%       for B that is not a finite positive integer numeric scalar.
%   "ylm_index: L and M must be real numeric arrays"
%   "ylm_index: L and M must have the same size"
%   "ylm_index: L and M must be integers"
%   "ylm_index: each (L, M) must satisfy abs (M) <= L < B = <B>"
%   "Invalid call to ylm_index ..."   with other than three arguments.
%
% Example: the function Y_2^1 sampled on the grid of bandwidth 8.
%   B = 8;
%   C = zeros (B);
%   [r, c] = ylm_index (2, 1, B);   % r = 2, c = 2
%   C(r, c) = 1;
%   F = ylminverse (C);             % 16 x 16 samples of Y_2^1
%
% See also: ylm_degree_order, ylm_grid, ylmforward, ylminverse.

  if nargin ~= 3
    error ('Invalid call to ylm_index.  Usage: [row, col, k] = ylm_index (l, m, B)');
  end
  if ~(isnumeric (B) && isreal (B) && isscalar (B) && isfinite (B) && B >= 1 && B == fix (B))
    error ('ylm_index: B must be a positive integer');
  end
  B = double (B);
  if ~(isnumeric (l) && isreal (l) && isnumeric (m) && isreal (m))
    error ('ylm_index: L and M must be real numeric arrays');
  end
  if ~(isscalar (l) || isscalar (m) || isequal (size (l), size (m)))
    error ('ylm_index: L and M must have the same size');
  end
  % Work in doubles: integer classes would round the halvings below.
  l = double (l);
  m = double (m);
  if any (l(:) ~= fix (l(:))) || any (m(:) ~= fix (m(:)))
    error ('ylm_index: L and M must be integers');
  end
  if any (abs (m(:)) > l(:)) || any (l(:) >= B)
    error ('ylm_index: each (L, M) must satisfy abs (M) <= L < B = %d', B);
  end

  % Both closed forms everywhere, then the one for the sign of m: all the
  % values are exact integers, so the blend is exact too.
  u = abs (m);
  p_nonnegative = m .* B - m .* (m - 1) / 2 + (l - m);
  p_negative = B * (B + 1) / 2 + (B - 1 - u) .* (B - u) / 2 + (l - u);
  p = p_nonnegative .* (m >= 0) + p_negative .* (m < 0);

  col = mod (p, B) + 1;
  row = (p - (col - 1)) / B + 1;      % an exact division
  k = (col - 1) * B + row;
end

%!test
%! % The example: Y_2^1 at B = 8 sits in row 2, column 2, and its samples
%! % are those of the closed form -sqrt(15/(8 pi)) sin t cos t e^(i phi).
%! B = 8;
%! C = zeros (B);
%! [r, c] = ylm_index (2, 1, B);
%! assert ([r c], [2 2]);
%! C(r, c) = 1;
%! F = ylminverse (C);
%! [theta, phi] = ylm_grid (B);
%! Y21 = -sqrt (15 / (8*pi)) * (sin (theta) .* cos (theta)) .* exp (1i * phi);
%! assert (F, Y21, 1e-13);
%!test
%! % The table of B = 4, through the linear index too.
%! L = [0 1 2 3; 1 2 3 2; 3 3 3 2; 3 1 2 3];
%! M = [0 0 0 0; 1 1 1 2; 2 3 -3 -2; -2 -1 -1 -1];
%! [r, c, k] = ylm_index (L, M, 4);
%! [rr, cc] = ndgrid (1:4);
%! assert (r, rr);
%! assert (c, cc);
%! assert (k, reshape (1:16, 4, 4));
%!error <Invalid call to ylm_index> ylm_index (0, 0)
%!error <ylm_index: each \(L, M\) must satisfy abs \(M\) <= L < B = 4> ylm_index (4, 0, 4)
%!error <ylm_index: B must be a positive integer> ylm_index (0, 0, Inf)
%!error <ylm_index: B must be a positive integer> ylm_index (0, 0, NaN)
