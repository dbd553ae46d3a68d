% F = ylm_synthesis (C)
% F = ylm_synthesis (C, 'grid', rule, 'size', [nlat nlon], 'phi0', p, 'real', R, 'threads', T)
% F = ylm_synthesis (C, 'spin', S, ...)
%
% Samples of the function whose spherical harmonic coefficients are C: by
% default on the equiangular 2B x 2B grid, the same samples as ylminverse,
% and with the options on any nlat x nlon grid of the rules of
% ylm_analysis, with any longitude of its first column.  A fast engine
% (Legendre functions on the fly, vectorised, on several threads), for
% many coefficient matrices at once.
%
% Arguments
%   C   a B x B double matrix, real or complex, of coefficients c(l,m),
%       0 <= l < B, -l <= m <= l, in the packed layout of ylmforward and
%       ylm_analysis ([r, c] = ylm_index (l, m, B) gives the cell of
%       (l,m)); any B >= 1.  A B x B x K array holds K matrices: they share
%       the Legendre work and each gives bit for bit what it gives alone.
%   'grid', rule   the rule of the rows: 'fejer1' (the default),
%       'clenshaw_curtis' (both poles as rows), 'gauss' or 'driscoll_healy'
%       (the north pole first, nlat even), with the colatitudes of
%       ylm_analysis and ylm_grid.
%   'size', [nlat nlon]   the rows and columns of the samples, two
%       positive integers, any that the rule takes (clenshaw_curtis at
%       least 2 rows, driscoll_healy an even number).  The default is
%       [2B 2B] ([B 2B] for 'gauss'): with neither option, the grid of
%       ylminverse.  Synthesis is evaluation, exact on every grid: fewer
%       than 2B - 1 columns sample the function as well (orders m and
%       m + nlon then meet on the same samples, as they do in the
%       function).
%   'phi0', p   the longitude of the first column, a finite real scalar in
%       radians; default 0.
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
%   F   the nlat x nlon complex matrix of samples
%         F(t+1, j+1) = sum over l, m of c(l,m) Y_l^m(theta_t, phi_j)
%       at the colatitudes theta_t of the rule down the rows and the
%       longitudes phi_j = phi0 + 2*pi*j/nlon along the columns
%       ([theta, phi] = ylm_grid (B, 'grid', rule, 'size', [nlat nlon],
%       'phi0', p) gives them); by default theta_t = (2t+1)*pi/(4B) and
%       phi_j = 2*pi*j/(2B), as ylminverse gives them.  Real with 'real',
%       true.  For a B x B x K argument, nlat x nlon x K.  A pole row holds
%       one value in all its columns.
%
% The harmonics are those of ylmforward: orthonormal on the sphere, with
% the factor (-1)^m.  ylm_analysis (ylm_synthesis (C)) gives C back to
% rounding (see the README for the errors at each B), on every grid whose
% largest exact bandwidth (ylm_analysis) is at least B, with the same
% 'grid' and 'phi0'.  Coefficients are
% not inspected: NaN and Inf propagate into the samples they reach.
%
% Gradients.  For the coefficients c(l,m) of a scalar f, the spin-1
% synthesis of sqrt(l(l+1)) c(l,m) is edth f = -(df/dtheta + (i/sin(theta)) df/dphi):
%   [R, K] = ndgrid (1:B);  [l, m] = ylm_degree_order (R, K, B);
%   G = ylm_synthesis (sqrt (l.*(l+1)) .* C, 'spin', 1);
% so that for a real f the gradient's components along theta and phi
% (south and east) are -real (G) and -imag (G).
%
% Memory.  Besides C and F, a call on the 2B x 2B grid works in about
% 80*B^2 bytes for each complex map and 30 to 50*B^2 bytes for each real
% one (at B = 1024 about 80 MB and 40 MB), whatever the number of threads;
% on other grids in proportion to B*nlat.  A stack is done a few maps at a
% time.  The constants of a grid and bandwidth are kept between calls, so
% that repeated calls start at once; clear ylm_synthesis (or clear all, or
% leaving Octave) frees them.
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
%     or without a value, a 'threads' value that is not a positive integer
%     scalar, a 'real' value that is not a logical or numeric scalar, a
%     'grid' that is not one of the four rules, a 'size' that is not two
%     positive integers, a 'phi0' that is not a finite real scalar;
%   a size the rule does not take: "ylm_synthesis: a 'clenshaw_curtis'
%     grid needs at least 2 rows; option 'size' gives 1", "ylm_synthesis:
%     a 'driscoll_healy' grid needs an even number of rows; option 'size'
%     gives 7";
%   a 'spin' value that is not an integer from -(B-1) to B-1, 'real', true
%     with a nonzero 'spin';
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
% Example: the same function on the 721 x 1440 grid of reanalyses (both
% poles as rows, a quarter degree apart), and back.
%   F = ylm_synthesis (C, 'grid', 'clenshaw_curtis', 'size', [721 1440], 'real', true);
%   D = ylm_analysis (F, 'grid', 'clenshaw_curtis', 'bandwidth', B);   % C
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
%! % The second example.
%! B = 8;
%! C = zeros (B);
%! C(1, 1) = 0.5;
%! [r, c] = ylm_index (2, 1, B);   C(r, c) = 1;
%! [r, c] = ylm_index (2, -1, B);  C(r, c) = -1;
%! F = ylm_synthesis (C, 'grid', 'clenshaw_curtis', 'size', [721 1440], 'real', true);
%! assert (size (F), [721 1440]);
%! assert (ylm_analysis (F, 'grid', 'clenshaw_curtis', 'bandwidth', B), C, 1e-14);
%! [theta, phi] = ylm_grid (B, 'grid', 'clenshaw_curtis', 'size', [721 1440]);
%! G = 0.5/sqrt (4*pi) - sqrt (15/(2*pi)) * cos (theta) .* sin (theta) .* cos (phi);
%! assert (F, G, 1e-14);

%!test
%! % Every rule, sizes at, above and below the exact one (fewer columns
%! % than 2B - 1: orders alias as the samples of the function do), odd and
%! % even, phi0 ~= 0: the samples are the direct sums, from Octave's
%! % legendre (fully normalised, without the (-1)^m), at ylm_grid's points.
%! cases = {'fejer1', 13, 25, 0.3; 'fejer1', 5, 4, -2; 'fejer1', 1, 1, 0; ...
%!          'clenshaw_curtis', 14, 16, -1; 'clenshaw_curtis', 2, 3, 0.5; ...
%!          'gauss', 7, 13, 0.5; 'gauss', 3, 5, 1; ...
%!          'driscoll_healy', 14, 15, 2; 'driscoll_healy', 4, 6, -0.7};
%! B = 7;
%! rand ('state', 4);
%! C = complex (rand (B) - 0.5, rand (B) - 0.5);
%! for i = 1:rows (cases)
%!   [rule, nlat, nlon, p] = cases{i, :};
%!   [theta, phi] = ylm_grid (B, 'grid', rule, 'size', [nlat nlon], 'phi0', p);
%!   F = zeros (nlat, nlon);
%!   for l = 0:B-1
%!     P = legendre (l, cos (theta(:)'), 'norm') / sqrt (2*pi);
%!     for m = -l:l
%!       [r, c] = ylm_index (l, m, B);
%!       u = abs (m);
%!       Y = (-1)^u * P(u+1, :).' * exp (1i * u * phi);
%!       if m < 0
%!         Y = (-1)^u * conj (Y);
%!       end
%!       F = F + C(r, c) * Y;
%!     end
%!   end
%!   S = ylm_synthesis (C, 'grid', rule, 'size', [nlat nlon], 'phi0', p);
%!   assert (S, F, 1e-13);
%!   assert (ylm_synthesis (C, 'grid', rule, 'size', [nlat nlon], 'phi0', p, 'real', true), real (F), 1e-13);
%! end

%!test
%! % Round trips on every rule at its largest exact bandwidth, the default
%! % sizes; a pole row holds one value.
%! B = 9;
%! C = complex (rand (B) - 0.5, rand (B) - 0.5);
%! for rule = {'fejer1', 'clenshaw_curtis', 'gauss', 'driscoll_healy'}
%!   F = ylm_synthesis (C, 'grid', rule{1}, 'phi0', 0.25);
%!   if strcmp (rule{1}, 'gauss')
%!     assert (size (F), [B 2*B]);
%!   else
%!     assert (size (F), [2*B 2*B]);
%!   end
%!   assert (ylm_analysis (F, 'grid', rule{1}, 'phi0', 0.25), C, 1e-13);
%! end
%! F = ylm_synthesis (C, 'grid', 'clenshaw_curtis', 'size', [11 13]);
%! assert (F([1 end], :), F([1 end], 1) * ones (1, 13));
%! F = ylm_synthesis (C, 'grid', 'driscoll_healy', 'size', [12 13]);
%! assert (F(1, :), F(1, 1) * ones (1, 13));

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
%! % A spin-S field on a Gauss grid and back, phi0 ~= 0.
%! B = 10;
%! [R, K] = ndgrid (1:B);
%! [l, m] = ylm_degree_order (R, K, B);
%! D = complex (rand (B) - 0.5, rand (B) - 0.5) .* (l >= 2);
%! F = ylm_synthesis (D, 'spin', 2, 'grid', 'gauss', 'size', [10 21], 'phi0', 0.4);
%! assert (size (F), [10 21]);
%! assert (ylm_analysis (F, 'spin', 2, 'grid', 'gauss', 'phi0', 0.4), D, 1e-13);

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
%!error <ylm_synthesis: option 'size' must be a pair of positive integers, each at most 16777216; it is a 1 x 3 double> ylm_synthesis (ones (4), 'size', [4 4 4])
%!error <ylm_synthesis: a 'clenshaw_curtis' grid needs at least 2 rows; option 'size' gives 1> ylm_synthesis (ones (4), 'grid', 'clenshaw_curtis', 'size', [1 4])
%!error <ylm_synthesis: a 'driscoll_healy' grid needs an even number of rows; option 'size' gives 7> ylm_synthesis (ones (4), 'grid', 'driscoll_healy', 'size', [7 8])
%!error <ylm_synthesis: option 'grid' must be one of 'fejer1', 'clenshaw_curtis', 'gauss' or 'driscoll_healy'; it is 'gauss2'> ylm_synthesis (ones (4), 'grid', 'gauss2')
%!error <ylm_synthesis: option 'phi0' must be a finite real scalar; it is Inf> ylm_synthesis (ones (4), 'phi0', Inf)
