% G = ylm_rotate (C, alpha, beta, gamma)
% G = ylm_rotate (C, alpha, beta, gamma, 'real', true)
% G = ylm_rotate (C, alpha, beta, gamma, 'threads', T)
%
% The spherical harmonic coefficients of a rotated function.
%
% C holds the coefficients f(l, m) of a function f of bandwidth B, as the
% B x B packed matrix of ylmforward (ylm_index finds a coefficient).  G holds
% those of the rotated function
%
%   g(w) = f(R^-1 w),   R = Rz(alpha) * Ry(beta) * Rz(gamma),
%
% where Rz(t) and Ry(t) turn the sphere by the angle t (radians) about the
% z and y axes, counterclockwise seen from the positive axis.  What f had at
% the north pole, g has at colatitude beta and longitude alpha; gamma first
% turns f about the pole.  In terms of the coefficients,
%
%   g(l, m) = sum_n exp(-i m alpha) d^l_mn(beta) exp(-i n gamma) f(l, n),
%
% with d^l_mn(beta) = <l m| exp(-i beta J_y) |l n>, so d^1_10(beta) =
% -sin(beta)/sqrt(2), for the harmonics of ylmforward (with the factor
% (-1)^m).  Each degree is rotated apart, so G has the bandwidth of C.
%
% This is the rotation the wavelet modules use: a module's wavelet at the
% centre of colatitude theta0 and longitude phi0, turned by gamma about it,
% is its north-pole wavelet rotated by (alpha, beta, gamma) = (phi0, theta0,
% gamma).  Other conventions map onto it as follows:
%   - intrinsic (body) angles z, y', z'' of a frame turned by (alpha, beta,
%     gamma) give the same R: ylm_rotate (C, alpha, beta, gamma);
%   - a coordinate (passive) rotation, f seen from a frame turned by R, that
%     is g(w) = f(R w): ylm_rotate (C, -gamma, -beta, -alpha);
%   - z-x-z angles, R = Rz(a) Rx(b) Rz(c): ylm_rotate (C, a - pi/2, b, c + pi/2);
%   - the inverse rotation: ylm_rotate (G, -gamma, -beta, -alpha) gives C back.
%
% Arguments:
%   C      B x B full double matrix, real or complex, 1 <= B <= 2048; or a
%          B x B x K stack of K such matrices, each rotated as it is alone
%          (the same bits).
%   alpha, beta, gamma   real finite scalars, radians (any value; taken
%          modulo a full turn).
%   'real', R   true when C holds the coefficients of a real function,
%          f(l, -m) = (-1)^m conj (f(l, m)) (default false).  Then only the
%          orders m >= 0 of C are read, and at m = 0 only the real parts;
%          G keeps the symmetry exactly (its negative orders are written
%          from it, its imaginary parts at m = 0 are zero), at about half
%          the work.  For coefficients with the symmetry the result is that
%          of the full rotation, to rounding.  R is a logical or real scalar.
%   'threads', T   worker threads (default: the CPUs the process may use;
%          small B run on fewer, where starting threads would cost more
%          than they save); the result is the same, bit for bit, for every T.  Option names
%          may be written in any case.
%
% Result:
%   G      B x B (x K) complex, in the layout and of the size of C.
%
% Cost: about 4 B^3 / 3 multiply-adds (half of that with 'real'), memory
% about 60 B doubles per thread beyond C and G.
% The quarter-turn Wigner functions are computed degree by degree
% (three-term recurrence over an eighth of the plane, the rest by
% symmetry), a block of columns at a time in the CPU's vector registers
% (SSE2, AVX2 or AVX-512, picked at run time; each rounds its own way, by
% no more than rounding); rotating and rotating back loses about 3e-15 of
% the largest coefficient at B = 64 and 2e-14 at B = 1024.  The tables hold to about degree 2500, beyond which the
% recurrence's start values leave the range of doubles; B above 2048 is
% refused.
%
% Errors (each names ylm_rotate): a wrong argument count; C not a nonempty
% square full double matrix (sparse, single, integer, logical, char, cell
% or more than three dimensions); B beyond 2048; an angle that is not a real
% finite scalar; an unknown or repeated option; R not a logical or real
% scalar; T not a positive integer.
% Each has an identifier sphaera:ylm_rotate:<fault> (see ylm_analysis for
% the faults).
%
% Example: the Mexican hat at the north pole, moved to (theta0, phi0).
%   B = 32;
%   [theta, phi] = ylm_grid (B);
%   X = sin (theta) * cos (phi);  Y = sin (theta) * sin (phi);
%   Z = cos (theta) * ones (size (phi));
%   C = ylmforward (wav_hat (X, Y, Z, 0, 0, 1, 0.3, 0));
%   G = ylm_rotate (C, pi/4, pi/3, 0);    % centre at theta0 = pi/3, phi0 = pi/4
%   imagesc (real (ylminverse (G)));
%
% See also: ylmforward, ylminverse, ylm_index, wav_cwt.

%!test
%! B = 12;
%! C = randn (B) + 1i * randn (B);
%! G = ylm_rotate (C, 0.3, 1.2, -2.1);
%! assert (size (G), [B, B]);
%! assert (ylm_rotate (G, 2.1, -1.2, -0.3), C, 1e-13 * max (abs (C(:))));
%!test
%! % A rotation about z multiplies f(l, m) by exp(-i m alpha).
%! B = 6;
%! C = randn (B) + 1i * randn (B);
%! [l, m] = ylm_degree_order ((1:B)' * ones (1, B), ones (B, 1) * (1:B), B);
%! assert (ylm_rotate (C, 0.7, 0, 0), C .* exp (-1i * m * 0.7), 1e-14 * max (abs (C(:))));
%!test
%! % The power of each degree is kept.
%! B = 10;
%! C = randn (B) + 1i * randn (B);
%! G = ylm_rotate (C, 1, 2, 3, 'threads', 2);
%! [l, m] = ylm_degree_order ((1:B)' * ones (1, B), ones (B, 1) * (1:B), B);
%! for d = 0:B-1
%!   assert (sum (abs (G(l == d)).^2), sum (abs (C(l == d)).^2), 1e-12 * sum (abs (C(l == d)).^2));
%! end
%!test
%! % 'real': a real function's coefficients rotate as the full set does,
%! % negative orders unread, and the rotated function is real.
%! B = 9;
%! F = ylmforward (randn (2 * B));
%! G = ylm_rotate (F, 0.4, 2.2, -1.1);
%! [l, m] = ylm_degree_order ((1:B)' * ones (1, B), ones (B, 1) * (1:B), B);
%! H = F;
%! H(m < 0) = NaN;
%! H(m == 0) = real (H(m == 0)) + 5i;
%! R = ylm_rotate (H, 0.4, 2.2, -1.1, 'real', true);
%! assert (R, G, 1e-13 * max (abs (F(:))));
%! assert (all (imag (R(m == 0)) == 0));
%! P = find (m > 0);
%! for k = P'
%!   q = find (l == l(k) & m == -m(k));
%!   assert (R(q), (-1)^m(k) * conj (R(k)));
%! end
%! assert (max (abs (imag (ylminverse (R)(:)))), 0, 1e-12 * max (abs (F(:))));
%!test
%! % 'real', false is the full rotation, bit for bit.
%! C = randn (5) + 1i * randn (5);
%! assert (ylm_rotate (C, 1, 2, 3, 'real', false), ylm_rotate (C, 1, 2, 3));
%!test
%! % A stack: each matrix gives the bits it gives alone, with either form.
%! randn ('seed', 7);
%! C = complex (randn (6, 6, 3), randn (6, 6, 3));
%! for real_form = [false true]
%!   G = ylm_rotate (C, 0.4, -1.1, 2.3, 'real', real_form);
%!   assert (size (G), [6 6 3]);
%!   for k = 1:3
%!     assert (isequal (G(:, :, k), ylm_rotate (C(:, :, k), 0.4, -1.1, 2.3, 'real', real_form)));
%!   end
%! end
%!error <ylm_rotate: C must be a B x B double matrix or a B x B x K double array .*; it is a 3 x 3 x 2 x 2 double> ylm_rotate (ones (3, 3, 2, 2), 0, 0, 0)
%!error <option 'real' must be true or false> ylm_rotate (ones (3), 0, 0, 0, 'real', [1 1])
%!error <ylm_rotate: C must be a B x B double matrix .*; it is a 3 x 4 double> ylm_rotate (ones (3, 4), 0, 0, 0)
%!error <ylm_rotate: beta must be a finite real scalar; it is NaN> ylm_rotate (ones (3), 0, NaN, 0)
%!error <ylm_rotate: unknown option 'thread' .argument 5.; the options are 'threads' and 'real'> ylm_rotate (ones (3), 0, 0, 0, 'thread', 2)
%!error <ylm_rotate: option 'threads' must be a positive integer at most 1024; it is 0> ylm_rotate (ones (3), 0, 0, 0, 'threads', 0)
%!error <B at most 2048; it is a 2049 x 2049 double> ylm_rotate (zeros (2049), 0, 0, 0)
