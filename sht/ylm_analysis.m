% C = ylm_analysis (F)
% C = ylm_analysis (F, 'threads', T)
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
%     or without a value, a 'threads' value that is not a positive integer scalar;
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

%!error <ylm_analysis: F must be a 2B x 2B double matrix .*; it is a 3 x 3 double> ylm_analysis (ones (3))
%!error <ylm_analysis: unknown option 'thread'> ylm_analysis (ones (4), 'thread', 2)
%!error <ylm_analysis: option 'threads' is given twice .arguments 2 and 4.> ylm_analysis (ones (4), 'threads', 1, 'Threads', 2)
%!error <ylm_analysis: option 'threads' must be a positive integer at most 1024; it is 0> ylm_analysis (ones (4), 'threads', 0)
