function varargout = ylm_power (varargin)
% P = ylm_power (C)
%
% The power of a function in each degree, from its spherical harmonic
% coefficients.
%
% Argument:
%   C   the B x B packed coefficient matrix of ylmforward, ylm_analysis and
%       ylm_rotate (ylm_index finds a coefficient), real or complex, double
%       or single; or a B x B x K stack of K such matrices.
%
% Result:
%   P   B x 1 (for a stack B x K) double: the power of degree l,
%
%         P(l+1) = sum over m = -l..l of |f(l,m)|^2,    l = 0 .. B-1,
%
%       the squared norm of the degree-l part of the function, without
%       division by 2l+1 (P(l+1) / (2l+1) is the mean power per order).
%       The harmonics are orthonormal on the sphere, so Parseval's identity
%       gives the integral of |f|^2 over the sphere as sum (P), and the mean
%       square of the map over the sphere (area 4 pi) as sum (P) / (4*pi).
%       A rotation keeps every P(l+1) (ylm_rotate turns each degree within
%       itself).  Column k of P is the power of C(:, :, k).
%
% Errors (identifiers sphaera:ylm_power:<fault>):
%   "ylm_power: C is missing (argument 1); usage: P = ylm_power (C)"
%       (nargin), and "ylm_power: takes 1 argument (C); 2 were given; ..."
%       with more;
%   "ylm_power: gives 1 result (P); 2 were asked for"   (nargout);
%   "ylm_power: C must be a B x B matrix or a B x B x K array of doubles or
%   singles (real or complex); it is a <size> <class>"   (class, for
%       integer, logical, char, cell, struct or sparse C; size, for empty
%       C, C not square, or of more than three dimensions).
%
% Example: the power of 2 Y_3^1 + Y_0^0 is 1 at degree 0 and 4 at degree 3.
%   B = 8;
%   C = zeros (B);
%   C(1, 1) = 1;                          % (l, m) = (0, 0)
%   [r, c] = ylm_index (3, 1, B);
%   C(r, c) = 2;
%   P = ylm_power (C);                    % [1 0 0 4 0 0 0 0]'
%   sum (P) / (4*pi)                      % the mean of |f|^2 on the sphere
%
% See also: ylm_resize, ylm_index, ylm_degree_order, ylm_analysis.

  name = 'ylm_power';
  check_call (name, 'P = ylm_power (C)', {'C'}, {'P'}, nargin, nargout, 1);
  C = varargin{1};
  must = 'C must be a B x B matrix or a B x B x K array of doubles or singles (real or complex); it is ';
  if ~(isfloat (C) && ~issparse (C))
    raise_fault (name, 'class', [must described(C)]);
  end
  if isempty (C) || ndims (C) > 3 || size (C, 1) ~= size (C, 2)
    raise_fault (name, 'size', [must described(C)]);
  end

  B = size (C, 1);
  K = size (C, 3);
  % S(l+1, k) = 1 where cell k of the matrix holds degree l: the power of
  % every matrix of the stack is then one product.
  [row, col] = ndgrid (1:B);
  l = ylm_degree_order (row, col, B);
  S = sparse (l(:) + 1, (1:B*B)', 1, B, B*B);
  A = reshape (double (C), B*B, K);
  varargout{1} = full (S * (real (A).^2 + imag (A).^2));
end

%!test
%! % The example: one harmonic per degree, its squared modulus.
%! B = 8;
%! C = zeros (B);
%! C(1, 1) = 1;
%! [r, c] = ylm_index (3, 1, B);
%! C(r, c) = 2;
%! assert (ylm_power (C), [1 0 0 4 0 0 0 0]');

%!test
%! % Random coefficients, real and complex, double and single, B = 1 to 9:
%! % against the direct sum over the orders of each degree.
%! randn ('state', 7);
%! for B = [1 2 5 9]
%!   for kind = 1:3
%!     C = randn (B) + 1i * randn (B);
%!     if kind == 2
%!       C = real (C);
%!     elseif kind == 3
%!       C = single (C);
%!     end
%!     expected = zeros (B, 1);
%!     for l = 0:B-1
%!       for m = -l:l
%!         [r, c] = ylm_index (l, m, B);
%!         expected(l+1) = expected(l+1) + abs (double (C(r, c)))^2;
%!       end
%!     end
%!     P = ylm_power (C);
%!     assert (class (P), 'double');
%!     assert (P, expected, 4 * eps * max (expected));
%!   end
%! end

%!test
%! % Parseval: the mean of |f|^2 over the sphere is sum (P) / (4 pi).  The
%! % integral by a product rule exact for these degrees: Gauss-Legendre in
%! % cos (theta) (nodes from the Jacobi matrix), equal steps in longitude;
%! % f summed from the harmonics directly (legendre, with the factor (-1)^m).
%! randn ('state', 3);
%! B = 6;
%! C = randn (B) + 1i * randn (B);
%! n = B;                                 % exact for degree 2B - 2 < 2n
%! beta = 0.5 ./ sqrt (1 - (2 * (1:n-1)).^(-2));
%! [V, D] = eig (diag (beta, 1) + diag (beta, -1));
%! x = diag (D)';
%! w = 2 * V(1, :).^2;
%! phi = 2 * pi * (0:2*B-1)' / (2*B);
%! f = zeros (2*B, n);
%! for l = 0:B-1
%!   P = legendre (l, x, 'norm') .* (-1).^(0:l)' / sqrt (2*pi);
%!   for m = -l:l
%!     [r, c] = ylm_index (l, m, B);
%!     u = abs (m);
%!     Y = exp (1i * m * phi) * P(u+1, :);
%!     if m < 0
%!       Y = (-1)^u * Y;
%!     end
%!     f = f + C(r, c) * Y;
%!   end
%! end
%! integral = sum ((2*pi / (2*B)) * sum (abs (f).^2, 1) .* w);
%! assert (sum (ylm_power (C)), integral, 1e-13 * integral);

%!test
%! % A stack gives, column by column, the bits each matrix gives alone.
%! randn ('state', 5);
%! C = randn (7, 7, 3) + 1i * randn (7, 7, 3);
%! P = ylm_power (C);
%! assert (size (P), [7 3]);
%! for k = 1:3
%!   assert (isequal (P(:, k), ylm_power (C(:, :, k))));
%! end

%!test
%! % A rotation keeps the power of every degree.
%! randn ('state', 11);
%! C = randn (10) + 1i * randn (10);
%! P = ylm_power (C);
%! assert (ylm_power (ylm_rotate (C, 0.3, 1.1, -2)), P, 1e-13 * max (P));

%!error <ylm_power: C is missing .argument 1.; usage: P = ylm_power .C.> ylm_power ()
%!error <ylm_power: takes 1 argument .C.; 2 were given; usage: P = ylm_power .C.> ylm_power (1, 2)
%!error <ylm_power: gives 1 result .P.; 2 were asked for> [a, b] = ylm_power (1)
%!error <C must be a B x B matrix or a B x B x K array of doubles or singles .*; it is a 4 x 4 int32> ylm_power (int32 (ones (4)))
%!error <it is a 3 x 3 sparse double> ylm_power (speye (3))
%!error <it is a 2 x 2 logical> ylm_power (true (2))
%!error <C must be a B x B matrix .*; it is a 3 x 4 double> ylm_power (ones (3, 4))
%!error <it is a 0 x 0 double> ylm_power ([])
%!error <it is a 2 x 2 x 2 x 2 double> ylm_power (ones (2, 2, 2, 2))
%!error <it is an 8 x 1 complex double> ylm_power (1i * ones (8, 1))
%!test
%! % The identifiers.
%! cases = {{}, 'nargin'; {ones(2), 1}, 'nargin'; {'ab'}, 'class'; {ones(2, 3)}, 'size'};
%! for k = 1:rows (cases)
%!   try
%!     ylm_power (cases{k, 1}{:});
%!     error ('no error');
%!   catch err
%!     assert (err.identifier, ['sphaera:ylm_power:' cases{k, 2}]);
%!   end
%! end
