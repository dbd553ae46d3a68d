% ylm_synthesis from Octave: samples against direct sums of the harmonics
% (band_limited_samples, with legendre's "norm"), round trips through
% ylm_analysis, agreement with ylminverse, the real map, stacks, thread
% counts, and every refused argument.

%!function C = random_coefficients (B, seed)
%!  randn ('seed', seed);
%!  C = complex (randn (B), randn (B));
%!endfunction

%!function [message, id] = error_of (varargin)
%!  message = '';
%!  id = '';
%!  try
%!    ylm_synthesis (varargin{:});
%!  catch err
%!    message = err.message;
%!    id = err.identifier;
%!  end
%!endfunction

% Samples of random coefficients against the direct sums, and the round
% trip, at small and odd bandwidths and at 64.
%!test
%! for B = [1 2 3 17 64]
%!   C = random_coefficients (B, 100 + B);
%!   F = ylm_synthesis (C);
%!   assert (size (F), [2*B 2*B]);
%!   assert (F, band_limited_samples (C), 1e-13 * max (abs (F(:))));
%!   assert (ylm_analysis (F), C, 1e-13 * max (abs (C(:))));
%! end

% The same samples as ylminverse, within ylminverse's own error; with
% 'real', their real part.
%!test
%! for B = [5 32]
%!   C = random_coefficients (B, 7 * B);
%!   F = ylminverse (C);
%!   assert (ylm_synthesis (C), F, 1e-14 * B^2);
%!   R = ylm_synthesis (C, 'real', true);
%!   assert (isreal (R));
%!   assert (R, real (F), 1e-14 * B^2);
%!   assert (ylm_synthesis (real (C), 'Real', 1), real (ylminverse (real (C))), 1e-14 * B^2);
%! end

% 'real' is the real part of the complex synthesis, to rounding, for any
% coefficients; 'real', false is the complex synthesis itself.
%!test
%! C = random_coefficients (13, 5);
%! F = ylm_synthesis (C);
%! assert (ylm_synthesis (C, 'real', true), real (F), 1e-14);
%! assert (isequal (ylm_synthesis (C, 'real', false), F));

% Linear: a C + b D gives a F_C + b F_D.
%!test
%! C = random_coefficients (9, 1);
%! D = real (random_coefficients (9, 2));
%! a = -0.5 + 1i;
%! b = 3;
%! assert (ylm_synthesis (a * C + b * D), a * ylm_synthesis (C) + b * ylm_synthesis (D), 1e-13);

% Every thread count gives the same bits; a stack gives, bit for bit, the
% samples of its matrices one by one, complex or real.
%!test
%! randn ('seed', 4);
%! C = complex (randn (15, 15, 3), randn (15, 15, 3));
%! F = ylm_synthesis (C, 'threads', 1);
%! R = ylm_synthesis (C, 'threads', 1, 'real', true);
%! assert (size (F), [30 30 3]);
%! assert (size (R), [30 30 3]);
%! assert (isequal (ylm_synthesis (C, 'threads', 2), F));
%! assert (isequal (ylm_synthesis (C, 'threads', 7), F));
%! assert (isequal (ylm_synthesis (C), F));
%! assert (isequal (ylm_synthesis (C, 'real', true, 'threads', 7), R));
%! for k = 1:3
%!   assert (isequal (ylm_synthesis (C(:, :, k), 'threads', 2), F(:, :, k)));
%!   assert (isequal (ylm_synthesis (C(:, :, k), 'real', 1), R(:, :, k)));
%! end

% NaN and Inf reach the samples, and nothing else happens.
%!test
%! C = zeros (4);
%! C(1, 1) = NaN;
%! F = ylm_synthesis (C);
%! assert (all (isnan (F(:))));
%! C(1, 1) = Inf;
%! F = ylm_synthesis (C, 'real', true);
%! assert (~any (isfinite (F(:))));
%! assert (ylm_synthesis (sqrt (4*pi)), ones (2), 1e-15);

% Every refused argument, with its message.
%!test
%! f = 'ylm_synthesis: ';
%! shape = 'C must be a B x B double matrix or a B x B x K double array (real or complex); it is ';
%! flag = 'option ''real'' must be true or false (a logical or real scalar); it is ';
%! cases = {
%!   {},                          'C is missing (argument 1); usage: F = ylm_synthesis (C, ''grid'', rule, ''size'', [nlat nlon], ''phi0'', p, ''real'', R, ''spin'', S, ''threads'', T)', 'nargin';
%!   {single(ones(4))},           [shape 'a 4 x 4 single'], 'class';
%!   {uint8(ones(4))},            [shape 'a 4 x 4 uint8'], 'class';
%!   {true(4)},                   [shape 'a 4 x 4 logical'], 'class';
%!   {{1}},                       [shape 'a 1 x 1 cell'], 'class';
%!   {sparse(eye(4))},            [shape 'a 4 x 4 sparse double'], 'class';
%!   {[]},                        [shape 'a 0 x 0 double'], 'size';
%!   {zeros(1, 0)},               [shape 'a 1 x 0 double'], 'size';
%!   {ones(3, 4)},                [shape 'a 3 x 4 double'], 'size';
%!   {ones(3, 3, 2, 2)},          [shape 'a 3 x 3 x 2 x 2 double'], 'size';
%!   {ones(4), 'real'},           'option ''real'' (argument 2) needs a value after it', 'option';
%!   {ones(4), 'reals', 1},       'unknown option ''reals'' (argument 2); the options are ''grid'', ''size'', ''phi0'', ''real'', ''spin'' and ''threads''', 'option';
%!   {ones(4), {1}, 1},           'argument 2 must be an option name (''grid'', ''size'', ''phi0'', ''real'', ''spin'' or ''threads''); it is a 1 x 1 cell', 'option';
%!   {ones(4), 'real', 1, 'Real', 0}, 'option ''real'' is given twice (arguments 2 and 4)', 'option';
%!   {ones(4), 'real', 'yes'},    [flag 'a 1 x 3 char'], 'class';
%!   {ones(4), 'real', [1 1]},    [flag 'a 1 x 2 double'], 'size';
%!   {ones(4), 'real', NaN},      [flag 'NaN'], 'value';
%!   {ones(4), 'real', 1i},       [flag 'a 1 x 1 complex double'], 'class';
%!   {ones(4), 'threads', -1},    'option ''threads'' must be a positive integer at most 1024; it is -1', 'range';
%!   {ones(4), 'threads', Inf},   'option ''threads'' must be a positive integer at most 1024; it is Inf', 'value'};
%! for k = 1:rows (cases)
%!   [message, id] = error_of (cases{k, 1}{:});
%!   assert (message, [f cases{k, 2}]);
%!   assert (id, ['sphaera:ylm_synthesis:' cases{k, 3}]);
%! end
%! try
%!   [a, b] = ylm_synthesis (ones (4));
%!   error ('two outputs were given');
%! catch err
%!   assert (err.message, [f 'gives 1 result (F); 2 were asked for']);
%!   assert (err.identifier, 'sphaera:ylm_synthesis:nargout');
%! end
