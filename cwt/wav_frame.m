% A = wav_frame (name, a, B)
% [A, lo, hi] = wav_frame (name, a, B, 'orientations', Ng, 'params', {p1, ...}, 'threads', T)
%
% The frame operator of the wavelet transform wav_cwt (F, name, a) of maps
% of bandwidth B, per degree, and its frame bounds: how much of each degree
% of a map the scales a see, so that scales can be chosen to cover the
% degrees a reconstruction (wav_icwt) needs.
%
% The transform is diagonal in harmonic space: with f_lm the coefficients
% of F (ylmforward) and psi_s,ln those of the wavelet of scale a(s) at the
% north pole (wav_coefficients),
%
%   A_l = (8 pi^2 / (2l + 1)) sum_s sum_n |psi_s,ln|^2,
%
%   sum_(s,g,t,j) w_t (pi / B) (2 pi / Ng) |W(t+1, j+1, g+1, s)|^2 = sum_l A_l sum_m |f_lm|^2
%
% for W = wav_cwt (F, name, a, 'orientations', Ng) and every map F of
% bandwidth B.  The left side is the grid's quadrature of the integral of
% |W|^2 over the rotations (dphi sin(theta) dtheta dgamma, total 8 pi^2):
% w_t are the weights of the grid's colatitudes for sin(theta) dtheta
% (the third result of ylm_grid (B), summing to 2), pi / B the longitude
% step, 2 pi / Ng the orientation step, summed over the scales s too.  The
% sum over n runs over the orders |n| < N of the wavelet (N = 1 for the
% axisymmetric wavelets, see wav_cwt); the identity holds when Ng >= 2N - 1,
% as the default Ng of wav_cwt is (a smaller Ng folds the orders n and
% n + Ng together and the frame operator is then no longer diagonal:
% wav_frame warns with 'sphaera:wav_frame:unresolved' and A stays that of
% a resolving Ng).
%
% Arguments and options: as for wav_cwt, with B the bandwidth, a positive
% integer at most 2048.
%
% Results:
%   A      B x 1: A(l+1) = A_l, for the degrees l = 0 .. B-1.
%   lo, hi the frame bounds over the degrees the scales cover: the least
%          and the largest A_l among the degrees with A_l > 1e-10 max (A),
%          so that lo ||F||^2 <= ||W||^2 <= hi ||F||^2 for the maps made of
%          those degrees (||W|| in the quadrature above).  The other
%          degrees (the monopole of a zero-mean wavelet, degrees no scale
%          reaches) are those wav_icwt gives back as zero and lists as
%          missing.  hi / lo is how much the reconstruction can amplify
%          noise at one degree relative to another.
%
% Memory and time: those of the wavelet's coefficients at each scale
% (wav_coefficients); no map is transformed.
%
% Errors: as for wav_coefficients, under sphaera:wav_frame:<fault>.
%
% Example: choosing scales that cover the degrees 1 .. B-1.  Dyadic scales
% leave gaps between them at this bandwidth; half-octave steps from 1 down
% to 1/32 see every degree from 1 to 31 to within a factor of about 200.
%   B = 32;
%   a = 2 .^ -(0:0.5:5);
%   [A, lo, hi] = wav_frame ('hat', a, B);
%   semilogy (0:B-1, A); xlabel ('degree l'); ylabel ('A_l');
%   printf ('degrees 1 .. %d: A_l from %.3g to %.3g\n', B - 1, min (A(2:B)), max (A(2:B)));
%   [A7, lo7, hi7] = wav_frame ('hat', a(1:7), B);   % down to 1/8 only
%   printf ('without the three smallest scales: hi / lo = %.3g\n', hi7 / lo7);
%
% See also: wav_icwt, wav_cwt, wav_coefficients.

%!test
%! % A_l by its definition, from the coefficients of wav_coefficients.
%! B = 12;
%! [l, m] = ylm_degree_order ((1:B)' * ones (1, B), ones (B, 1) * (1:B), B);
%! for c = {'hat', [0.3 0.7]; 'normal_uu', 0.4; 'modgauss', [0.2 0.5]; 'gaussdiff', 0.5}'
%!   P = wav_coefficients (c{1}, c{2}, B);
%!   expected = zeros (B, 1);
%!   for s = 1:numel (c{2})
%!     Ps = P(:, :, s);
%!     expected = expected + accumarray (l(:) + 1, abs (Ps(:)) .^ 2) * 8 * pi ^ 2 ./ (2 * (0:B-1)' + 1);
%!   end
%!   [A, lo, hi] = wav_frame (c{1}, c{2}, B);
%!   assert (size (A), [B 1]);
%!   assert (A, expected, 1e-12 * max (expected));
%!   covered = A > 1e-10 * max (A);
%!   assert ([lo hi], [min(A(covered)) max(A(covered))]);
%! end
%!test
%! % The frame identity in the grid's quadrature, Fejer's first rule.
%! B = 10; n = 2 * B;
%! theta = ((0:n-1)' + 0.5) * pi / n;
%! w = (2 / n) * (1 - 2 * cos (2 * theta * (1:floor ((n-1)/2))) * (1 ./ (4 * (1:floor ((n-1)/2))' .^ 2 - 1)));
%! randn ('seed', 2);
%! C = complex (randn (B), randn (B));
%! F = ylminverse (C);
%! f = ylmforward (F);
%! [l, m] = ylm_degree_order ((1:B)' * ones (1, B), ones (B, 1) * (1:B), B);
%! power = accumarray (l(:) + 1, abs (f(:)) .^ 2);
%! warning ('off', 'sphaera:wav_cwt:inexact', 'local');
%! for c = {'hat', [0.4 0.8]; 'stretchedhat', 0.5}'
%!   W = wav_cwt (F, c{1}, c{2});
%!   Ng = size (W, 3);
%!   lhs = sum (sum (sum (sum (abs (W) .^ 2, 4), 3), 2) .* w) * (pi / B) * (2 * pi / Ng);
%!   assert (lhs, sum (wav_frame (c{1}, c{2}, B) .* power), 1e-12 * lhs);
%! end
%!warning <do not resolve> wav_frame ('normal_uu', 0.4, 8, 'orientations', 2);
%!error <name must be one of> wav_frame ('mexhat', 1, 8)
%!error <B must be a positive integer at most 2048; it is 0> wav_frame ('hat', 1, 0)
%!error <gives 3 results> [a, b, c, d] = wav_frame ('hat', 1, 8)
