% [P, lost] = wav_coefficients (name, a, B)
% [P, lost] = wav_coefficients (name, a, B, 'params', {p1, ...}, 'threads', T)
%
% The spherical harmonic coefficients of a wavelet centred at the north pole,
% with angle 0, and the part of it a bandwidth B cannot hold.
%
% The wavelet is the module wav_<name> of scale a at the centre (0, 0, 1)
% with angle 0 and the given extra parameters.  It is sampled on the grid of
% bandwidth max(2B, 64), analysed there, and its coefficients of the degrees
% below B are returned in the B x B packed layout of ylmforward.  A wavelet is
% not band-limited: its values fall off towards the antipode, and the
% coefficients of every degree are nonzero.
%
% Arguments:
%   name   'hat', 'normal', 'normal_uu', 'normal_uv', 'gaussdiff', 'modgauss'
%          or 'stretchedhat'.
%   a      a vector of positive scales.
%   B      the bandwidth, a positive integer (at most 8192).
%   'params', {p1, ...}   the module's extra parameters (default: those of
%          wav_<name> ([])).
%   'threads', T   worker threads (default: the CPUs the process may use).
%
% Results:
%   P      B x B x numel(a), complex: P(:, :, s) for scale a(s).  For the
%          axisymmetric wavelets only the order 0 is nonzero (up to
%          rounding).
%   lost   1 x numel(a): the fraction of the wavelet's L2 norm at degrees B
%          and above, sqrt(sum over l >= B of |psi_lm|^2 / sum over all l of
%          |psi_lm|^2), both sums over the degrees the finer grid holds.
%          wav_cwt warns when it exceeds 1e-10.
%
% Rotating P with ylm_rotate (P, phi0, theta0, gamma) gives the coefficients
% of the wavelet at colatitude theta0, longitude phi0 and angle gamma.
%
% Errors: a wrong argument count, an unknown name, scales not positive and
% finite, B not a positive integer, an unknown or repeated option, 'params'
% of the wrong count.  Each has an identifier sphaera:wav_coefficients:<fault>
% (see ylm_analysis for the faults).
%
% Example: how lost falls with B for the Mexican hat of scale 0.3.
%   for B = [8 16 32 64]
%     [P, lost] = wav_coefficients ('hat', 0.3, B);
%     printf ('B = %3d: lost %.1e\n', B, lost);
%   end
%
% See also: wav_cwt, ylm_rotate, ylmforward.

%!test
%! [P, lost] = wav_coefficients ('hat', [0.3 0.5], 16);
%! assert (size (P), [16, 16, 2]);
%! assert (size (lost), [1, 2]);
%! assert (all (lost > 0 & lost < 1e-3));
%!test
%! % An axisymmetric wavelet has its order 0 only.
%! P = wav_coefficients ('normal', 0.4, 8);
%! [l, m] = ylm_degree_order ((1:8)' * ones (1, 8), ones (8, 1) * (1:8), 8);
%! assert (max (abs (P(m ~= 0))), 0, 1e-14 * max (abs (P(:))));
%!test
%! % A larger B holds more of the wavelet.
%! [~, lost8] = wav_coefficients ('stretchedhat', 0.3, 8);
%! [~, lost32] = wav_coefficients ('stretchedhat', 0.3, 32);
%! assert (lost32 < lost8);
%!error <name must be one of 'hat', .*; it is 'morlet'> wav_coefficients ('morlet', 1, 8)
%!error <B must be a positive integer at most 8192; it is 0> wav_coefficients ('hat', 1, 0)
%!error <option 'params' must be a cell of 1 finite real scalar for wav_modgauss> wav_coefficients ('modgauss', 1, 8, 'params', {})
