% ylm_analysis from Octave: coefficients of maps summed directly from their
% harmonics (band_limited_samples, with legendre's "norm"), agreement with
% ylmforward, the identities of a shift in longitude and of real maps,
% stacks, thread counts, and every refused argument.

%!function C = random_coefficients (B, seed)
%!  randn ('seed', seed);
%!  C = complex (randn (B), randn (B));
%!endfunction

%!function M = orders (B)
%!  % The order m of every cell of the B x B coefficient matrix.
%!  [c, r] = meshgrid (1:B, 1:B);
%!  [~, M] = ylm_degree_order (r, c, B);
%!endfunction

%!function [message, id] = error_of (varargin)
%!  message = '';
%!  id = '';
%!  try
%!    ylm_analysis (varargin{:});
%!  catch err
%!    message = err.message;
%!    id = err.identifier;
%!  end
%!endfunction

% Maps of random band-limited functions give their coefficients, at small
% and odd bandwidths and at 64, complex and real.
%!test
%! for B = [1 2 3 17 64]
%!   C = random_coefficients (B, B);
%!   F = band_limited_samples (C);
%!   assert (ylm_analysis (F), C, 1e-13 * max (abs (C(:))));
%! end

% The constant and single harmonics at B = 2, cell by cell.
%!test
%! assert (ylm_analysis (ones (2)), sqrt (4*pi), 1e-15);
%! theta = ((0:3)' * 2 + 1) * pi / 8;
%! phi = 2 * pi * (0:3) / 4;
%! Y11 = -sqrt (3 / (8*pi)) * sin (theta) * exp (1i * phi);
%! assert (ylm_analysis (Y11), [0 0; 1 0], 1e-15);
%! assert (ylm_analysis (conj (-Y11)), [0 0; 0 1], 1e-15);   % Y_1^-1 = -conj(Y_1^1)

% The same coefficients as ylmforward, within ylmforward's own error.
%!test
%! for B = [5 32]
%!   randn ('seed', 40 + B);
%!   F = complex (randn (2*B), randn (2*B));
%!   assert (ylm_analysis (F), ylmforward (F), 1e-14 * B^2);
%!   G = randn (2*B);
%!   assert (ylm_analysis (G), ylmforward (G), 1e-14 * B^2);
%! end

% Linear: the map a F + b G gives a C_F + b C_G.
%!test
%! randn ('seed', 3);
%! F = randn (20) + 1i * randn (20);
%! G = randn (20);
%! a = 0.3 - 2i;
%! b = 1.7;
%! assert (ylm_analysis (a * F + b * G), a * ylm_analysis (F) + b * ylm_analysis (G), 1e-13);

% A map turned east by one longitude sample, 2 pi / 2B: c(l,m) times
% exp(-i m pi / B).
%!test
%! for B = [3 16]
%!   randn ('seed', B);
%!   F = complex (randn (2*B), randn (2*B));
%!   C = ylm_analysis (F);
%!   S = ylm_analysis (circshift (F, [0 1]));
%!   assert (S, C .* exp (-1i * orders (B) * pi / B), 1e-13);
%! end

% A real map: c(l,0) real, c(l,-m) = (-1)^m conj(c(l,m)), and the result
% that of the same map with a zero imaginary part.
%!test
%! B = 11;
%! randn ('seed', 8);
%! F = randn (2*B);
%! C = ylm_analysis (F);
%! [c, r] = meshgrid (1:B, 1:B);
%! [L, M] = ylm_degree_order (r, c, B);
%! for k = find (M(:)' > 0)
%!   [r2, c2] = ylm_index (L(k), -M(k), B);
%!   assert (C(r2, c2), (-1)^M(k) * conj (C(k)), 1e-15);
%! end
%! assert (imag (C(M == 0)), zeros (nnz (M == 0), 1));
%! assert (C, ylm_analysis (complex (F, zeros (2*B))), 1e-15);

% Every thread count gives the same bits; a stack gives, bit for bit, the
% coefficients of its maps one by one.
%!test
%! randn ('seed', 21);
%! F = complex (randn (34, 34, 3), randn (34, 34, 3));
%! C = ylm_analysis (F, 'threads', 1);
%! assert (size (C), [17 17 3]);
%! assert (isequal (ylm_analysis (F, 'threads', 2), C));
%! assert (isequal (ylm_analysis (F, 'THREADS', 7), C));
%! assert (isequal (ylm_analysis (F), C));
%! for k = 1:3
%!   assert (isequal (ylm_analysis (F(:, :, k), 'threads', 2), C(:, :, k)));
%! end
%! R = real (F);
%! assert (isequal (ylm_analysis (R, 'threads', 7), ylm_analysis (R, 'threads', 1)));

% NaN and Inf reach the coefficients, and nothing else happens.
%!test
%! F = ones (8);
%! F(3, 5) = NaN;
%! C = ylm_analysis (F);
%! assert (any (isnan (C(:))));
%! F(3, 5) = Inf;
%! C = ylm_analysis (F);
%! assert (~all (isfinite (C(:))));
%! C = ylm_analysis (ones (8));
%! assert (C(1), sqrt (4*pi), 1e-14);

% Every refused argument, with its message.
%!test
%! f = 'ylm_analysis: ';
%! shape = 'F must be an nlat x nlon double matrix or an nlat x nlon x K double array (real or complex); it is ';
%! cases = {
%!   {},                          'F is missing (argument 1); usage: C = ylm_analysis (F, ''grid'', rule, ''phi0'', p, ''bandwidth'', B, ''spin'', S, ''threads'', T)', 'nargin';
%!   {single(ones(4))},           [shape 'a 4 x 4 single'], 'class';
%!   {int32(ones(4))},            [shape 'a 4 x 4 int32'], 'class';
%!   {true(4)},                   [shape 'a 4 x 4 logical'], 'class';
%!   {'abcd'},                    [shape 'a 1 x 4 char'], 'class';
%!   {{1}},                       [shape 'a 1 x 1 cell'], 'class';
%!   {sparse(eye(4))},            [shape 'a 4 x 4 sparse double'], 'class';
%!   {[]},                        [shape 'a 0 x 0 double'], 'size';
%!   {zeros(4, 4, 0)},            [shape 'a 4 x 4 x 0 double'], 'size';
%!   {ones(4, 4, 2, 2)},          [shape 'a 4 x 4 x 2 x 2 double'], 'size';
%!   {ones(4), 'threads'},        'option ''threads'' (argument 2) needs a value after it', 'option';
%!   {ones(4), 'thread', 2},      'unknown option ''thread'' (argument 2); the options are ''grid'', ''phi0'', ''bandwidth'', ''spin'' and ''threads''', 'option';
%!   {ones(4), 'real', true},     'unknown option ''real'' (argument 2); the options are ''grid'', ''phi0'', ''bandwidth'', ''spin'' and ''threads''', 'option';
%!   {ones(4), ['threads' char(0)], 2}, 'unknown option ''threads...'' (argument 2); the options are ''grid'', ''phi0'', ''bandwidth'', ''spin'' and ''threads''', 'option';
%!   {ones(4), 4, 2},             'argument 2 must be an option name (''grid'', ''phi0'', ''bandwidth'', ''spin'' or ''threads''); it is a 1 x 1 double', 'option';
%!   {ones(4), 'threads', 1, 'THREADS', 2}, 'option ''threads'' is given twice (arguments 2 and 4)', 'option';
%!   {ones(4), 'threads', 0},     'option ''threads'' must be a positive integer at most 1024; it is 0', 'range';
%!   {ones(4), 'threads', 2.5},   'option ''threads'' must be a positive integer at most 1024; it is 2.5', 'value';
%!   {ones(4), 'threads', [1 2]}, 'option ''threads'' must be a positive integer at most 1024; it is a 1 x 2 double', 'size';
%!   {ones(4), 'threads', 1025},  'option ''threads'' must be a positive integer at most 1024; it is 1025', 'range';
%!   {ones(4), 'threads', NaN},   'option ''threads'' must be a positive integer at most 1024; it is NaN', 'value';
%!   {ones(4), 'threads', '4'},   'option ''threads'' must be a positive integer at most 1024; it is a 1 x 1 char', 'class'};
%! for k = 1:rows (cases)
%!   [message, id] = error_of (cases{k, 1}{:});
%!   assert (message, [f cases{k, 2}]);
%!   assert (id, ['sphaera:ylm_analysis:' cases{k, 3}]);
%! end
%! try
%!   [a, b] = ylm_analysis (ones (4));
%!   error ('two outputs were given');
%! catch err
%!   assert (err.message, [f 'gives 1 result (C); 2 were asked for']);
%!   assert (err.identifier, 'sphaera:ylm_analysis:nargout');
%! end
%! assert (ylm_analysis (ones (2), 'threads', int32 (3)), sqrt (4*pi), 1e-15);

% The fast transforms keep FFTW plans between calls; ylmforward and
% ylminverse give the same bits before and after them, whatever FFTW has
% learnt in between.
%!test
%! for B = [8 17 64]
%!   randn ('seed', 70 + B);
%!   F = complex (randn (2*B), randn (2*B));
%!   C = ylmforward (F);
%!   G = ylminverse (C);
%!   ylm_synthesis (ylm_analysis (F), 'threads', 2);
%!   ylm_synthesis (ylm_analysis (real (F)), 'real', true);
%!   assert (isequal (ylmforward (F), C));
%!   assert (isequal (ylminverse (C), G));
%! end
