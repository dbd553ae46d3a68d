% F = wav_icwt (W, name, a)
% [F, missing] = wav_icwt (W, name, a, 'orientations', Ng, 'params', {p1, ...}, 'threads', T)
% [F, missing] = wav_icwt (W, name, a, 'grid', rule, 'phi0', p, ...)
%
% The inverse of the continuous wavelet transform wav_cwt: the map of
% bandwidth B whose transform by the wavelet wav_<name> at the scales a is
% W, or, for a W that is not a transform (noisy, thresholded, filtered
% scale by scale), the map whose transform is nearest to W.
%
% With f_lm the coefficients of F and psi_s,ln those of the wavelet of
% scale a(s) at the north pole (wav_coefficients), the transform has the
% frame operator A_l of wav_frame, diagonal per degree:
%
%   ||W||^2 = sum_(s,g,t,j) w_t (pi / B) (2 pi / Ng) |W(t+1, j+1, g+1, s)|^2 = sum_l A_l sum_m |f_lm|^2,
%   A_l = (8 pi^2 / (2l + 1)) sum_s sum_n |psi_s,ln|^2,
%
% the grid's quadrature of the integral over the rotations (w_t the weights
% of the grid's colatitudes, ylm_grid).  wav_icwt applies the adjoint of
% the transform in that quadrature, for each order n of the wavelet the
% orientation sum (2 pi / Ng) sum_g exp(-i n gamma_g) W(:, :, g, s) analysed
% with spin -n (the exact adjoint of wav_cwt's spin -n synthesis), times
% (-1)^n sqrt(4 pi / (2l + 1)) psi_s,ln, summed over n and s; then it
% divides degree l by A_l and synthesises the map.  This is the dual-frame
% reconstruction: for F = wav_cwt's input of bandwidth B, wav_icwt gives F
% back to rounding at every degree the scales see; for any other W it is
% the least-squares map, the F of bandwidth B that minimises ||wav_cwt (F)
% - W|| in the quadrature above (over the degrees the scales see).
%
% Degrees with A_l <= 1e-10 max (A) are not seen by the transform (the
% monopole of a zero-mean wavelet, degrees no scale reaches): they come
% back as zero and are listed in `missing`.
%
% Arguments:
%   W      the transform as wav_cwt gives it: 2B x 2B x Ng x numel(a), or
%          2B x 2B x Ng x numel(a) x M for a stack of M maps (each
%          inverted as it is alone); real or complex; B at most 4096.  On
%          another grid ('grid', 'phi0') nlat x nlon x Ng x numel(a) (x M),
%          B the grid's largest exact bandwidth, as wav_cwt takes it.
%   name   the wavelet, as for wav_cwt.
%   a      the scales W was made with, in the same order.
% Options (names in any case):
%   'orientations', Ng   checked against the 3rd dimension of W, which
%          gives the orientation count (the angles gamma_g = 2 pi g / Ng of
%          wav_cwt).  The inverse is exact when Ng >= 2N - 1 for the
%          wavelet's orders |n| < N (wav_cwt's default); with fewer
%          orientations orders fold together, F is not the exact inverse,
%          and wav_icwt warns with 'sphaera:wav_icwt:unresolved'.
%   'params', {p1, ...}   the module's extra parameters, those W was made
%          with (default: those of wav_<name> ([])).
%   'grid', rule and 'phi0', p   the grid W was made on, as wav_cwt takes
%          them (default 'fejer1' and 0): the quadrature above takes that
%          grid's weights w_t and 2 pi / nlon for 2 pi / 2B, and F comes
%          back on the same grid.
%   'threads', T   worker threads (default: the CPUs the process may use);
%          F is the same, bit for bit, for every T.
%
% Results:
%   F       nlat x nlon, 2B x 2B on the default grid (x M for a stack):
%           real when W and the wavelet
%           are real, complex otherwise.  For a real map through the
%           complex wavelet 'modgauss', real (F) is the least-squares real
%           map (the frame operator is real and per degree).
%   missing 1 x k: the degrees l given as zero, increasing.
%
% Accuracy: the round trip wav_icwt (wav_cwt (F, ...), ...) returns the
% coefficients of F to about 2e-15 sqrt (max (A) / A_l) of the largest
% coefficient at every degree l not missing: 1e-14 where A_l >= 1e-4 max (A),
% and no worse than about 1e-10 at the degrees just above the threshold,
% where the division by a small A_l magnifies the rounding of W.
%
% Memory and time: besides W and F, at most about
% (32 + 16 K) B^2 + (16 + 16 [Ng > 1]) nlat nlon bytes for K = numel (a)
% scales, (96 + 16 K + 64 [Ng > 1]) B^2 on the default grid: the wavelet's
% coefficients, one scale's orientation sum and spin analysis, and the
% coefficients of F; a call that would exceed the memory available is
% refused before it starts.  Per scale, one orientation sum
% and one spin analysis per order n of the wavelet (one for the
% axisymmetric wavelets, N for a real W and a real wavelet, 2N - 1
% otherwise): about the cost of wav_cwt.  Ctrl-C stops the call (identifier
% sphaera:wav_icwt:interrupted).
%
% Errors: a wrong argument count; W not a nonempty full double array of the
% shape above; a 4th dimension of W other than numel (a), or a 3rd other
% than the option 'orientations'; the faults of wav_cwt's name, scales and
% options; working memory that cannot be had.  Each has an identifier
% sphaera:wav_icwt:<fault> (see ylm_analysis for the faults).
%
% Example: a map filtered scale by scale, and back.
%   B = 32;
%   F = real (ylminverse (randn (B) .* exp (-(0:B-1) / 8)));
%   a = 2 .^ -(0:0.5:5);
%   W = wav_cwt (F, 'hat', a);
%   [G, missing] = wav_icwt (W, 'hat', a);      % G equals F to rounding
%   W(:, :, :, end-2:end) = 0;                   % drop the three finest scales
%   H = wav_icwt (W, 'hat', a);                  % the map nearest to that
%
% See also: wav_frame, wav_cwt, wav_coefficients.

%!shared B, F, Z
%! warning ('off', 'sphaera:wav_cwt:inexact');
%! B = 8;
%! randn ('seed', 5);
%! C = complex (randn (B), randn (B));
%! F = real (ylminverse (C));
%! Z = ylminverse (C);
%!test
%! W = wav_cwt (F, 'hat', [0.3 0.6]);
%! [G, missing] = wav_icwt (W, 'hat', [0.3 0.6]);
%! assert (isreal (G));
%! assert (G, F, 1e-12 * max (abs (F(:))));
%! assert (size (missing), [1 0]);
%!test
%! % A directional complex wavelet on a complex map.
%! W = wav_cwt (Z, 'modgauss', 0.4, 'params', {2});
%! G = wav_icwt (W, 'modgauss', 0.4, 'params', {2});
%! assert (G, Z, 1e-12 * max (abs (Z(:))));
%!test
%! % A zero-mean wavelet cannot see the monopole.
%! [G, missing] = wav_icwt (wav_cwt (F, 'normal_uv', 0.5), 'normal_uv', 0.5);
%! assert (missing(1), 0);
%!warning <do not resolve> wav_icwt (zeros (16, 16, 2), 'normal_uu', 0.4);
%!error <W must have K = 2 scales> wav_icwt (zeros (16, 16, 1, 3), 'hat', [0.3 0.6])
%!error <W must have Ng = 3 orientations> wav_icwt (zeros (16, 16, 5), 'normal_uu', 0.4, 'orientations', 3)
%!error <W must be an nlat x nlon x Ng x K double array .*; it is a 3 x 3 x 2 x 1 x 2 x 2 double> wav_icwt (ones (3, 3, 2, 1, 2, 2), 'hat', 1)
%!test
%! % On the 1 degree cell-centred grid: the map back on its own grid.
%! warning ('off', 'sphaera:wav_cwt:inexact');
%! [theta, phi] = ylm_grid (90, 'size', [180 360], 'phi0', pi/360);
%! G = 2 + sin (theta) .* cos (phi) + cos (theta).^3 * ones (size (phi));
%! W = wav_cwt (G, 'hat', [0.3 0.6], 'phi0', pi/360);
%! [H, missing] = wav_icwt (W, 'hat', [0.3 0.6], 'phi0', pi/360);
%! % Degrees beyond the scales' reach are missing, none of them the
%! % map's (its degrees are 0 to 3); its mean 2 comes back where degree 0
%! % is seen.
%! assert (all (missing > 3 | missing == 0));
%! assert (H, G - 2 * any (missing == 0), 1e-10);
%!error <W must be .*; it is a 4 x 4 single> wav_icwt (single (ones (4)), 'hat', 1)
