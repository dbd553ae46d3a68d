% W = wav_cwt (F, name, a)
% W = wav_cwt (F, name, a, 'orientations', Ng, 'params', {p1, ...}, 'threads', T)
% W = wav_cwt (F, name, a, 'grid', rule, 'phi0', p, ...)
%
% The continuous wavelet transform of a map on the sphere: the correlation
% of the map with the wavelet centred at every sample point, turned by every
% orientation, at every scale,
%
%   W(t+1, j+1, g+1, s) = integral over the sphere of F(w) conj(psi(w))
%
% where psi is the wavelet wav_<name> of scale a(s), centred at sample
% (t, j) of the map's grid (by default the 2B x 2B one: colatitude
% (2t+1) pi/(4B), longitude 2 pi j/(2B); with 'grid' and 'phi0' the rule's
% colatitude theta_t and longitude phi0 + 2 pi j/nlon, see ylm_grid) and
% turned by gamma_g = 2 pi g / Ng about its centre: exactly the values the
% module wav_<name> gives for that centre, scale, angle and parameters.  In
% the terms of ylm_rotate, psi is the north-pole wavelet rotated by
% (phi_j, theta_t, gamma_g).
%
% Arguments:
%   F      the map, real or complex, nlat x nlon on a grid of the rule
%          'grid' (rows: colatitudes, columns: longitudes), by default the
%          2B x 2B grid of ylmforward; or an nlat x nlon x M stack of M maps,
%          each transformed as it is alone (the same bits; a complex stack
%          is complex in every map).  The bandwidth B of the transform is
%          the grid's largest exact bandwidth (ylm_grid), at most 4096: B
%          for the 2B x 2B grid, 90 for the 180 x 360 one.
%   name   'hat', 'normal', 'gaussdiff' (axisymmetric), 'normal_uu',
%          'normal_uv', 'modgauss' or 'stretchedhat' (directional): the
%          module wav_<name>.
%   a      a vector of positive scales.
% Options:
%   'orientations', Ng   the number of angles gamma_g, a positive integer.
%          For the axisymmetric wavelets W does not depend on gamma and the
%          default is 1 (a larger Ng repeats the same values).  For the
%          directional ones the default is 2N - 1, the smallest odd count
%          that resolves the wavelet's azimuthal band: N - 1 is the largest
%          order |n| at which some coefficient of the north-pole wavelet (of
%          any scale given) reaches 1e-14 of its largest one, so that W at
%          any other angle follows from these Ng by trigonometric
%          interpolation (wav_coefficients gives this count as its third
%          result).  The default is bounded by a budget of 63 orientations:
%          a wavelet whose band asks for more (modgauss and stretchedhat at
%          B = 64 and above, for one) is an error asking for Ng
%          (sphaera:wav_cwt:value).  Any other Ng gives W exactly at its own
%          angles.
%   'params', {p1, ...}   the module's extra parameters in its order
%          (default: those listed by wav_<name> ([]), e.g. {6} for
%          'modgauss' and {0.99, 2} for 'stretchedhat').
%   'threads', T   worker threads (default: the CPUs the process may use);
%          W is the same, bit for bit, for every T.
%   'grid', rule   the rule of F's rows, as ylm_analysis reads them:
%          'fejer1' (default), 'clenshaw_curtis' (both poles as rows),
%          'gauss' or 'driscoll_healy' (the north pole first).  F's
%          coefficients of degree < B come from the grid's quadrature, and
%          W is synthesised on the same grid: its centres are F's samples.
%          At a pole row the rotation (phi_j, 0, gamma_g) turns a
%          directional wavelet by phi_j + gamma_g about the pole.
%   'phi0', p   the longitude of F's first column (default 0), a finite
%          real scalar: pi/360 for the 1 degree cell-centred grid.
%   Option names may be written in any case.
%
% Result:
%   W      nlat x nlon x Ng x numel(a) (2B x 2B x Ng x numel(a) on the
%          default grid), for a stack nlat x nlon x Ng x numel(a) x M
%          (W(:, :, :, :, m) of the map F(:, :, m)); real when F and the
%          wavelet are real (every wavelet but 'modgauss').
%
% Accuracy: for a map of bandwidth B (one that ylmforward and ylminverse
% reproduce), W equals the integral of the definition to rounding, about
% 1e-14 relative, at every scale: W sees the wavelet only through its
% degrees below B, and those come from a quadrature that resolves the
% wavelet at its scale (wav_coefficients).  When the wavelet has more than
% 1e-10 of its L2 norm at degrees B and above, wav_cwt warns with the
% identifier 'sphaera:wav_cwt:inexact' and names the bandwidth that would
% hold the wavelet: a map with degrees at and above B would need it.
%
% Algorithm: the map is analysed once.  An axisymmetric wavelet is a
% product in harmonic space, W_lm = sqrt(4 pi/(2l+1)) f_lm conj(psi_l0),
% then one synthesis per scale.  A directional one is, for each azimuthal
% order n of the wavelet (|n| < N), one spin-weighted synthesis (spin -n,
% see ylm_synthesis) of (-1)^n sqrt(4 pi/(2l+1)) f_lm conj(psi_ln), summed
% over n with the factors exp(i n gamma) of the orientations: 2N-1 spin
% syntheses per scale, N for a real map and a real wavelet.  The
% wavelet's coefficients come from a quadrature that resolves it at its
% scale (wav_coefficients).
%
% Memory: W, 8 nlat nlon Ng numel(a) bytes per map (twice that when
% complex), and as much again for the copy Octave takes it over by, plus
% about 160 B^2 + 32 nlat nlon bytes while a scale runs, plus the
% coefficient stage of wav_coefficients: on the default grid with B = 512,
% 'hat' at two scales takes about 50 MB, 'normal_uu' at one scale with
% Ng = 4 about 110 MB.  A call the process cannot have the memory for is
% refused (sphaera:wav_cwt:memory) before it starts.  Ctrl-C stops it at
% any stage (sphaera:wav_cwt:interrupted).
%
% Errors: a wrong argument count; F not a nonempty full double matrix (or
% stack); rows the rule cannot take (clenshaw_curtis 1, driscoll_healy an
% odd count); an unknown rule, a phi0 not a finite real scalar; a grid whose
% largest exact bandwidth is beyond 4096; an unknown wavelet name; scales not
% positive and finite; an unknown or repeated option; Ng or T not a positive
% integer; 'params' not a cell of the module's count of real finite scalars;
% parameters for which the wavelet is not finite (naming the parameter) or
% scales at which its values are not finite or underflow (naming the
% scale); a default orientation count beyond the budget; a result beyond
% memory.  Each has an identifier sphaera:wav_cwt:<fault>
% (see ylm_analysis for the faults).
%
% Example: a Mexican hat transform at three scales and a directional one.
%   B = 32;
%   [theta, phi] = ylm_grid (B);
%   F = real (ylminverse (randn (B) .* exp (-(0:B-1) / 8)));
%   W = wav_cwt (F, 'hat', [0.1 0.2 0.4]);          % 64 x 64 x 1 x 3
%   V = wav_cwt (F, 'normal_uu', 0.2, 'orientations', 4);
%   imagesc (V(:, :, 2)); axis image               % gamma = pi/2
%
% Example: a map on the 1 degree cell-centred grid, transformed there.
%   [theta, phi] = ylm_grid (90, 'size', [180 360], 'phi0', pi/360);
%   G = sin (theta) .* cos (phi) + cos (theta).^3 * ones (size (phi));
%   W = wav_cwt (G, 'hat', 0.2, 'phi0', pi/360);      % 180 x 360
%
% See also: wav_coefficients, ylm_rotate, ylmforward, wav_hat.

%!shared B, F
%! warning ('off', 'sphaera:wav_cwt:inexact');
%! B = 8;
%! randn ('seed', 1);
%! F = real (ylminverse (randn (B)));
%!test
%! W = wav_cwt (F, 'hat', [0.5 1]);
%! assert (size (W), [2*B, 2*B, 1, 2]);
%! assert (isreal (W));
%!test
%! % The same angle twice gives the same values.
%! W = wav_cwt (F, 'normal_uu', 0.5, 'orientations', 4);
%! V = wav_cwt (F, 'normal_uu', 0.5, 'orientations', 2);
%! assert (V(:, :, 2), W(:, :, 3), 1e-12 * max (abs (W(:))));
%!test
%! W = wav_cwt (F, 'modgauss', 0.5, 'orientations', 3, 'params', {2});
%! assert (iscomplex (W));
%! assert (size (W), [2*B, 2*B, 3]);
%!test
%! % A stack: each map gives the bits it gives alone, real and complex,
%! % axisymmetric and directional.
%! warning ('off', 'sphaera:wav_cwt:inexact');
%! randn ('seed', 3);
%! R = randn (8, 8, 3);
%! Z = complex (randn (8, 8, 3), randn (8, 8, 3));
%! for maps = {R, Z}
%!   for name = {'hat', 'normal_uu'}
%!     W = wav_cwt (maps{1}, name{1}, [0.6 1.2], 'orientations', 2);
%!     assert (size (W), [8 8 2 2 3]);
%!     for m = 1:3
%!       assert (isequal (W(:, :, :, :, m), wav_cwt (maps{1}(:, :, m), name{1}, [0.6 1.2], 'orientations', 2)));
%!     end
%!   end
%! end
%!error <name must be one of 'hat', .*; it is 'mexhat'> wav_cwt (F, 'mexhat', 1)
%!error <the scales a must be a nonempty real vector of finite values above 0; element 2 is 0> wav_cwt (F, 'hat', [1 0])
%!error <option 'orientations' must be a positive integer at most 1000000; it is 2.5> wav_cwt (F, 'hat', 1, 'orientations', 2.5)
%!error <option 'params' must be a cell of 2 finite real scalars for wav_gaussdiff> wav_cwt (F, 'gaussdiff', 1, 'params', {1})
%!error <F must be an nlat x nlon double matrix .*; it is a 3 x 3 x 2 x 2 double> wav_cwt (ones (3, 3, 2, 2), 'hat', 1)
%!test
%! % The second example: W on the map's own grid.
%! warning ('off', 'sphaera:wav_cwt:inexact');
%! [theta, phi] = ylm_grid (90, 'size', [180 360], 'phi0', pi/360);
%! G = sin (theta) .* cos (phi) + cos (theta).^3 * ones (size (phi));
%! W = wav_cwt (G, 'hat', 0.2, 'phi0', pi/360);
%! assert (size (W), [180 360]);
%! assert (isreal (W));
