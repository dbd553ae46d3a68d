function varargout = ylm_degree_order (varargin)
% [l, m] = ylm_degree_order (row, col, B)
%
% The degree l and order m of the coefficient C(row, col) in the B x B
% coefficient matrix of ylmforward and ylminverse: the inverse
% of ylm_index.
%
% Arguments:
%   row, col   1-based integer arrays of one size (or scalars, which are
%              expanded), of any real numeric class, with values from 1 to B.
%   B          the bandwidth, a positive integer scalar.
%
% Results (of the size of row and col):
%   l, m       the degree and order of C(row, col).
%
% Read row by row, the matrix is one sequence made of one run per order, the
% orders in the sequence 0, 1, ..., B-1, then -(B-1), ..., -1; the run of
% order m holds the degrees l = |m|, ..., B-1 in increasing l.  For B = 4
% the cells hold (l, m):
%
%            col 1     col 2     col 3     col 4
%   row 1    (0, 0)    (1, 0)    (2, 0)    (3, 0)
%   row 2    (1, 1)    (2, 1)    (3, 1)    (2, 2)
%   row 3    (3, 2)    (3, 3)    (3,-3)    (2,-2)
%   row 4    (3,-2)    (1,-1)    (2,-1)    (3,-1)
%
% Errors (identifiers sphaera:ylm_degree_order:<fault>):
%   "ylm_degree_order: B is missing (argument 3); usage: ..." (nargin),
%       also for more than three arguments; more than two results
%       (nargout);
%   "ylm_degree_order: B must be a positive integer; it is <what>"   (class,
%       size, value or range);
%   "ylm_degree_order: row must be an array of integers from 1 to B = <B>
%   (of any real numeric class); it is a <size> <class>"   (class),
%       "...; element 2 is 1.5"   (value), "...; element 1 is 0"   (range),
%       and the same for col;
%   "ylm_degree_order: row and col must have the same size, or one of them
%   be a scalar; they are a <size> <class> and a <size> <class>"   (size).
%
% Example: the power of a function in each degree.
%   B = 16;
%   [theta, phi] = ylm_grid (B);
%   F = cos (theta).^3 + sin (theta) .* cos (phi);   % 32 x 32 samples
%   C = ylmforward (F);
%   [row, col] = ndgrid (1:B);
%   [l, m] = ylm_degree_order (row, col, B);         % of C(row, col)
%   power = accumarray (l(:) + 1, abs (C(:)).^2)'
%     % nonzero for l = 1 and l = 3 only
%
% See also: ylm_index, ylm_grid, ylmforward, ylminverse.

  name = 'ylm_degree_order';
  check_call (name, '[l, m] = ylm_degree_order (row, col, B)', {'row', 'col', 'B'}, {'l', 'm'}, ...
              nargin, nargout, 3);
  B = read_value (name, 'B', varargin{3}, argument_form ('B', 'count'));
  must = sprintf ('an array of integers from 1 to B = %d (of any real numeric class)', B);
  row = read_integers (name, 'row', varargin{1}, must);
  col = read_integers (name, 'col', varargin{2}, must);
  if ~(isscalar (row) || isscalar (col) || isequal (size (row), size (col)))
    raise_fault (name, 'size', ['row and col must have the same size, or one of them be a scalar; they are ' ...
                                described(row) ' and ' described(col)]);
  end
  subjects = {'row', 'col'};
  values = {row, col};
  for i = 1:2
    bad = find (values{i} < 1 | values{i} > B, 1);
    if ~isempty (bad)
      raise_fault (name, 'range', [subjects{i} ' must be ' must '; ' element_text(values{i}, bad)]);
    end
  end

  p = (row - 1) * B + (col - 1);       % 0-based position in the sequence
  n_nonnegative = B * (B + 1) / 2;

  % Non-negative orders: the run of order m starts at m*B - m*(m-1)/2.
  % The root of that quadratic finds m; the integer steps after it undo
  % any rounding of the square root.
  start = @(m) m .* B - m .* (m - 1) / 2;
  m_pos = floor (((2*B + 1) - sqrt ((2*B + 1)^2 - 8 * min (p, n_nonnegative - 1))) / 2);
  m_pos = max (0, min (B - 1, m_pos));
  for step = 1:2
    m_pos = m_pos - (start (m_pos) > p);
    m_pos = m_pos + (m_pos < B - 1 & start (m_pos + 1) <= p);
  end
  l_pos = m_pos + (p - start (m_pos));

  % Negative orders: after the non-negative ones come the runs of
  % k = B - |m| = 1, 2, ..., B-1, of k values each, the run of k starting
  % k*(k-1)/2 further on.
  q = max (0, p - n_nonnegative);
  k = floor ((1 + sqrt (1 + 8 * q)) / 2);
  k = max (1, k);
  for step = 1:2
    k = k - (k .* (k - 1) / 2 > q);
    k = k + ((k + 1) .* k / 2 <= q);
  end
  u = B - k;
  l_neg = u + (q - k .* (k - 1) / 2);

  negative = (p >= n_nonnegative);
  l = l_pos .* ~negative + l_neg .* negative;
  m = m_pos .* ~negative - u .* negative;
  varargout = {l, m};
end

%!test
%! % The example: cos^3 t has degrees 1 and 3, sin t cos phi degree 1 only.
%! B = 16;
%! [theta, phi] = ylm_grid (B);
%! F = cos (theta).^3 + sin (theta) .* cos (phi);
%! C = ylmforward (F);
%! [row, col] = ndgrid (1:B);
%! [l, m] = ylm_degree_order (row, col, B);
%! power = accumarray (l(:) + 1, abs (C(:)).^2)';
%! assert (size (power), [1 B]);
%! assert (power([1 3 5:B]), zeros (1, B - 2), 1e-24);
%! % The power of each degree is the squared norm of its part of F:
%! % cos^3 t = (3/5) cos t + (2/5) P_3(cos t), with |Y_1^0|, |Y_3^0| from
%! % the closed forms 4 pi / (2l+1) of the Legendre polynomials' norms.
%! assert (power(4), (2/5)^2 * 4*pi/7, 1e-12);
%! assert (power(2), (3/5)^2 * 4*pi/3 + 4*pi/3, 1e-12);
%!test
%! % The table of B = 4 inverts that of ylm_index.
%! [row, col] = ndgrid (1:4);
%! [l, m] = ylm_degree_order (row, col, 4);
%! assert (l, [0 1 2 3; 1 2 3 2; 3 3 3 2; 3 1 2 3]);
%! assert (m, [0 0 0 0; 1 1 1 2; 2 3 -3 -2; -2 -1 -1 -1]);
%!error <ylm_degree_order: B is missing .argument 3.; usage: .l, m. = ylm_degree_order .row, col, B.> ylm_degree_order (1, 1)
%!error <ylm_degree_order: row must be an array of integers from 1 to B = 4 .*; it is 0> ylm_degree_order (0, 1, 4)
%!error <ylm_degree_order: B must be a positive integer; it is Inf> ylm_degree_order (1, 1, Inf)
%!error <ylm_degree_order: B must be a positive integer; it is NaN> ylm_degree_order (1, 1, NaN)
