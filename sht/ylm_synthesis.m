% F = ylm_synthesis (C)
% F = ylm_synthesis (C, 'real', R, 'threads', T)
% F = ylm_synthesis (C, 'spin', S, ...)
%
% Samples on the equiangular 2B x 2B grid of the function whose spherical
% harmonic coefficients are C: the same samples as ylminverse, computed by
% a fast engine (Legendre functions on the fly, vectorised, on several
% threads), and for many coefficient matrices at once.
%
% Arguments
%   C   a B x B double matrix, real or complex, of coefficients c(l,m),
%       0 <= l < B, -l <= m <= l, in the packed layout of ylmforward and
%       ylm_analysis ([r, c] = ylm_index (l, m, B) gives the cell of
%       (l,m)); any B >= 1.  A B x B x K array holds K matrices: they share
%       the Legendre work and each gives bit for bit what it gives alone.
%   'real', R   true (or a nonzero number) for the real part of the
%       samples only, at about half the cost: real (ylminverse (C)) to
%       rounding, for every C, not only for the coefficients of a real
%       function (it is the synthesis of (c(l,m) + (-1)^m conj(c(l,-m)))/2).
%       The default is false: complex samples.
%   'threads', T   the number of worker threads, a positive integer
%       scalar (at most 1024); the default is the number of CPUs this
%       Octave may run on.  The result is the same, bit for bit, for
%       every T.  Option names may be written in any case.
%   'spin', S   the spin weight, an integer with |S| < B: the samples of
%       the spin-S field sum over l >= |S| of c(l,m) sY_lm, complex (the
%       cells of degrees l < |S| are ignored).  The harmonics and their
%       conventions are those of ylm_analysis (see "Spin-weighted maps"
%       there).  The default 0 is the synthesis above, bit for bit; a
%       nonzero S does not combine with 'real', true.
%
% Result
%   F   the 2B x 2B complex matrix of samples
%         F(t+1, j+1) = sum over l, m of c(l,m) Y_l^m(theta_t, phi_j)
%       at colatitude theta_t = (2t+1)*pi/(4B) down the rows and longitude
%       phi_j = 2*pi*j/(2B) along the columns, as ylminverse gives them;
%       real with 'real', true.  For a B x B x K argument, 2B x 2B x K.
%
% The harmonics are those of ylmforward: orthonormal on the sphere, with
% the factor (-1)^m.  ylm_analysis (ylm_synthesis (C)) gives C back to
% rounding (see the README for the errors at each B).  Coefficients are
% not inspected: NaN and Inf propagate into the samples they reach.
%
% Gradients.  For the coefficients c(l,m) of a scalar f, the spin-1
% synthesis of sqrt(l(l+1)) c(l,m) is edth f = -(df/dtheta + (i/sin(theta)) df/dphi):
%   [R, K] = ndgrid (1:B);  [l, m] = ylm_degree_order (R, K, B);
%   G = ylm_synthesis (sqrt (l.*(l+1)) .* C, 'spin', 1);
% so that for a real f the gradient's components along theta and phi
% (south and east) are -real (G) and -imag (G).
%
% Memory.  Besides C and F, a call works in about 80*B^2 bytes for each
% complex map and 30 to 50*B^2 bytes for each real one (at B = 1024 about
% 80 MB and 40 MB), whatever the number of threads; a stack is done a few
% maps at a time.  The constants of bandwidth B are kept between calls, so
% that repeated calls of the same B start at once; clear ylm_synthesis (or
% clear all, or leaving Octave) frees them.
%
% Interrupt.  Ctrl-C stops a long call within a fraction of a second:
% everything is released, Octave returns to its prompt, and later calls
% give the same results as ever.
%
% Errors (each names the function and what was wrong)
%   C missing, or more than one output asked for;
%   C not of class double, sparse, empty, not square B x B (x K), or of
%     more than three dimensions;
%   an option name that is not text or not known, an option given twice
%     or without a value, a 'threads' value that is not a positive integer scalar, a
%     'real' value that is not a logical or numeric scalar, a 'spin' value
%     that is not an integer from -(B-1) to B-1, 'real', true with a nonzero
%     'spin';
%   memory running out, Octave staying usable: 'ylm_synthesis: out of
%     memory: the working buffers of bandwidth B cannot be had', or,
%     when the result itself cannot be had, the host's own message
%     (in Octave 'ylm_synthesis: failed to allocate N bytes of memory').
% Each message says what was passed, and each error has an identifier
% sphaera:ylm_synthesis:<fault> (the faults as for ylm_analysis).
%
% Example: the real map of 0.5 Y_0^0 + Y_2^1 + its conjugate partner.
%   B = 8;
%   C = zeros (B);
%   C(1, 1) = 0.5;                                 % (l,m) = (0,0)
%   [r, c] = ylm_index (2, 1, B);   C(r, c) = 1;
%   [r, c] = ylm_index (2, -1, B);  C(r, c) = -1;  % (-1)^1 conj(1)
%   F = ylm_synthesis (C, 'real', true);           % 16 x 16, real
%   [theta, phi] = ylm_grid (B);
%   G = 0.5/sqrt (4*pi) - sqrt (15/(2*pi)) * cos (theta) .* sin (theta) .* cos (phi);
%   max (abs (F(:) - G(:)))                        % about 1e-16
%
% See also: ylm_analysis, ylminverse, ylm_index, ylm_grid.

%!test
%! % The example above.
%! B = 8;
%! C = zeros (B);
%! C(1, 1) = 0.5;
%! [r, c] = ylm_index (2, 1, B);   C(r, c) = 1;
%! [r, c] = ylm_index (2, -1, B);  C(r, c) = -1;
%! F = ylm_synthesis (C, 'real', true);
%! [theta, phi] = ylm_grid (B);
%! G = 0.5/sqrt (4*pi) - sqrt (15/(2*pi)) * cos (theta) .* sin (theta) .* cos (phi);
%! assert (isreal (F));
%! assert (F, G, 1e-14);

%!test
%! % Complex samples, and their real part alone.
%! C = complex (rand (5) - 0.5, rand (5) - 0.5);
%! F = ylm_synthesis (C);
%! assert (size (F), [10 10]);
%! assert (ylm_synthesis (C, 'Real', 1), real (F), 1e-14);
%! assert (ylm_analysis (F), C, 1e-13);

%!test
%! % A stack gives the stack of its syntheses, whatever T.
%! C = rand (4, 4, 3);
%! F = ylm_synthesis (C, 'threads', 3);
%! assert (size (F), [8 8 3]);
%! assert (isequal (F(:, :, 3), ylm_synthesis (C(:, :, 3), 'threads', 1)));

%!test
%! % The gradient of a scalar map: the spin-1 synthesis of sqrt(l(l+1)) c(l,m)
%! % against central differences of the function itself.
%! B = 16;
%! [theta, phi] = ylm_grid (B);
%! f = @(t, p) cos (t) + sin (t).^2 .* cos (t) .* exp (2i*p) + 0.3 * sin (t) .* cos (p);
%! C = ylm_analysis (f (theta, phi));
%! [R, K] = ndgrid (1:B);
%! [l, m] = ylm_degree_order (R, K, B);
%! G = ylm_synthesis (sqrt (l.*(l+1)) .* C, 'spin', 1);
%! h = 1e-5;
%! dt = (f (theta + h, phi) - f (theta - h, phi)) / (2*h);
%! dp = (f (theta, phi + h) - f (theta, phi - h)) / (2*h);
%! assert (G, -(dt + 1i * dp ./ sin (theta)), 1e-9);
%! assert (isequal (ylm_synthesis (C, 'spin', 0), ylm_synthesis (C)));

%!test
%! % A stack of spin-weighted syntheses and analyses gives the bits of
%! % each alone, whatever the threads.
%! C = complex (rand (20, 20, 3) - 0.5, rand (20, 20, 3) - 0.5);
%! F = ylm_synthesis (C, 'spin', -2, 'threads', 4);
%! assert (size (F), [40 40 3]);
%! assert (isequal (F(:, :, 2), ylm_synthesis (C(:, :, 2), 'spin', -2, 'threads', 1)));
%! A = ylm_analysis (F, 'spin', -2, 'threads', 3);
%! assert (isequal (A(:, :, 3), ylm_analysis (F(:, :, 3), 'spin', -2, 'threads', 1)));

%!error <ylm_synthesis: option 'real' does not combine with a nonzero 'spin'> ylm_synthesis (ones (4), 'real', true, 'spin', 1)
%!error <ylm_synthesis: option 'spin' must be an integer from -3 to 3; it is -4> ylm_synthesis (ones (4), 'spin', -4)
%!error <ylm_synthesis: C must be a B x B double matrix .*; it is a 3 x 4 double> ylm_synthesis (ones (3, 4))
%!error <ylm_synthesis: option 'real' must be true or false .*; it is a 1 x 3 char> ylm_synthesis (ones (4), 'real', 'yes')
%!error <ylm_synthesis: option 'threads' .argument 2. needs a value after it> ylm_synthesis (ones (4), 'threads')
