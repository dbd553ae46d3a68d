% [P, lost, Ng] = wav_coefficients (name, a, B)
% [P, lost, Ng] = wav_coefficients (name, a, B, 'params', {p1, ...}, 'threads', T)
%
% The spherical harmonic coefficients of a wavelet centred at the north pole,
% with angle 0, and the part of it a bandwidth B cannot hold.
%
% The wavelet is the module wav_<name> of scale a at the centre (0, 0, 1)
% with angle 0 and the given extra parameters, psi_lm = integral of psi
% conj(Y_lm) over the sphere for l < B, in the B x B packed layout of
% ylmforward.  A wavelet is not band-limited: its values fall off towards
% the antipode, and the coefficients of every degree are nonzero.
%
% Algorithm: a quadrature that resolves the wavelet at its own scale.  The
% colatitudes are cut into panels of 32 Gauss-Legendre nodes, each narrow
% enough to integrate every Y_lm wanted exactly, and a panel is halved
% until the wavelet is resolved on it (its Legendre coefficients of degree
% 16 and above negligible), so that the nodes crowd where the wavelet
% lives, however narrow or broad it is.  On each node's ring a directional
% wavelet is sampled at a number of longitudes doubled until the ring's
% orders are resolved.  The degrees are summed up to L, from min(2B, 128)
% doubled to at most max(16384, 2B) while the top octave of degrees holds
% power the search can still resolve (short of B: more than 1e-30 of the
% norm squared, the degrees from L to B then being zero to that level; from
% B on: more than 1e-22 of it, unless that octave is the floor the rounding
% of the quadrature leaves, no longer falling with the degree), so that
% lost comes from the degrees beyond B themselves, to about 1e-11.  The
% coefficients agree with an independent quadrature to 1e-12 of the
% largest one, or to
% the rounding of the module's values (a few eps times the integral of
% |psi|), whichever is larger: at scales below about 1e-3 / B the
% coefficients below B are so small that this rounding is what limits them.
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
%          axisymmetric wavelets only the order 0 is nonzero.
%   lost   1 x numel(a): the fraction of the wavelet's L2 norm at degrees B
%          and above, sqrt(sum over l >= B of |psi_lm|^2) / |psi|, the norm
%          |psi| by the same quadrature.  A scale so small that no degree
%          below B sees the wavelet gives lost = 1 (to rounding) and the
%          true, tiny, coefficients.  wav_cwt warns when lost exceeds 1e-10.
%   Ng     the orientation count wav_cwt takes by default for these scales:
%          2N - 1, where N - 1 is the largest order |n| at which some
%          coefficient (of any scale) reaches 1e-14 of its largest one; 1
%          for the axisymmetric wavelets.
%
% Memory: P takes 16 B^2 numel(a) bytes, and Octave takes it over through
% a copy (and narrows it to a real one, another 8 B^2 numel(a), for the
% axisymmetric wavelets, whose P is real): the call's peak is about
% 32 B^2 numel(a) bytes (40 B^2 numel(a) for 'hat', 'normal' and
% 'gaussdiff') beyond what Octave held before.  The quadrature of one
% scale needs, while it runs, at most about 70 L (2N - 1) + 1024 L + 500 L T
% bytes (the first term, the rings' orders, is far smaller at small
% scales, whose nodes crowd near the pole), L the degrees it sums (see above: about twice the degree where
% the wavelet's power ends, at most max(16384, 2B)), N its azimuthal band (1 when
% axisymmetric) and T the threads: O(B^2) for the scales a bandwidth B
% resolves, and less than the copy of P at large B.  A call whose P or
% working memory the process cannot have is refused
% (sphaera:wav_coefficients:memory) before the memory is taken.  Ctrl-C
% stops a call at any stage.
%
% Rotating P with ylm_rotate (P, phi0, theta0, gamma) gives the coefficients
% of the wavelet at colatitude theta0, longitude phi0 and angle gamma.
%
% Errors: a wrong argument count, an unknown name, scales not positive and
% finite, B not a positive integer, an unknown or repeated option, 'params'
% of the wrong count; parameters for which the wavelet's values are not
% finite (fault value, naming the parameter: 'stretchedhat' with |e| >= 1
% or s <= 0); a scale at which its values are not finite or underflow
% everywhere in double precision (fault range, naming the scale); memory
% beyond what the process can have; Ctrl-C (fault interrupted).  Each has an identifier sphaera:wav_coefficients:<fault>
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
%!test
%! % The Mexican hat at a scale far below what B = 16 resolves: its degrees
%! % below 16 against a Gauss-Legendre quadrature in colatitude on panels
%! % graded by the scale, of the module's own values.
%! for a = [0.02 0.005 1e-3]
%!   [P, lost] = wav_coefficients ('hat', a, 16);
%!   [x, w] = deal (cos (pi * ((1:24)' - 0.25) / 24.5), []);
%!   for it = 1:8
%!     p0 = ones (size (x)); p1 = x;
%!     for k = 2:24, p2 = ((2*k-1) * x .* p1 - (k-1) * p0) / k; p0 = p1; p1 = p2; end
%!     d = 24 * (x .* p1 - p0) ./ (x.^2 - 1); x = x - p1 ./ d;
%!   end
%!   w = 2 ./ ((1 - x.^2) .* d.^2);
%!   edges = [(0:300).^2 / 300^2 * 40 * a, 40 * a + (1:300) / 300 * (pi - 40 * a)];
%!   lo = edges(1:end-1); h = diff (edges);
%!   theta = lo(:)' + h(:)' .* (x + 1) / 2; weight = w .* h(:)' / 2 .* sin (theta);
%!   psi = wav_hat (sin (theta), 0 * theta, cos (theta), 0, 0, 1, a, 0);
%!   p0 = ones (size (theta)); p1 = cos (theta); expected = zeros (1, 16);
%!   for l = 0:15
%!     if l == 0, pl = p0; elseif l == 1, pl = p1; else
%!       pl = ((2*l-1) * cos (theta) .* p1 - (l-1) * p0) / l; p0 = p1; p1 = pl; end
%!     expected(l+1) = 2 * pi * sqrt ((2*l+1) / (4*pi)) * sum (weight(:) .* psi(:) .* pl(:));
%!   end
%!   rounding = 8 * eps * sqrt (31 / (4*pi)) * sum (abs (weight(:) .* psi(:))) * 2 * pi;
%!   assert (real (P(1, :)), expected, max (1e-12 * max (abs (expected)), rounding));
%!   assert (lost > 0.999);
%! end
%!test
%! % The third result is the default orientation count; 1 when axisymmetric.
%! [~, ~, Ng] = wav_coefficients ('normal', 0.3, 16);
%! assert (Ng, 1);
%! [P, ~, Ng] = wav_coefficients ('normal_uu', 0.3, 16);
%! [l, m] = ylm_degree_order ((1:16)' * ones (1, 16), ones (16, 1) * (1:16), 16);
%! N = max (abs (m(abs (P) > 1e-14 * max (abs (P(:)))))) + 1;
%! assert (Ng, 2 * N - 1);
%!error <wav_stretchedhat is not finite for 'e' = 1.5> wav_coefficients ('stretchedhat', 1, 8, 'params', {1.5, 2})
%!error <wav_stretchedhat is not finite for 's' = 0> wav_coefficients ('stretchedhat', 1, 8, 'params', {0.99, 0})
%!error <at scale 1e-100 the values of wav_hat are not finite> wav_coefficients ('hat', 1e-100, 8)
%!error <at scale 1e\+200 the values of wav_hat underflow> wav_coefficients ('hat', 1e200, 8)
%!test
%! try
%!   wav_coefficients ('stretchedhat', 1, 8, 'params', {0.99, 0});
%! catch err
%!   assert (err.identifier, 'sphaera:wav_coefficients:value');
%! end
%! try
%!   wav_coefficients ('hat', 1e-100, 8);
%! catch err
%!   assert (err.identifier, 'sphaera:wav_coefficients:range');
%! end
