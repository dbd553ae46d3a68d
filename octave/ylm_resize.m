function varargout = ylm_resize (varargin)
% C2 = ylm_resize (C, B2)
%
% Spherical harmonic coefficients moved to another bandwidth: padded with
% zeros or cut, in the packed layout.
%
% Arguments:
%   C    the B x B packed coefficient matrix of ylmforward, ylm_analysis and
%        ylm_rotate (ylm_index finds a coefficient), of any numeric class,
%        real or complex; or a B x B x K stack of K such matrices.
%   B2   the new bandwidth, a positive integer scalar of any real numeric
%        class.
%
% Result:
%   C2   B2 x B2 (for a stack B2 x B2 x K), of the class and complexity of
%        C: C2 holds f(l, m) at the cell of (l, m) in the layout of B2 for
%        every degree l < min (B, B2), and zeros at the degrees from B to
%        B2 - 1.  Degrees from B2 on are dropped: for B2 < B the function
%        of C2 is the part of f below degree B2.  Values are copied, never
%        computed: ylm_resize (ylm_resize (C, B2), B) gives C back exactly
%        when B2 >= B, and ylm_resize (C, B) is C.
%
% A function padded to a larger bandwidth is the same function sampled on
% a finer grid: ylm_synthesis (ylm_resize (C, 2*B)) draws it at twice the
% resolution.
%
% Errors (identifiers sphaera:ylm_resize:<fault>):
%   "ylm_resize: B2 is missing (argument 2); usage: C2 = ylm_resize (C, B2)"
%       (nargin), and "ylm_resize: takes 2 arguments (C and B2); 3 were
%       given; ..." with more;
%   "ylm_resize: gives 1 result (C2); 2 were asked for"   (nargout);
%   "ylm_resize: C must be a B x B matrix or a B x B x K array of a numeric
%   class (real or complex); it is a <size> <class>"   (class, for logical,
%       char, cell, struct or sparse C; size, for empty C, C not square, or
%       of more than three dimensions);
%   "ylm_resize: B2 must be a positive integer; it is <what>"   (class or
%       size, saying the class and size; value, for NaN, Inf or a
%       fraction, and range, for zero or less, saying the value).  B2 may
%       be of any real numeric class.
%
% Example: a function of bandwidth 4 on the grid of bandwidth 16.
%   C = zeros (4);
%   [r, c] = ylm_index (2, -1, 4);
%   C(r, c) = 1;                          % Y_2^-1
%   C2 = ylm_resize (C, 16);              % the same function
%   [r2, c2] = ylm_index (2, -1, 16);     % C2(r2, c2) is 1, the rest 0
%   F = ylm_synthesis (C2);               % 32 x 32 samples of Y_2^-1
%
% See also: ylm_power, ylm_index, ylm_degree_order, ylm_synthesis.

  name = 'ylm_resize';
  check_call (name, 'C2 = ylm_resize (C, B2)', {'C', 'B2'}, {'C2'}, nargin, nargout, 2);
  C = varargin{1};
  must = 'C must be a B x B matrix or a B x B x K array of a numeric class (real or complex); it is ';
  if ~(isnumeric (C) && ~issparse (C))
    raise_fault (name, 'class', [must described(C)]);
  end
  if isempty (C) || ndims (C) > 3 || size (C, 1) ~= size (C, 2)
    raise_fault (name, 'size', [must described(C)]);
  end
  B2 = read_value (name, 'B2', varargin{2}, argument_form ('B2', 'count'));

  B = size (C, 1);
  K = size (C, 3);
  % Every (l, m) both layouts hold, found where it sits in each.
  keep = min (B, B2);
  [row, col] = ndgrid (1:keep);
  [l, m] = ylm_degree_order (row, col, keep);
  [~, ~, from] = ylm_index (l(:), m(:), B);
  [~, ~, to] = ylm_index (l(:), m(:), B2);
  C2 = zeros (B2 * B2, K, 'like', C);
  A = reshape (C, B * B, K);
  C2(to, :) = A(from, :);
  varargout{1} = reshape (C2, B2, B2, K);
end

%!test
%! % The example: Y_2^-1 keeps its (l, m) in the larger layout, and is the
%! % only coefficient there.
%! C = zeros (4);
%! [r, c] = ylm_index (2, -1, 4);
%! C(r, c) = 1;
%! C2 = ylm_resize (C, 16);
%! [r2, c2] = ylm_index (2, -1, 16);
%! expected = zeros (16);
%! expected(r2, c2) = 1;
%! assert (isequal (C2, expected));

%!test
%! % Every coefficient lands at its (l, m), read back through ylm_index, for
%! % growing, shrinking and equal bandwidths, double, single and int16 C.
%! randn ('state', 2);
%! cases = [1 1; 1 5; 5 1; 4 9; 9 4; 7 7; 6 2];
%! for k = 1:rows (cases)
%!   B = cases(k, 1);  B2 = cases(k, 2);
%!   C = randn (B) + 1i * randn (B);
%!   for kind = {@double, @single, @(x) int16(100 * real(x))}
%!     Ck = kind{1} (C);
%!     C2 = ylm_resize (Ck, B2);
%!     assert (size (C2), [B2 B2]);
%!     assert (class (C2), class (Ck));
%!     for l = 0:B2-1
%!       for m = -l:l
%!         [r2, c2] = ylm_index (l, m, B2);
%!         if l < B
%!           [r, c] = ylm_index (l, m, B);
%!           assert (C2(r2, c2), Ck(r, c));
%!         else
%!           assert (C2(r2, c2), zeros (1, 'like', Ck));
%!         end
%!       end
%!     end
%!   end
%! end

%!test
%! % Round trips: padding then cutting gives C back bit for bit; cutting
%! % then padding keeps the low degrees and zeros the rest; the power per
%! % degree is kept below the smaller bandwidth.
%! randn ('state', 4);
%! C = randn (6) + 1i * randn (6);
%! assert (isequal (ylm_resize (ylm_resize (C, 11), 6), C));
%! assert (isequal (ylm_resize (C, 6), C));
%! D = ylm_resize (ylm_resize (C, 3), 6);
%! P = ylm_power (C);
%! assert (ylm_power (D), [P(1:3); 0; 0; 0]);
%! assert (isequal (ylm_resize (D, 3), ylm_resize (C, 3)));

%!test
%! % The same function on a finer grid: its samples there, analysed and
%! % cut back to B, give C.
%! randn ('state', 9);
%! C = randn (5) + 1i * randn (5);
%! F2 = ylm_synthesis (ylm_resize (C, 12));
%! assert (ylm_resize (ylm_analysis (F2), 5), C, 1e-13);

%!test
%! % A stack: each matrix gives the bits it gives alone; B2 of other classes.
%! randn ('state', 8);
%! C = randn (5, 5, 3) + 1i * randn (5, 5, 3);
%! for B2 = {3, 8, int32(8), single(3), uint8(5)}
%!   C2 = ylm_resize (C, B2{1});
%!   b = double (B2{1});
%!   assert (size (C2), [b b 3]);
%!   for k = 1:3
%!     assert (isequal (C2(:, :, k), ylm_resize (C(:, :, k), b)));
%!   end
%! end

%!error <ylm_resize: B2 is missing .argument 2.; usage: C2 = ylm_resize .C, B2.> ylm_resize (ones (2))
%!error <ylm_resize: takes 2 arguments .C and B2.; 3 were given> ylm_resize (ones (2), 2, 3)
%!error <ylm_resize: gives 1 result .C2.; 2 were asked for> [a, b] = ylm_resize (ones (2), 3)
%!error <C must be a B x B matrix or a B x B x K array of a numeric class .*; it is a 2 x 2 logical> ylm_resize (true (2), 3)
%!error <it is a 1 x 2 char> ylm_resize ('ab', 3)
%!error <it is a 3 x 3 sparse double> ylm_resize (speye (3), 3)
%!error <C must be a B x B matrix .*; it is a 2 x 3 double> ylm_resize (ones (2, 3), 3)
%!error <it is a 0 x 0 double> ylm_resize ([], 3)
%!error <B2 must be a positive integer; it is a 1 x 2 double> ylm_resize (ones (2), [3 4])
%!error <B2 must be a positive integer; it is a 1 x 1 cell> ylm_resize (ones (2), {3})
%!error <B2 must be a positive integer; it is a 1 x 1 complex double> ylm_resize (ones (2), 3i)
%!error <B2 must be a positive integer; it is 2.5> ylm_resize (ones (2), 2.5)
%!error <B2 must be a positive integer; it is NaN> ylm_resize (ones (2), NaN)
%!error <B2 must be a positive integer; it is 0> ylm_resize (ones (2), 0)
%!test
%! % The identifiers.
%! cases = {{ones(2)}, 'nargin'; {true(2), 2}, 'class'; {ones(2, 3), 2}, 'size';
%!          {ones(2), 'a'}, 'class'; {ones(2), [1 2]}, 'size'; {ones(2), Inf}, 'value';
%!          {ones(2), -3}, 'range'};
%! for k = 1:rows (cases)
%!   try
%!     ylm_resize (cases{k, 1}{:});
%!     error ('no error');
%!   catch err
%!     assert (err.identifier, ['sphaera:ylm_resize:' cases{k, 2}]);
%!   end
%! end
