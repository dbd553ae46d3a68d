## The coefficient index helpers ylm_index and ylm_degree_order, the grid of
## ylm_grid, and their agreement with the transform modules.

%!function [L, M] = cells_by_hand (B)
%!  ## (l, m) of every cell of the B x B coefficient matrix, written out.
%!  switch (B)
%!    case 1
%!      L = 0;             M = 0;
%!    case 2
%!      L = [0 1; 1 1];    M = [0 0; 1 -1];
%!    case 3
%!      L = [0 1 2; 1 2 2; 2 1 2];
%!      M = [0 0 0; 1 1 2; -2 -1 -1];
%!    case 4
%!      L = [0 1 2 3; 1 2 3 2; 3 3 3 2; 3 1 2 3];
%!      M = [0 0 0 0; 1 1 1 2; 2 3 -3 -2; -2 -1 -1 -1];
%!  endswitch
%!endfunction

%!function [l, m] = sequence_order (B)
%!  ## (l, m) in the order of the packed sequence: runs of orders 0 .. B-1,
%!  ## then -(B-1) .. -1, each by increasing degree.
%!  l = [];  m = [];
%!  for order = [0:B-1, -(B-1):-1]
%!    degrees = abs (order):B-1;
%!    l = [l, degrees];
%!    m = [m, order * ones(size (degrees))];
%!  endfor
%!endfunction

%!function Y = harmonic (l, m, theta, phi)
%!  ## Y_l^m = Pn_l^m(cos theta) e^(i m phi) / sqrt (2 pi) for m >= 0, with
%!  ## (-1)^m in Pn (Octave's "norm" has none), Y_l^(-m) = (-1)^m conj (Y_l^m).
%!  u = abs (m);
%!  P = legendre (l, cos (theta(:)'), "norm");
%!  Y = (-1)^u * P(u+1, :)' .* exp (1i * u * phi) / sqrt (2*pi);
%!  if (m < 0)
%!    Y = (-1)^u * conj (Y);
%!  endif
%!endfunction

## The tables of B = 1 .. 4, both ways, cell by cell and as whole arrays.
%!test
%! for B = 1:4
%!   [L, M] = cells_by_hand (B);
%!   [row, col] = ndgrid (1:B);
%!   [r, c, k] = ylm_index (L, M, B);
%!   assert (r, row);
%!   assert (c, col);
%!   assert (k, reshape (1:B*B, B, B));
%!   [l, m] = ylm_degree_order (row, col, B);
%!   assert (l, L);
%!   assert (m, M);
%! endfor

## Single cells named in the conventions: (3,-3) and (1,-1) at B = 4.
%!test
%! [r, c] = ylm_index (3, -3, 4);  assert ([r c], [3 3]);
%! [r, c] = ylm_index (1, -1, 4);  assert ([r c], [4 2]);
%! [r, c] = ylm_index (2, 1, 8);   assert ([r c], [2 2]);
%! [l, m] = ylm_degree_order (3, 4, 4);  assert ([l m], [2 -2]);

## For every B up to 40 the sequence order fills the matrix row by row,
## each cell once, and ylm_degree_order undoes ylm_index.
%!test
%! for B = 1:40
%!   [l, m] = sequence_order (B);
%!   assert (numel (l), B*B);
%!   [r, c] = ylm_index (l, m, B);
%!   assert ((r - 1) * B + (c - 1), 0:B*B-1);
%!   [l2, m2] = ylm_degree_order (r, c, B);
%!   assert (l2, l);
%!   assert (m2, m);
%! endfor

## The largest bandwidth the modules count: every run starts where the run
## lengths B, B-1, ..., 1, 1, 2, ..., B-1 add up to, and the cell before a
## run start is the last degree of the run before.
%!test
%! B = 46340;
%! orders = [0:B-1, -(B-1):-1];
%! starts = [0, cumsum(B - abs (orders(1:end-1)))];
%! pick = [1:5, 1000:1003, B-2:B+3, 2*B-5:2*B-1];
%! [r, c] = ylm_index (abs (orders(pick)), orders(pick), B);
%! assert ((r - 1) * B + (c - 1), starts(pick));
%! [l, m] = ylm_degree_order (r, c, B);
%! assert ([l; m], [abs(orders(pick)); orders(pick)]);
%! before = pick(pick > 1);
%! p = starts(before) - 1;
%! [l, m] = ylm_degree_order (floor (p / B) + 1, mod (p, B) + 1, B);
%! assert (l, (B - 1) * ones (size (before)));
%! assert (m, orders(before - 1));

## Vectorised: scalars expand, shapes are kept, integer classes work,
## empty gives empty.
%!test
%! [r, c] = ylm_index (3, [0 1; 2 3], 4);
%! assert (r, [1 2; 3 3]);
%! assert (c, [4 3; 1 2]);
%! [r, c] = ylm_index ((2:3)', -2, 4);
%! assert ([r c], [3 4; 4 1]);
%! [r, c] = ylm_index (int32 (3), int8 (-3), uint16 (4));
%! assert ([r c], [3 3]);
%! [l, m] = ylm_degree_order (4, 1:4, 4);
%! assert ([l; m], [3 1 2 3; -2 -1 -1 -1]);
%! [r, c] = ylm_index (zeros (0, 3), zeros (0, 3), 5);
%! assert (size (r), [0 3]);
%! assert (size (c), [0 3]);

%!error <ylm_index: each .l, m. must satisfy abs .m. <= l < B = 4; .4, 0. does not> ylm_index (4, 0, 4)
%!error <abs .m. <= l < B = 4; .2, 3. does not> ylm_index (2, 3, 4)
%!error <abs .m. <= l < B = 4; .2, -3. does not> ylm_index (2, -3, 4)
%!error <abs .m. <= l < B = 4; .-1, 0. does not> ylm_index (-1, 0, 4)
%!error <ylm_index: l must be an array of integers .of any real numeric class.; it is 1.5> ylm_index (1.5, 0, 4)
%!error <l and m must have the same size, or one of them be a scalar; they are a 1 x 2 double and a 1 x 3 double> ylm_index ([1 2], [0 0 0], 4)
%!error <l must be an array of integers .of any real numeric class.; it is a 1 x 1 char> ylm_index ("a", 0, 4)
%!error <ylm_index: B must be a positive integer; it is 0> ylm_index (0, 0, 0)
%!error <ylm_index: B must be a positive integer; it is 2.5> ylm_index (0, 0, 2.5)
%!error <ylm_index: B must be a positive integer; it is a 1 x 2 double> ylm_index (0, 0, [4 4])
%!error <ylm_index: B is missing .argument 3.; usage: .row, col, k. = ylm_index .l, m, B.> ylm_index (0, 0)
%!error <ylm_index: takes 3 arguments .l, m and B.; 4 were given> ylm_index (0, 0, 4, 1)
%!error <ylm_index: gives 3 results .row, col and k.; 4 were asked for> [a, b, c, d] = ylm_index (0, 0, 4)
%!error <ylm_degree_order: row must be an array of integers from 1 to B = 4 .of any real numeric class.; it is 0> ylm_degree_order (0, 1, 4)
%!error <col must be an array of integers from 1 to B = 4 .*; it is 5> ylm_degree_order (1, 5, 4)
%!error <row must be an array of integers from 1 to B = 4 .*; it is 1.5> ylm_degree_order (1.5, 1, 4)
%!error <col must be an array of integers from 1 to B = 4 .*; element 2 is NaN> ylm_degree_order (1, [1 NaN], 4)
%!error <row and col must have the same size, or one of them be a scalar; they are a 1 x 2 double and a 1 x 3 double> ylm_degree_order ([1 2], [1 2 3], 4)
%!error <ylm_degree_order: B must be a positive integer; it is -1> ylm_degree_order (1, 1, -1)
%!error <B must be a positive integer> ylm_grid (0)
%!error <B must be a positive integer> ylm_grid ("a")
%!error <ylm_grid: B is missing .argument 1.> ylm_grid ()

## The grid: shapes for broadcasting, half a step from either pole, equal
## steps, and the full circle of longitudes from 0.
%!test
%! for B = [1 2 5 64]
%!   [theta, phi] = ylm_grid (B);
%!   assert (size (theta), [2*B 1]);
%!   assert (size (phi), [1 2*B]);
%!   assert (theta(1), pi / (4*B), eps);
%!   assert (theta + flipud (theta), pi * ones (2*B, 1), 4 * eps);
%!   assert (diff (theta), pi / (2*B) * ones (2*B-1, 1), 8 * eps);
%!   assert (phi(1), 0);
%!   assert (diff (phi), pi / B * ones (1, 2*B-1), 8 * eps);
%!   assert (phi(end) + pi / B, 2*pi, 8 * eps);
%!   assert (size (sin (theta) .* cos (phi)), [2*B 2*B]);
%! endfor

## With the modules: a unit coefficient placed with ylm_index comes back at
## the same place through ylmforward (ylminverse (C)), for every (l, m).
%!test
%! for B = [1 2 3 4 7 8]
%!   [l, m] = sequence_order (B);
%!   for i = 1:numel (l)
%!     [r, c] = ylm_index (l(i), m(i), B);
%!     C = zeros (B);
%!     C(r, c) = 1;
%!     D = ylmforward (ylminverse (C));
%!     [~, k] = max (abs (D(:)));
%!     assert (k, sub2ind ([B B], r, c));
%!     assert (D, C, 1e-12);
%!   endfor
%! endfor

## With the modules: the samples of a unit coefficient are Y_l^m at the
## points of ylm_grid, and the samples of Y_l^m there transform to a unit
## coefficient at ylm_index (l, m).
%!test
%! B = 6;
%! [theta, phi] = ylm_grid (B);
%! for lm = [0 0; 1 0; 1 1; 1 -1; 3 -2; 4 3; 5 -5; 5 5]'
%!   [l, m] = deal (lm(1), lm(2));
%!   Y = harmonic (l, m, theta, phi);
%!   [r, c] = ylm_index (l, m, B);
%!   C = zeros (B);
%!   C(r, c) = 1;
%!   assert (ylminverse (C), Y, 1e-12);
%!   assert (ylmforward (Y), C, 1e-12);
%! endfor

## The convention the helper harmonic above relies on: closed forms of the
## first harmonics, with the (-1)^m of Y_1^1.
%!test
%! theta = [0.3; 1.1; 2.9];  phi = [0 0.7 4];
%! assert (harmonic (0, 0, theta, phi), ones (3) / sqrt (4*pi), 1e-15);
%! assert (harmonic (1, 0, theta, phi), sqrt (3 / (4*pi)) * cos (theta) .* ones (1, 3), 1e-15);
%! assert (harmonic (1, 1, theta, phi), -sqrt (3 / (8*pi)) * sin (theta) .* exp (1i * phi), 1e-15);
%! assert (harmonic (1, -1, theta, phi), sqrt (3 / (8*pi)) * sin (theta) .* exp (-1i * phi), 1e-15);
