% wav_cwt, wav_coefficients and ylm_rotate against the wavelet modules
% themselves: the transform against a direct quadrature of its definition,
% rotated north-pole coefficients against the analysis of the module's
% wavelet at that centre and angle, and the shifts and symmetries W must
% have.

% Every wavelet, a real and a complex map of bandwidth 8, three angles: W
% against the integral of the definition, summed on a grid of bandwidth 64
% where the map (synthesised there from the same coefficients) times the
% module's wavelet is integrated exactly to rounding.
%!test
%! warning ('off', 'sphaera:wav_cwt:inexact');
%! B = 8; B2 = 64; Ng = 3; a = 0.3;
%! randn ('seed', 7);
%! C = complex (randn (B), randn (B));
%! Cr = ylmforward (real (ylminverse (C)));
%! cases = {'hat', {}; 'normal', {1}; 'gaussdiff', {}; 'normal_uu', {}; ...
%!          'normal_uv', {}; 'modgauss', {2}; 'stretchedhat', {0.9, 2}};
%! for coefficients = {C, Cr}
%!   K = coefficients{1};
%!   F = band_limited_samples (K);
%!   G = band_limited_samples (padded_coefficients (K, B2));
%!   for i = 1:rows (cases)
%!     name = cases{i, 1};
%!     params = cases{i, 2};
%!     if isempty (params)
%!       params = wavelet_defaults (name);
%!     end
%!     W = wav_cwt (F, name, a, 'orientations', Ng, 'params', params);
%!     R = cwt_direct_quadrature (G, name, a, params, B, Ng);
%!     assert (size (W), [2*B, 2*B, Ng]);
%!     assert (isreal (W), isreal (F) && ~strcmp (name, 'modgauss'));
%!     err = max (abs (W(:) - R(:))) / max (abs (R(:)));
%!     assert (err < 1e-12, sprintf ('%s: %g', name, err));
%!   end
%! end

% The north-pole coefficients rotated to a centre and angle are the
% coefficients of the module's wavelet there (B = 48 holds these wavelets
% to about 1e-14 of their norm).
%!test
%! B = 48;
%! [theta, phi] = ylm_grid (B);
%! X = sin (theta) * cos (phi); Y = sin (theta) * sin (phi); Z = cos (theta) * ones (size (phi));
%! placements = [0.7 2.1 0; 2.9 0.4 1.2; 1.6 -2.5 -0.8];   % theta0, phi0, gamma
%! for name = {'hat', 'normal_uu', 'stretchedhat'}
%!   P = wav_coefficients (name{1}, 0.3, B);
%!   params = wavelet_defaults (name{1});
%!   for k = 1:rows (placements)
%!     t0 = placements(k, 1); p0 = placements(k, 2); g = placements(k, 3);
%!     psi = feval (['wav_' name{1}], X, Y, Z, sin (t0) * cos (p0), sin (t0) * sin (p0), cos (t0), ...
%!                  0.3, g, params{:});
%!     expected = ylmforward (psi);
%!     got = ylm_rotate (P, p0, t0, g);
%!     assert (max (abs (got(:) - expected(:))) < 1e-11 * max (abs (expected(:))), name{1});
%!   end
%! end

% Turning the map by one longitude step turns W by one column, at every
% angle, scale and wavelet; the axisymmetric ones repeat over the angles.
%!test
%! warning ('off', 'sphaera:wav_cwt:inexact');
%! B = 8;
%! randn ('seed', 2);
%! F = real (ylminverse (randn (B) + 1i * randn (B)));
%! for name = {'hat', 'normal_uv', 'modgauss'}
%!   W = wav_cwt (F, name{1}, [0.4 0.8], 'orientations', 3);
%!   V = wav_cwt (circshift (F, 1, 2), name{1}, [0.4 0.8], 'orientations', 3);
%!   assert (V, circshift (W, 1, 2), 1e-12 * max (abs (W(:))));
%! end
%! W = wav_cwt (F, 'gaussdiff', 0.5, 'orientations', 4);
%! assert (W(:, :, 4), W(:, :, 1));

% The same bits for every thread count and on every repeated call, for a
% real and a complex map (the directional route and the product both).
%!test
%! warning ('off', 'sphaera:wav_cwt:inexact');
%! randn ('seed', 4);
%! F = real (ylminverse (randn (12) + 1i * randn (12)));
%! G = ylminverse (randn (12) + 1i * randn (12));
%! for name = {'normal_uu', 'modgauss', 'hat'}
%!   for M = {F, G}
%!     W = wav_cwt (M{1}, name{1}, [0.4 0.7], 'threads', 1);
%!     assert (isequal (wav_cwt (M{1}, name{1}, [0.4 0.7], 'threads', 3), W));
%!     assert (isequal (wav_cwt (M{1}, name{1}, [0.4 0.7], 'threads', 1), W));
%!     assert (isequal (wav_cwt (M{1}, name{1}, [0.4 0.7], 'threads', 8), W));
%!   end
%! end

% The default orientation count: 1 for an axisymmetric wavelet, odd and
% more than 1 for a directional one.
%!test
%! warning ('off', 'sphaera:wav_cwt:inexact');
%! F = real (ylminverse (randn (6)));
%! assert (size (wav_cwt (F, 'normal', 0.5), 3), 1);
%! Ng = size (wav_cwt (F, 'normal_uu', 0.5), 3);
%! assert (Ng > 1 && mod (Ng, 2) == 1);

% A scale too small for B is reported, with the smallest power-of-two
% multiple of B whose lost fraction (wav_coefficients) is within 1e-10.
%!test
%! warning ('on', 'sphaera:wav_cwt:inexact');
%! lastwarn ('');
%! W = wav_cwt (zeros (16), 'hat', 0.3);
%! [msg, id] = lastwarn ();
%! assert (id, 'sphaera:wav_cwt:inexact');
%! suggested = sscanf (msg(strfind (msg, '; B = ') + 6:end), '%d');
%! [~, lost] = wav_coefficients ('hat', 0.3, suggested);
%! [~, lost_half] = wav_coefficients ('hat', 0.3, suggested / 2);
%! assert (lost <= 1e-10 && lost_half > 1e-10);
%! lastwarn ('');
%! W = wav_cwt (zeros (2 * suggested), 'hat', 0.3);
%! assert (lastwarn (), '');

% Bad input: a clear error, and the session goes on.
%!error <name must be one of 'hat', .*; it is 'Hat'> wav_cwt (zeros (8), 'Hat', 1)
%!error <name must be one of 'hat', .*; it is a 1 x 1 double> wav_cwt (zeros (8), 3, 1)
%!error <the scales a must be a nonempty real vector of finite values above 0; it is -1> wav_cwt (zeros (8), 'hat', -1)
%!error <the scales a must be .*; it is Inf> wav_cwt (zeros (8), 'hat', Inf)
%!error <the scales a must be .*; it is NaN> wav_cwt (zeros (8), 'hat', NaN)
%!error <the scales a must be a nonempty real vector .*; it is a 0 x 0 double> wav_cwt (zeros (8), 'hat', [])
%!error <the scales a must be a nonempty real vector .*; it is a 2 x 2 double> wav_cwt (zeros (8), 'hat', ones (2))
%!error <option 'orientations' must be a positive integer .*; it is 0> wav_cwt (zeros (8), 'hat', 1, 'orientations', 0)
%!error <option 'orientations' must be a positive integer .*; it is -2> wav_cwt (zeros (8), 'hat', 1, 'orientations', -2)
%!error <option 'params' must be a cell of 2 finite real scalars for wav_stretchedhat .*; it is a 1 x 1 cell> wav_cwt (zeros (8), 'stretchedhat', 1, 'params', {0.5})
%!error <option 'params' must be a cell of 0 finite real scalars for wav_hat .*; it is a 1 x 1 cell> wav_cwt (zeros (8), 'hat', 1, 'params', {1})
%!error <option 'params' must be a cell array; it is a 1 x 1 double> wav_cwt (zeros (8), 'normal', 1, 'params', 1)
%!error <unknown option 'orientation' .argument 4.; the options are> wav_cwt (zeros (8), 'hat', 1, 'orientation', 2)
%!error <a 'driscoll_healy' grid needs an even number of rows; F has 7> wav_cwt (zeros (7), 'hat', 1, 'grid', 'driscoll_healy')
%!error <a 'clenshaw_curtis' grid needs at least 2 rows; F has 1> wav_cwt (zeros (1, 6), 'hat', 1, 'grid', 'clenshaw_curtis')
%!error <F must be an nlat x nlon double .*; it is an 8 x 8 single> wav_cwt (single (zeros (8)), 'hat', 1)
%!error <F must be an nlat x nlon double .*; it is an 8 x 8 sparse double> wav_cwt (sparse (zeros (8)), 'hat', 1)
%!error <F must be an nlat x nlon double .*; it is an 8 x 8 x 2 x 2 double> wav_cwt (zeros (8, 8, 2, 2), 'hat', 1)
%!error <F's grid must have a largest exact bandwidth of at most 4096; the 4097 x 8193 'gauss' grid's is 4097> wav_cwt (zeros (4097, 8193), 'hat', 1, 'grid', 'gauss')
%!error <a is missing .argument 3.; usage: W = wav_cwt> wav_cwt (zeros (8), 'hat')
%!error <option 'threads' .argument 4. needs a value after it> wav_cwt (zeros (8), 'hat', 1, 'threads')
%!error <option 'threads' is given twice .arguments 4 and 6.> wav_cwt (zeros (8), 'hat', 1, 'threads', 1, 'threads', 2)
%!error <memory> wav_cwt (zeros (64), 'hat', 1, 'orientations', 1e6)
%!test
%! assert (size (wav_cwt (zeros (8), 'hat', 1)), [8, 8]);

% Small scales on a map of bandwidth 16: W against the definition summed on
% a quadrature about each centre that resolves the wavelet, at scales whose
% wavelet no degree below 16 holds.
%!test
%! warning ('off', 'sphaera:wav_cwt:inexact');
%! B = 16;
%! randn ('seed', 11);
%! C = ylmforward (real (ylminverse (complex (randn (B), randn (B)))));
%! F = real (ylminverse (C));
%! samples = [1 1; 16 3; 23 30];   % (t + 1, j + 1) on the grid
%! for a = [0.02 0.01 0.005]
%!   W = wav_cwt (F, 'hat', a);
%!   for k = 1:rows (samples)
%!     t = samples(k, 1) - 1; j = samples(k, 2) - 1;
%!     [expected(k), scale(k)] = cwt_local_quadrature (C, 'hat', a, {}, (2*t + 1) * pi / (4*B), ...
%!                                                     2*pi*j / (2*B), 0, 2*B);
%!     got(k) = W(t + 1, j + 1);
%!   end
%!   assert (got, real (expected), max (1e-11 * max (abs (expected)), 64 * eps * max (scale)));
%! end
%!test
%! % The same for a directional wavelet, at an angle.
%! warning ('off', 'sphaera:wav_cwt:inexact');
%! B = 8;
%! randn ('seed', 12);
%! C = complex (randn (B), randn (B));
%! F = ylminverse (C);
%! W = wav_cwt (F, 'modgauss', 0.05, 'orientations', 3);
%! for k = 1:3
%!   t = [0 5 12](k); j = [3 7 0](k); g = k - 1;
%!   [expected(k), scale(k)] = cwt_local_quadrature (C, 'modgauss', 0.05, {6}, (2*t + 1) * pi / (4*B), ...
%!                                                   2*pi*j / (2*B), 2*pi*g / 3, 128);
%!   got(k) = W(t + 1, j + 1, g + 1);
%! end
%! assert (got, expected, max (1e-11 * max (abs (expected)), 64 * eps * max (scale)));

% The warning names the bandwidth that would hold the wavelet, and nothing
% else; a default orientation count beyond the budget asks for Ng.
%!test
%! F = real (ylminverse (randn (16) + 1i * randn (16)));
%! for a = [0.02 5 1e-4]
%!   lastwarn ('');
%!   wav_cwt (F, 'hat', a);
%!   [message, id] = lastwarn ();
%!   assert (id, 'sphaera:wav_cwt:inexact');
%!   [~, ~, ~, ~, tokens] = regexp (message, "lies at degrees 16 and above; (B = (\\d+) would hold it|a bandwidth above (\\d+) would hold it)$");
%!   assert (numel (tokens), 1, message);
%!   assert (isempty (strfind (message, 'scale would')), message);
%! end
%! % B = enough holds the wavelet: at most 1e-10 of its norm beyond it.
%! lastwarn ('');
%! wav_cwt (F, 'hat', 5);
%! enough = str2double (regexp (lastwarn (), 'B = (\d+) would', 'tokens'){1}{1});
%! [~, lost] = wav_coefficients ('hat', 5, enough);
%! assert (lost <= 1e-10);
%! [~, lost] = wav_coefficients ('hat', 5, enough - 1);
%! assert (lost > 1e-10);
%!error <beyond the budget of 63: give 'orientations'> wav_cwt (randn (128), 'modgauss', 0.3)
%!error <wav_stretchedhat is not finite for 'e' = 1.5> wav_cwt (randn (8), 'stretchedhat', 1, 'params', {1.5, 2})
%!error <at scale 1e-100 the values of wav_hat are not finite> wav_cwt (randn (8), 'hat', 1e-100)
