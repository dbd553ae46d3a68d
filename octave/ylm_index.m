## -*- texinfo -*-
## @deftypefn  {} {[@var{row}, @var{col}] =} ylm_index (@var{l}, @var{m}, @var{B})
## @deftypefnx {} {[@var{row}, @var{col}, @var{k}] =} ylm_index (@var{l}, @var{m}, @var{B})
## Where the coefficient of degree @var{l} and order @var{m} sits in the
## @var{B} x @var{B} coefficient matrix of @code{ylmforward} and
## @code{ylminverse}.
##
## @var{row} and @var{col} are 1-based, so that the coefficient is
## @code{C(row, col)}; @var{k} is the linear index of the same element,
## @code{C(k)}, which also serves for many coefficients at once.
## @var{l} and @var{m} are integer arrays of one size (or scalars, which
## are expanded), with @code{abs (m) <= l < B}; the outputs have their size.
## @var{B} is the bandwidth, a positive integer scalar: the matrix holds
## every degree @code{0 <= l < B}.
##
## Read row by row, the matrix is one sequence made of one run per order,
## the orders in the sequence 0, 1, @dots{}, B-1, then -(B-1), @dots{}, -1;
## the run of order @var{m} holds the degrees l = |m|, @dots{}, B-1 in
## increasing l.  The 0-based position of (l, m) in that sequence is
##
## @example
## @group
## m >= 0:      p = m*B - m*(m-1)/2 + (l - m)
## m = -u < 0:  p = B*(B+1)/2 + (B-1-u)*(B-u)/2 + (l - u)
## @end group
## @end example
##
## @noindent
## and then @code{row = floor (p/B) + 1}, @code{col = mod (p, B) + 1}.
## For B = 4 the cells hold (l, m):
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
## The shape is storage only: a row of the matrix is neither a degree nor an
## order.
##
## Example: the function Y_2^1 sampled on the grid of bandwidth 8.
##
## @example
## @group
## B = 8;
## C = zeros (B);
## [r, c] = ylm_index (2, 1, B);   # r = 2, c = 2
## C(r, c) = 1;
## F = ylminverse (C);             # 16 x 16 samples of Y_2^1
## @end group
## @end example
##
## @seealso{ylm_degree_order, ylm_grid, ylmforward, ylminverse}
## @end deftypefn

function [row, col, k] = ylm_index (l, m, B)
  if (nargin != 3)
    print_usage ();
  endif
  check_bandwidth (B, "ylm_index");
  B = double (B);
  if (! (isnumeric (l) && isreal (l) && isnumeric (m) && isreal (m)))
    error ("ylm_index: L and M must be real numeric arrays");
  endif
  if (! (isscalar (l) || isscalar (m) || size_equal (l, m)))
    error ("ylm_index: L and M must have the same size");
  endif
  ## Work in doubles: integer classes would round the halvings below.
  l = double (l);
  m = double (m);
  if (any (l(:) != fix (l(:))) || any (m(:) != fix (m(:))))
    error ("ylm_index: L and M must be integers");
  endif
  if (any (abs (m(:)) > l(:)) || any (l(:) >= B))
    error ("ylm_index: each (L, M) must satisfy abs (M) <= L < B = %d", B);
  endif

  ## Both closed forms everywhere, then the one for the sign of m: all the
  ## values are exact integers, so the blend is exact too.
  u = abs (m);
  p_nonnegative = m .* B - m .* (m - 1) / 2 + (l - m);
  p_negative = B * (B + 1) / 2 + (B - 1 - u) .* (B - u) / 2 + (l - u);
  p = p_nonnegative .* (m >= 0) + p_negative .* (m < 0);

  col = mod (p, B) + 1;
  row = (p - (col - 1)) / B + 1;      # an exact division
  k = (col - 1) * B + row;
endfunction

function check_bandwidth (B, caller)
  if (! (isnumeric (B) && isreal (B) && isscalar (B) && B >= 1 && B == fix (B)))
    error ("%s: B must be a positive integer", caller);
  endif
endfunction
