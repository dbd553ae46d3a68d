% wav_icwt and wav_frame by identities: the round trip on band-limited maps
% at every degree the scales see, with A_l computed here from the wavelet's
% coefficients by its defining sum; the adjoint identity of the transform in
% the grid's quadrature (Fejer's first rule, its weights computed here) for
% random maps and random W that are not transforms; stacks and threads
% giving the bits of single calls; bad input.

% Every wavelet, axisymmetric and directional, real and complex maps, one
% scale and several.  Degree l comes back to 2e-14 sqrt(max A / A_l) of the
% largest coefficient (the rounding of W divided by the frame operator);
% the degrees reported missing are exactly those with A_l <= 1e-10 max A,
% and they come back as zeros.
%!test
%! warning ('off', 'sphaera:wav_cwt:inexact');
%! B = 16;
%! [l, m] = ylm_degree_order ((1:B)' * ones (1, B), ones (B, 1) * (1:B), B);
%! cases = {'hat',          [0.15 0.4 0.9], {};
%!          'normal',       2,              {};       % broad: high degrees unseen
%!          'normal',       0.3,            {1};
%!          'gaussdiff',    [0.2 0.5],      {};
%!          'normal_uu',    [0.2 0.5],      {};
%!          'normal_uv',    0.3,            {};       % zero mean: the monopole unseen
%!          'modgauss',     [0.2 0.4],      {3};
%!          'stretchedhat', 0.3,            {};
%!          'stretchedhat', [0.2 0.6],      {0.8, 1.5}};
%! randn ('seed', 11);
%! for i = 1:rows (cases)
%!   [name, a, params] = cases{i, :};
%!   if isempty (params)
%!     params = wavelet_defaults (name);
%!   end
%!   P = wav_coefficients (name, a, B, 'params', params);
%!   A = zeros (B, 1);
%!   for s = 1:numel (a)
%!     Ps = P(:, :, s);
%!     A = A + accumarray (l(:) + 1, abs (Ps(:)) .^ 2) * 8 * pi ^ 2 ./ (2 * (0:B-1)' + 1);
%!   end
%!   seen = A > 1e-10 * max (A);
%!   C = complex (randn (B), randn (B));
%!   for F = {real(ylminverse (C)), ylminverse(C)}
%!     F = F{1};
%!     W = wav_cwt (F, name, a, 'params', params);
%!     [G, missing] = wav_icwt (W, name, a, 'params', params);
%!     assert (isreal (G), isreal (F) && ~strcmp (name, 'modgauss'));
%!     assert (size (G), size (F));
%!     assert (isequal (missing, find (~seen)' - 1), sprintf ('%s: missing', name));
%!     f = ylmforward (F);
%!     g = ylmforward (G);
%!     at = seen(l + 1);
%!     err = abs (f - g) / max (abs (f(:)));
%!     bound = 2e-14 * sqrt (max (A) ./ A(l + 1));
%!     assert (all (err(at) <= bound(at)), sprintf ('%s: %g', name, max (err(at) ./ bound(at))));
%!     % The missing degrees are zeros: the synthesis of nothing there.
%!     assert (max ([0; abs(g(~at))]) < 1e-14 * max (abs (f(:))), name);
%!   end
%! end

% The adjoint identity: for random maps F of bandwidth B and random V of
% the transform's shape,
%   sum_(s,g,t,j) w_t (pi/B) (2 pi/Ng) W conj(V) = sum_lm f_lm conj(A_l g_lm),
% W = wav_cwt (F), g the coefficients of wav_icwt (V): wav_icwt is A^-1
% times the adjoint.  This is also what makes wav_icwt (V) the least-squares
% map for V.  Axisymmetric wavelets with several orientations too (the
% adjoint sums over them), real and complex V.  The identity holds for any
% orientation count, resolving or not.
%!test
%! warning ('off', 'sphaera:wav_cwt:inexact');
%! warning ('off', 'sphaera:wav_icwt:unresolved');
%! B = 10; n = 2 * B;
%! theta = ((0:n-1)' + 0.5) * pi / n;
%! j = 1:floor ((n - 1) / 2);
%! w = (2 / n) * (1 - 2 * cos (2 * theta * j) * (1 ./ (4 * j' .^ 2 - 1)));
%! [l, m] = ylm_degree_order ((1:B)' * ones (1, B), ones (B, 1) * (1:B), B);
%! cases = {'hat', [0.3 0.7], 3; 'gaussdiff', 0.4, 1; 'normal_uu', 0.4, 7; ...
%!          'modgauss', [0.3 0.5], 21; 'stretchedhat', 0.4, 23};
%! randn ('seed', 12);
%! for i = 1:rows (cases)
%!   [name, a, Ng] = cases{i, :};
%!   A = wav_frame (name, a, B);
%!   for complex_case = [false true]
%!     C = complex (randn (B), randn (B));
%!     C(A(l + 1) <= 1e-10 * max (A)) = 0;   % the degrees the transform sees
%!     F = ylminverse (C);
%!     V = randn (n, n, Ng, numel (a));
%!     if complex_case
%!       V = complex (V, randn (size (V)));
%!     else
%!       F = real (F);
%!     end
%!     W = wav_cwt (F, name, a, 'orientations', Ng);
%!     G = wav_icwt (V, name, a, 'orientations', Ng);
%!     lhs = sum (sum (sum (sum (W .* conj (V), 4), 3), 2) .* w) * (pi / B) * (2 * pi / Ng);
%!     f = ylmforward (F);
%!     g = ylmforward (G);
%!     rhs = sum (f(:) .* conj (A(l(:) + 1) .* g(:)));
%!     scale = sqrt (sum (A(l(:) + 1) .* abs (f(:)) .^ 2)) * norm (V(:)) * sqrt (pi / B * 2 * pi / Ng * 2 / n);
%!     assert (abs (lhs - rhs) < 1e-12 * scale, sprintf ('%s: %g', name, abs (lhs - rhs) / scale));
%!   end
%! end

% Least squares: the residual of wav_icwt (V) is orthogonal to every
% transform, so moving the map in any direction only adds to it.
%!test
%! warning ('off', 'sphaera:wav_cwt:inexact');
%! B = 8; n = 2 * B;
%! theta = ((0:n-1)' + 0.5) * pi / n;
%! j = 1:floor ((n - 1) / 2);
%! w = (2 / n) * (1 - 2 * cos (2 * theta * j) * (1 ./ (4 * j' .^ 2 - 1)));
%! quad = @(X) sum (sum (sum (sum (abs (X) .^ 2, 4), 3), 2) .* w);
%! randn ('seed', 13);
%! a = [0.3 0.6];
%! V = randn (n, n, 5, 2);
%! G = wav_icwt (V, 'normal_uu', a);
%! best = quad (wav_cwt (G, 'normal_uu', a) - V);
%! for k = 1:4
%!   D = real (ylminverse (randn (B) * 1e-3));
%!   assert (quad (wav_cwt (G + D, 'normal_uu', a) - V) > best);
%! end
%! % Through the complex wavelet, real (F) is the least-squares real map.
%! V = complex (randn (n, n, 15, 1), randn (n, n, 15, 1));   % 15: the orientations that resolve it
%! R = real (wav_icwt (V, 'modgauss', 0.5, 'params', {2}));
%! best = quad (wav_cwt (R, 'modgauss', 0.5, 'params', {2}, 'orientations', 15) - V);
%! for k = 1:4
%!   D = real (ylminverse (randn (B) * 1e-3));
%!   assert (quad (wav_cwt (R + D, 'modgauss', 0.5, 'params', {2}, 'orientations', 15) - V) > best);
%! end

% Stacks give the bits of each map alone; every thread count the same bits.
%!test
%! warning ('off', 'sphaera:wav_cwt:inexact');
%! randn ('seed', 14);
%! for name = {'hat', 'normal_uu', 'modgauss'}
%!   for V = {randn(16, 16, 5, 2, 3), complex(randn(16, 16, 5, 2, 3), randn(16, 16, 5, 2, 3))}
%!     V = V{1};
%!     G = wav_icwt (V, name{1}, [0.4 0.8], 'threads', 1);
%!     assert (size (G), [16 16 3]);
%!     assert (isequal (G, wav_icwt (V, name{1}, [0.4 0.8], 'threads', 3)), name{1});
%!     for k = 1:3
%!       assert (isequal (G(:, :, k), wav_icwt (V(:, :, :, :, k), name{1}, [0.4 0.8])), name{1});
%!     end
%!   end
%! end

% Faults and their identifiers.
%!test
%! cases = {{zeros(16, 16, 1, 3), 'hat', [0.3 0.6]},                    'size',   'W must have K = 2 scales';
%!          {zeros(16, 16, 5), 'normal_uu', 0.4, 'orientations', 3},    'size',   'W must have Ng = 3 orientations';
%!          {ones(3), 'hat', 1, 'grid', 'driscoll_healy'},               'size',   'a ''driscoll_healy'' grid needs an even number of rows; W has 3';
%!          {ones(1, 6), 'hat', 1, 'grid', 'clenshaw_curtis'},           'size',   'a ''clenshaw_curtis'' grid needs at least 2 rows; W has 1';
%!          {zeros(0, 0), 'hat', 1},                                     'size',   'it is a 0 x 0 double';
%!          {zeros(4, 4, 1, 1, 1, 2), 'hat', 1},                         'size',   'it is a 4 x 4 x 1 x 1 x 1 x 2 double';
%!          {single(ones(4)), 'hat', 1},                                 'class',  'it is a 4 x 4 single';
%!          {sparse(ones(4)), 'hat', 1},                                 'class',  'it is a 4 x 4 sparse double';
%!          {{}, 'hat', 1},                                              'class',  'it is a 0 x 0 cell';
%!          {ones(4), 'mexhat', 1},                                      'value',  'name must be one of';
%!          {ones(4), 'hat', -1},                                        'range',  'the scales a';
%!          {ones(4), 'hat', 1, 'orientation', 2},                       'option', 'unknown option';
%!          {ones(4), 'modgauss', 1, 'params', {1, 2}},                  'size',   'option ''params'' must be a cell of 1';
%!          {ones(4), 'hat'},                                            'nargin', 'a is missing'};
%! for i = 1:rows (cases)
%!   try
%!     wav_icwt (cases{i, 1}{:});
%!     error ('no error for case %d', i);
%!   catch err
%!     assert (err.identifier, ['sphaera:wav_icwt:' cases{i, 2}], sprintf ('case %d: %s', i, err.message));
%!     assert (! isempty (strfind (err.message, cases{i, 3})), sprintf ('case %d: %s', i, err.message));
%!   end
%! end
%! try
%!   [F, m, x] = wav_icwt (ones (4), 'hat', 1);
%! catch err
%!   assert (err.identifier, 'sphaera:wav_icwt:nargout');
%! end

% Too few orientations for a directional wavelet: a warning naming the count
% that resolves it.
%!test
%! state = warning ('on', 'sphaera:wav_icwt:unresolved');
%! lastwarn ('');
%! wav_icwt (zeros (16, 16, 2), 'normal_uu', 0.4);
%! [msg, id] = lastwarn ();
%! warning (state);
%! assert (id, 'sphaera:wav_icwt:unresolved');
%! assert (! isempty (regexp (msg, 'W has 2 orientations, .* \(\d+ are needed\)')), msg);
