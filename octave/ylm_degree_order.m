## -*- texinfo -*-
## @deftypefn {} {[@var{l}, @var{m}] =} ylm_degree_order (@var{row}, @var{col}, @var{B})
## The degree @var{l} and order @var{m} of the coefficient in row @var{row}
## and column @var{col} of the @var{B} x @var{B} coefficient matrix of
## @code{ylmforward} and @code{ylminverse}: the inverse of @code{ylm_index}.
##
## @var{row} and @var{col} are 1-based integer arrays of one size (or
## scalars, which are expanded) with values from 1 to @var{B}; the outputs
## have their size.  @var{B} is the bandwidth, a positive integer scalar.
##
## Read row by row, the matrix is one sequence made of one run per order,
## the orders in the sequence 0, 1, @dots{}, B-1, then -(B-1), @dots{}, -1;
## the run of order @var{m} holds the degrees l = |m|, @dots{}, B-1 in
## increasing l.  For B = 4 the cells hold (l, m):
##
## @example
## @group
##           col 1     col 2     col 3     col 4
## row 1    (0, 0)    (1, 0)    (2, 0)    (3, 0)
## row 2    (1, 1)    (2, 1)    (3, 1)    (2, 2)
## row 3    (3, 2)    (3, 3)    (3,-3)    (2,-2)
## row 4    (3,-2)    (1,-1)    (2,-1)    (3,-1)
## @end group
## @end example
##
## Example: the power of a function in each degree.
##
## @example
## @group
## B = 16;
## [theta, phi] = ylm_grid (B);
## F = cos (theta).^3 + sin (theta) .* cos (phi);   # 32 x 32 samples
## [row, col] = ndgrid (1:B);
## [l, m] = ylm_degree_order (row, col, B);   # of C(row, col)
## power = accumarray (l(:) + 1, abs (ylmforward (F)(:)).^2)'
##   # nonzero for l = 1 and l = 3 only
## @end group
## @end example
##
## @seealso{ylm_index, ylm_grid, ylmforward, ylminverse}
## @end deftypefn

function [l, m] = ylm_degree_order (row, col, B)
  if (nargin != 3)
    print_usage ();
  endif
  if (! (isnumeric (B) && isreal (B) && isscalar (B) && B >= 1 && B == fix (B)))
    error ("ylm_degree_order: B must be a positive integer");
  endif
  B = double (B);
  if (! (isnumeric (row) && isreal (row) && isnumeric (col) && isreal (col)))
    error ("ylm_degree_order: ROW and COL must be real numeric arrays");
  endif
  if (! (isscalar (row) || isscalar (col) || size_equal (row, col)))
    error ("ylm_degree_order: ROW and COL must have the same size");
  endif
  row = double (row);
  col = double (col);
  if (any (row(:) != fix (row(:))) || any (col(:) != fix (col(:)))
      || any (row(:) < 1) || any (row(:) > B) || any (col(:) < 1) || any (col(:) > B))
    error ("ylm_degree_order: ROW and COL must be integers from 1 to B = %d", B);
  endif

  p = (row - 1) * B + (col - 1);       # 0-based position in the sequence
  n_nonnegative = B * (B + 1) / 2;

  ## Non-negative orders: the run of order m starts at m*B - m*(m-1)/2.
  ## The root of that quadratic finds m; the integer steps after it undo
  ## any rounding of the square root.
  start = @(m) m .* B - m .* (m - 1) / 2;
  m_pos = floor (((2*B + 1) - sqrt ((2*B + 1)^2 - 8 * min (p, n_nonnegative - 1))) / 2);
  m_pos = max (0, min (B - 1, m_pos));
  for step = 1:2
    m_pos -= (start (m_pos) > p);
    m_pos += (m_pos < B - 1 & start (m_pos + 1) <= p);
  endfor
  l_pos = m_pos + (p - start (m_pos));

  ## Negative orders: after the non-negative ones come the runs of
  ## k = B - |m| = 1, 2, ..., B-1, of k values each, the run of k starting
  ## k*(k-1)/2 further on.
  q = max (0, p - n_nonnegative);
  k = floor ((1 + sqrt (1 + 8 * q)) / 2);
  k = max (1, k);
  for step = 1:2
    k -= (k .* (k - 1) / 2 > q);
    k += ((k + 1) .* k / 2 <= q);
  endfor
  u = B - k;
  l_neg = u + (q - k .* (k - 1) / 2);

  negative = (p >= n_nonnegative);
  l = l_pos .* ! negative + l_neg .* negative;
  m = m_pos .* ! negative - u .* negative;
endfunction
