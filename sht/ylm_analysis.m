% C = ylm_analysis (F)
% C = ylm_analysis (F, 'threads', T)
% C = ylm_analysis (F, 'spin', S, ...)
%
% Spherical harmonic coefficients of functions sampled on the equiangular
% 2B x 2B grid: the same coefficients as ylmforward, in the same packed
% B x B layout, computed by a fast engine (Legendre functions on the fly,
% vectorised, on several threads), and for many maps at once.
%
% Arguments
%   F   a 2B x 2B double matrix, real or complex, of samples
%         F(t+1, j+1) = f(theta_t, phi_j),   t, j = 0 .. 2B-1,
%       at colatitude theta_t = (2t+1)*pi/(4B) down the rows and longitude
%       phi_j = 2*pi*j/(2B) along the columns, exactly as ylmforward takes
%       them ([theta, phi] = ylm_grid (B) gives the angles); any B >= 1.
%       A 2B x 2B x K array holds K maps: they share the Legendre work and
%       each gives bit for bit what it gives alone.
%   'threads', T   the number of worker threads, a positive integer
%       scalar (at most 1024); the default is the number of CPUs this
%       Octave may run on.  The result is the same, bit for bit, for
%       every T.  Option names may be written in any case.
%   'spin', S   the spin weight of F, an integer with |S| < B; the default
%       0 is the transform above, bit for bit.  See "Spin-weighted maps".
%
% Result
%   C   the B x B complex matrix of the coefficients
%         c(l,m) = integral over the sphere of f * conj(Y_l^m),
%       0 <= l < B, -l <= m <= l, packed as ylmforward packs them: read row
%       by row, the runs of orders 0, 1, ..., B-1, then -(B-1), ..., -1,
%       each of degrees |m| .. B-1.  [r, c] = ylm_index (l, m, B) gives the
%       cell of (l,m).  For a 2B x 2B x K argument C is B x B x K.
%       For a real F half the work is done, and the negative orders follow
%       from Y_l^(-m) = (-1)^m conj(Y_l^m): c(l,-m) = (-1)^m conj(c(l,m)).
%
% The harmonics are those of ylmforward: orthonormal on the sphere, with
% the factor (-1)^m (Y_1^1 = -sqrt(3/(8*pi)) sin(theta) exp(i*phi)).  For a
% function of degrees below B the coefficients are exact to rounding; the
% rounding errors are smaller than those of ylmforward and grow slowly
% with B (see the README).  A function with degrees of B and more aliases
% onto the coefficients below B.  Samples are not inspected: NaN and Inf
% propagate into the coefficients they reach.
%
% Spin-weighted maps.  With 'spin', S the coefficients are those of the
% spin-weighted harmonics
%   sY_lm(theta, phi) = (-1)^S sqrt((2l+1)/(4*pi)) d^l_{m,-S}(theta) exp(i*m*phi),
% with the Wigner d of ylm_rotate (d^1_{1,0}(b) = -sin(b)/sqrt(2)), defined
% for l >= |S| (so 0Y_lm is Y_l^m above): c(l,m) is the integral of
% F conj(sY_lm).  The cells of degrees l < |S| are returned as zeros.  F is
% the complex map of a spin-S field (a real F is taken as one with zero
% imaginary part).  The harmonics are orthonormal, and
%   conj(sY_lm) = (-1)^(S+m) (-S)Y_l,-m,
%   edth sY_lm = sqrt((l-S)(l+S+1)) (S+1)Y_lm,
% edth f = -(d/dtheta + (i/sin(theta)) d/dphi) f for a scalar f (for spin S,
% edth g = -sin(theta)^S (d/dtheta + (i/sin(theta)) d/dphi) (sin(theta)^-S g)).
% These are the conventions of SSHT and of Goldberg et al.  A spin
% transform costs about twice a complex scalar one of the same B, and
% the pair (S, -S) of a real field (Q + iU and Q - iU) needs only one of
% them: c_-S(l,m) = (-1)^(S+m) conj(c_S(l,-m)).
%
%   Polarisation.  For the Stokes maps Q, U (spin 2: P = Q + iU),
%     a2 = ylm_analysis (Q + 1i*U, 'spin', 2);
%     am2 = ylm_analysis (Q - 1i*U, 'spin', -2);
%     E = -(a2 + am2) / 2;   Bm = 1i * (a2 - am2) / 2;
%   are healpy's formulas for the E and B coefficients from the spin +-2
%   ones (its COSMO sign of U; for the IAU sign give -U); and back,
%   P = ylm_synthesis (-(E + 1i*Bm), 'spin', 2), Q = real (P), U = imag (P).
%   A pure E_20 = 1 gives Q = -sqrt(15/(32*pi)) sin(theta)^2, U = 0.
%
% Memory.  Besides F and C, a call works in about 130*B^2 bytes for each
% complex map and 30 to 50*B^2 bytes for each real one (at B = 1024 about
% 130 MB and 40 MB), whatever the number of threads; a stack is done a few
% maps at a time.  The constants of bandwidth B are kept between calls, so
% that repeated calls of the same B start at once; clear ylm_analysis (or
% clear all, or leaving Octave) frees them.
%
% Interrupt.  Ctrl-C stops a long call within a fraction of a second:
% everything is released, Octave returns to its prompt, and later calls
% give the same results as ever.
%
% Errors (each names the function and what was wrong)
%   F missing, or more than one output asked for;
%   F not of class double, sparse, empty, not square 2B x 2B (x K), of an
%     odd side, or of more than three dimensions;
%   an option name that is not text or not known, an option given twice
%     or without a value, a 'threads' value that is not a positive integer scalar,
%     a 'spin' value that is not an integer from -(B-1) to B-1;
%   memory running out, Octave staying usable: 'ylm_analysis: out of
%     memory: the working buffers of bandwidth B cannot be had', or,
%     when the result itself cannot be had, the host's own message
%     (in Octave 'ylm_analysis: failed to allocate N bytes of memory').
% Each message says what was passed (its class and size, or its value),
% and each error has an identifier sphaera:ylm_analysis:<fault>, the fault
% one of nargin, nargout, class, size, value, range, option (unknown,
% repeated, without a value or not named by text), memory, interrupted;
% every function of the toolbox uses the same list.
%
% Example: the coefficient of Y_2^1 in a map made of it.
%   B = 8;
%   [theta, phi] = ylm_grid (B);
%   F = -sqrt (15/(8*pi)) * cos (theta) .* sin (theta) .* exp (1i*phi);
%   C = ylm_analysis (F);
%   [r, c] = ylm_index (2, 1, B);
%   C(r, c)                        % 1, and every other cell 0 (to rounding)
%
% See also: ylm_synthesis, ylmforward, ylm_index, ylm_grid.

%!test
%! % The constant 1 is sqrt(4*pi) Y_0^0.
%! C = ylm_analysis (ones (8));
%! expected = zeros (4);
%! expected(1, 1) = sqrt (4*pi);
%! assert (size (C), [4 4]);
%! assert (C, expected, 1e-14);

%!test
%! % The example above.
%! B = 8;
%! [theta, phi] = ylm_grid (B);
%! F = -sqrt (15/(8*pi)) * cos (theta) .* sin (theta) .* exp (1i*phi);
%! C = ylm_analysis (F);
%! [r, c] = ylm_index (2, 1, B);
%! expected = zeros (B);
%! expected(r, c) = 1;
%! assert (C, expected, 1e-14);

%!test
%! % A stack of maps gives the stack of their coefficients, whatever T.
%! F = rand (12, 12, 3);
%! C = ylm_analysis (F, 'Threads', 2);
%! assert (size (C), [6 6 3]);
%! assert (isequal (C(:, :, 2), ylm_analysis (F(:, :, 2), 'threads', 1)));

%!test
%! % Spin weights: 1Y_10 = sqrt(3/(8*pi)) sin(theta), and a spin-S field's
%! % coefficients back from its synthesis, the cells below |S| zero.
%! B = 12;
%! [theta, phi] = ylm_grid (B);
%! C = ylm_analysis (sqrt (3/(8*pi)) * sin (theta) .* ones (size (phi)), 'spin', 1);
%! expected = zeros (B);
%! [r, c] = ylm_index (1, 0, B);
%! expected(r, c) = 1;
%! assert (C, expected, 1e-14);
%! for S = [-3 2 11]
%!   [R, K] = ndgrid (1:B);
%!   [l, m] = ylm_degree_order (R, K, B);
%!   D = complex (rand (B) - 0.5, rand (B) - 0.5) .* (l >= abs (S));
%!   assert (ylm_analysis (ylm_synthesis (D, 'spin', S), 'Spin', S), D, 1e-13);
%! end
%! assert (isequal (ylm_analysis (ones (8), 'spin', 0), ylm_analysis (ones (8))));

%!test
%! % Polarisation: E and B to Q and U and back, and a pure E_20 mode.
%! B = 16;
%! [R, K] = ndgrid (1:B);
%! [l, m] = ylm_degree_order (R, K, B);
%! E = ylm_analysis (ylm_synthesis (rand (B) - 0.5, 'real', true)) .* (l >= 2);
%! Bm = ylm_analysis (ylm_synthesis (rand (B) - 0.5, 'real', true)) .* (l >= 2);
%! P = ylm_synthesis (-(E + 1i*Bm), 'spin', 2);
%! assert (ylm_synthesis (-(E - 1i*Bm), 'spin', -2), conj (P), 1e-13);
%! Q = real (P);  U = imag (P);
%! a2 = ylm_analysis (Q + 1i*U, 'spin', 2);
%! am2 = ylm_analysis (Q - 1i*U, 'spin', -2);
%! assert (-(a2 + am2) / 2, E, 1e-13);
%! assert (1i * (a2 - am2) / 2, Bm, 1e-13);
%! E20 = zeros (B);
%! [r, c] = ylm_index (2, 0, B);
%! E20(r, c) = 1;
%! P = ylm_synthesis (-E20, 'spin', 2);
%! [theta, phi] = ylm_grid (B);
%! assert (P, -sqrt (15/(32*pi)) * sin (theta).^2 .* ones (size (phi)), 1e-14);

%!error <ylm_analysis: option 'spin' must be an integer from -3 to 3; it is 4> ylm_analysis (ones (8), 'spin', 4)
%!error <ylm_analysis: option 'spin' must be an integer .*; it is 1.5> ylm_analysis (ones (8), 'spin', 1.5)
%!error <ylm_analysis: F must be a 2B x 2B double matrix .*; it is a 3 x 3 double> ylm_analysis (ones (3))
%!error <ylm_analysis: unknown option 'thread'> ylm_analysis (ones (4), 'thread', 2)
%!error <ylm_analysis: option 'threads' is given twice .arguments 2 and 4.> ylm_analysis (ones (4), 'threads', 1, 'Threads', 2)
%!error <ylm_analysis: option 'threads' must be a positive integer at most 1024; it is 0> ylm_analysis (ones (4), 'threads', 0)
