function varargout = ylm_index (varargin)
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
% Errors (identifiers sphaera:ylm_index:<fault>):
%   "ylm_index: B is missing (argument 3); usage: ..." (nargin), also for
%       more than three arguments; more than three results (nargout);
%   "ylm_index: B must be a positive integer; it is <what>"   (class or
%       size, saying the class and size; value or range, saying the value);
%   "ylm_index: l must be an array of integers (of any real numeric class);
%   it is a <size> <class>"   (class), "...; element 2 is 1.5"   (value),
%       and the same for m;
%   "ylm_index: l and m must have the same size, or one of them be a
%   scalar; they are a <size> <class> and a <size> <class>"   (size);
%   "ylm_index: each (l, m) must satisfy abs (m) <= l < B = <B>; (4, 0)
%   does not"   (range).
%
% Example: the function Y_2^1 sampled on the grid of bandwidth 8.
%   B = 8;
%   C = zeros (B);
%   [r, c] = ylm_index (2, 1, B);   % r = 2, c = 2
%   C(r, c) = 1;
%   F = ylminverse (C);             % 16 x 16 samples of Y_2^1
%
% See also: ylm_degree_order, ylm_grid, ylmforward, ylminverse.

  name = 'ylm_index';
  check_call (name, '[row, col, k] = ylm_index (l, m, B)', {'l', 'm', 'B'}, {'row', 'col', 'k'}, ...
              nargin, nargout, 3);
  B = read_value (name, 'B', varargin{3}, argument_form ('B', 'count'));
  % Work in doubles: integer classes would round the halvings below.
  must = 'an array of integers (of any real numeric class)';
  l = read_integers (name, 'l', varargin{1}, must);
  m = read_integers (name, 'm', varargin{2}, must);
  if ~(isscalar (l) || isscalar (m) || isequal (size (l), size (m)))
    raise_fault (name, 'size', ['l and m must have the same size, or one of them be a scalar; they are ' ...
                                described(l) ' and ' described(m)]);
  end
  bad = find (abs (m) > l | l >= B, 1);
  if ~isempty (bad)
    lb = l(min (bad, numel (l)));
    mb = m(min (bad, numel (m)));
    raise_fault (name, 'range', sprintf ('each (l, m) must satisfy abs (m) <= l < B = %d; (%s, %s) does not', ...
                                         B, number_text (lb), number_text (mb)));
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
  varargout = {row, col, k};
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
%!error <ylm_index: B is missing .argument 3.; usage: .row, col, k. = ylm_index .l, m, B.> ylm_index (0, 0)
%!error <ylm_index: each .l, m. must satisfy abs .m. <= l < B = 4; .4, 0. does not> ylm_index (4, 0, 4)
%!error <ylm_index: B must be a positive integer; it is Inf> ylm_index (0, 0, Inf)
%!error <ylm_index: B must be a positive integer; it is NaN> ylm_index (0, 0, NaN)
