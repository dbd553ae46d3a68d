% ylm_synthesis from Octave: samples against direct sums of the harmonics
% (band_limited_samples, with legendre's "norm"), round trips through
% ylm_analysis, agreement with ylminverse, the real map, stacks, thread
% counts, and every refused argument.

%!function C = random_coefficients (B, seed)
%!  randn ('seed', seed);
%!  C = complex (randn (B), randn (B));
%!endfunction

%!function message = error_of (varargin)
%!  message = '';
%!  try
%!    ylm_synthesis (varargin{:});
%!  catch err
%!    message = err.message;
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
%! shape = ' must be a B x B matrix or a B x B x K array; it is ';
%! options = '(''threads'' and ''real'')';
%! cases = {
%!   {},                          'needs the coefficients C; usage: F = ylm_synthesis (C, ''real'', R, ''threads'', T)';
%!   {single(ones(4))},           'C must be an array of doubles (real or complex), not of class single';
%!   {uint8(ones(4))},            'C must be an array of doubles (real or complex), not of class uint8';
%!   {true(4)},                   'C must be an array of doubles (real or complex), not of class logical';
%!   {{1}},                       'C must be an array of doubles (real or complex), not of class cell';
%!   {sparse(eye(4))},            'C must be a full array, not a sparse one';
%!   {[]},                        'C must not be empty; it is 0 x 0';
%!   {zeros(1, 0)},               'C must not be empty; it is 1 x 0';
%!   {ones(3, 4)},                ['C' shape '3 x 4'];
%!   {ones(3, 3, 2, 2)},          ['C' shape '3 x 3 x 2 x 2'];
%!   {ones(4), 'real'},           'option ''real'' needs a value after it';
%!   {ones(4), 'reals', 1},       'unknown option ''reals''; the options are ''threads'' and ''real''';
%!   {ones(4), {1}, 1},           ['argument 2 must be the name of an option ' options ', not a value of class cell'];
%!   {ones(4), 'real', 'yes'},    'option ''real'' must be true or false (a logical or numeric scalar)';
%!   {ones(4), 'real', [1 1]},    'option ''real'' must be true or false (a logical or numeric scalar)';
%!   {ones(4), 'real', NaN},      'option ''real'' must be true or false (a logical or numeric scalar)';
%!   {ones(4), 'real', 1i},       'option ''real'' must be true or false (a logical or numeric scalar)';
%!   {ones(4), 'threads', -1},    'option ''threads'' must be a positive integer scalar (at most 1024)';
%!   {ones(4), 'threads', Inf},   'option ''threads'' must be a positive integer scalar (at most 1024)'};
%! for k = 1:rows (cases)
%!   assert (error_of (cases{k, 1}{:}), [f cases{k, 2}]);
%! end
%! try
%!   [a, b] = ylm_synthesis (ones (4));
%!   error ('two outputs were given');
%! catch err
%!   assert (err.message, [f 'gives one result, the samples F']);
%! end
