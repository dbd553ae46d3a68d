% C = ylm_analysis (F)
% C = ylm_analysis (F, 'grid', rule, 'phi0', p, 'bandwidth', B, 'threads', T)
% C = ylm_analysis (F, 'spin', S, ...)
%
% Spherical harmonic coefficients of functions sampled on a grid of
% latitude rings: by default the equiangular grid of ylmforward (the same
% coefficients, in the same packed B x B layout), and with the options any
% nlat x nlon grid of the rules below, with any longitude of its first
% column.  A fast engine (Legendre functions on the fly, vectorised, on
% several threads), for many maps at once.
%
% Arguments
%   F   an nlat x nlon double matrix, real or complex, of samples
%         F(t+1, j+1) = f(theta_t, phi_j),   t = 0 .. nlat-1, j = 0 .. nlon-1,
%       at the colatitudes theta_t of the grid's rule down the rows and the
%       longitudes phi_j = phi0 + 2*pi*j/nlon along the columns
%       ([theta, phi, w] = ylm_grid (B, 'grid', rule, 'size', [nlat nlon],
%       'phi0', p) gives them).  On the default grid with nlat = nlon = 2B,
%       theta_t = (2t+1)*pi/(4B) and phi_j = 2*pi*j/(2B), exactly as
%       ylmforward takes them.  An nlat x nlon x K array holds K maps: they
%       share the Legendre work and each gives bit for bit what it gives
%       alone.
%   'grid', rule   the rule of the rows (the colatitudes and their
%       quadrature weights), t = 0 .. nlat-1:
%         'fejer1' (default)  theta_t = (t + 1/2)*pi/nlat, no pole;
%         'clenshaw_curtis'   theta_t = t*pi/(nlat-1), both poles as rows
%                             (nlat >= 2; a pole row holds nlon samples of
%                             one value);
%         'gauss'             the arccosines of the nlat Gauss-Legendre
%                             nodes, north first;
%         'driscoll_healy'    theta_t = t*pi/nlat, the north pole first, no
%                             south pole (nlat even).
%   'phi0', p   the longitude of the first column, a finite real scalar in
%       radians; default 0.  Cell-centred maps of 1 degree cells starting at
%       longitude 0 have phi0 = pi/360.  The coefficients of a map whose
%       first column lies at p are those of the same samples at 0 turned by
%       exp(-i*m*p).
%   'bandwidth', B   the coefficients' bandwidth (degrees below B), a
%       positive integer at most the grid's largest exact bandwidth, which
%       is also the default:
%         the smaller of floor ((nlon + 1)/2) and
%           'fejer1', 'clenshaw_curtis'   floor ((nlat + 1)/2)
%           'gauss'                       nlat
%           'driscoll_healy'              nlat/2
%       (for example B for the 2B x 2B grid, 90 for 180 x 360 fejer1, 361
%       for 721 x 1440 clenshaw_curtis, B for B x 2B gauss).  It is the
%       largest B for which the grid's quadrature integrates every product
%       of two harmonics of degree < B exactly.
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
%       computed by the grid's quadrature,
%         c(l,m) = sum over t, j of w_t * (2*pi/nlon) * F(t+1, j+1) * conj(Y_l^m(theta_t, phi_j)),
%       0 <= l < B, -l <= m <= l, packed as ylmforward packs them: read row
%       by row, the runs of orders 0, 1, ..., B-1, then -(B-1), ..., -1,
%       each of degrees |m| .. B-1.  [r, c] = ylm_index (l, m, B) gives the
%       cell of (l,m).  For an nlat x nlon x K argument C is B x B x K.
%       For a real F half the work is done, and the negative orders follow
%       from Y_l^(-m) = (-1)^m conj(Y_l^m): c(l,-m) = (-1)^m conj(c(l,m)).
%
% The harmonics are those of ylmforward: orthonormal on the sphere, with
% the factor (-1)^m (Y_1^1 = -sqrt(3/(8*pi)) sin(theta) exp(i*phi)).  For a
% function of degrees below B the coefficients are exact to rounding on
% every grid; the rounding errors are smaller than those of ylmforward and
% grow slowly with B (see the README).  A function with degrees of B and
% more aliases onto the coefficients below B.  Samples are not inspected:
% NaN and Inf propagate into the coefficients they reach.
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
% Memory.  Besides F and C, a call on the 2B x 2B grid works in about
% 130*B^2 bytes for each complex map and 30 to 50*B^2 bytes for each real
% one (at B = 1024 about 130 MB and 40 MB), whatever the number of
% threads; on other grids in proportion to B*nlat.  A stack is done a few
% maps at a time.  The constants of a grid and bandwidth are kept between
% calls, so that repeated calls start at once; clear ylm_analysis (or clear
% all, or leaving Octave) frees them.  The first call on a 'gauss' grid
% computes its nodes (about 0.5 s at nlat = 8192).
%
% Interrupt.  Ctrl-C stops a long call within a fraction of a second:
% everything is released, Octave returns to its prompt, and later calls
% give the same results as ever.
%
% Errors (each names the function and what was wrong)
%   F missing, or more than one output asked for;
%   F not of class double, sparse, empty, or of more than three
%     dimensions;
%   an option name that is not text or not known, an option given twice
%     or without a value, a 'threads' or 'bandwidth' value that is not a
%     positive integer scalar, a 'grid' that is not one of the four rules,
%     a 'phi0' that is not a finite real scalar;
%   a grid the rule does not take: "ylm_analysis: a 'clenshaw_curtis'
%     grid needs at least 2 rows; F has 1", "ylm_analysis: a
%     'driscoll_healy' grid needs an even number of rows; F has 7";
%   a bandwidth the grid cannot resolve: "ylm_analysis: option
%     'bandwidth' must be at most 90, the largest exact bandwidth of the
%     180 x 360 'fejer1' grid; it is 100";
%   a 'spin' value that is not an integer from -(B-1) to B-1;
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
% Example: the same harmonic on a cell-centred 1 degree grid (180 x 360,
% first column at 0.5 degrees) and on a Gauss grid.
%   [theta, phi] = ylm_grid (90, 'size', [180 360], 'phi0', pi/360);
%   F = -sqrt (15/(8*pi)) * cos (theta) .* sin (theta) .* exp (1i*phi);
%   C = ylm_analysis (F, 'phi0', pi/360);         % B = 90
%   [theta, phi] = ylm_grid (8, 'grid', 'gauss', 'size', [8 15]);
%   F = -sqrt (15/(8*pi)) * cos (theta) .* sin (theta) .* exp (1i*phi);
%   C = ylm_analysis (F, 'grid', 'gauss');        % B = 8
%
% See also: ylm_synthesis, ylmforward, ylm_index, ylm_grid.

%!function F = direct_map (C, theta, phi)
%!  % The samples of the coefficients C at the points (theta, phi), summed
%!  % harmonic by harmonic from Octave's legendre (fully normalised; the
%!  % factor (-1)^m of the harmonics is not in it).
%!  B = rows (C);
%!  F = zeros (numel (theta), numel (phi));
%!  for l = 0:B-1
%!    P = legendre (l, cos (theta(:)'), 'norm') / sqrt (2*pi);
%!    for m = -l:l
%!      [r, c] = ylm_index (l, m, B);
%!      u = abs (m);
%!      Y = (-1)^u * P(u+1, :).' * exp (1i * u * phi(:).');
%!      if m < 0
%!        Y = (-1)^u * conj (Y);
%!      end
%!      F = F + C(r, c) * Y;
%!    end
%!  end
%!endfunction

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
%! % The second example: Y_2^1 on the cell-centred grid and on a Gauss grid.
%! [theta, phi] = ylm_grid (90, 'size', [180 360], 'phi0', pi/360);
%! F = -sqrt (15/(8*pi)) * cos (theta) .* sin (theta) .* exp (1i*phi);
%! C = ylm_analysis (F, 'phi0', pi/360);
%! [r, c] = ylm_index (2, 1, 90);
%! expected = zeros (90);
%! expected(r, c) = 1;
%! assert (C, expected, 1e-13);
%! [theta, phi] = ylm_grid (8, 'grid', 'gauss', 'size', [8 15]);
%! F = -sqrt (15/(8*pi)) * cos (theta) .* sin (theta) .* exp (1i*phi);
%! C = ylm_analysis (F, 'grid', 'gauss');
%! [r, c] = ylm_index (2, 1, 8);
%! expected = zeros (8);
%! expected(r, c) = 1;
%! assert (C, expected, 1e-14);

%!test
%! % Every rule, at and above its exact size, odd and even nlat and nlon,
%! % phi0 ~= 0: the map summed directly from Octave's legendre at the grid's
%! % points gives back its random coefficients, complex and real; without
%! % 'bandwidth' B is the grid's largest exact one.
%! cases = {'fejer1', 13, 25, 0.3, 7; 'fejer1', 20, 41, -1, 10; ...
%!          'clenshaw_curtis', 14, 16, -1, 7; 'clenshaw_curtis', 15, 13, 2.5, 7; ...
%!          'gauss', 7, 13, 0.5, 7; 'gauss', 9, 20, 0, 9; ...
%!          'driscoll_healy', 14, 15, 2, 7; 'driscoll_healy', 18, 13, -0.7, 7};
%! B = 7;
%! randn ('state', 3);
%! for i = 1:rows (cases)
%!   [rule, nlat, nlon, p, exact] = cases{i, :};
%!   [theta, phi] = ylm_grid (B, 'grid', rule, 'size', [nlat nlon], 'phi0', p);
%!   C = complex (randn (B), randn (B));
%!   F = direct_map (C, theta, phi);
%!   A = ylm_analysis (F, 'grid', rule, 'phi0', p, 'bandwidth', B);
%!   assert (A, C, 1e-13);
%!   assert (size (ylm_analysis (F, 'grid', rule, 'phi0', p)), [exact exact]);
%!   R = ylm_analysis (real (F), 'grid', rule, 'phi0', p, 'bandwidth', B);
%!   assert (R, ylm_analysis (complex (real (F), 0), 'grid', rule, 'phi0', p, 'bandwidth', B), 1e-14);
%! end

%!test
%! % A phi0 of one column: the map with its columns moved one to the left
%! % is the same function on the grid whose first column is at 2*pi/nlon,
%! % and, read from 0, the function turned: c(l,m) exp(i*m*2*pi/nlon).
%! B = 6;  nlat = 12;  nlon = 20;
%! C = complex (rand (B) - 0.5, rand (B) - 0.5);
%! F = ylm_synthesis (C, 'size', [nlat nlon]);
%! G = F(:, [2:nlon 1]);
%! assert (ylm_analysis (G, 'phi0', 2*pi/nlon, 'bandwidth', B), C, 1e-14);
%! [row, col] = ndgrid (1:B);
%! [l, m] = ylm_degree_order (row, col, B);
%! assert (ylm_analysis (G, 'bandwidth', B), C .* exp (1i * m * 2*pi/nlon), 1e-14);

%!test
%! % A smaller bandwidth gives the first degrees of the larger one.
%! F = rand (15, 31);
%! assert (ylm_analysis (F, 'bandwidth', 5), ylm_resize (ylm_analysis (F), 5), 1e-15);

%!test
%! % A stack of maps gives the stack of their coefficients, whatever T.
%! F = rand (12, 12, 3);
%! C = ylm_analysis (F, 'Threads', 2);
%! assert (size (C), [6 6 3]);
%! assert (isequal (C(:, :, 2), ylm_analysis (F(:, :, 2), 'threads', 1)));
%! G = rand (9, 14, 2);
%! D = ylm_analysis (G, 'grid', 'gauss', 'phi0', 1);
%! assert (size (D), [7 7 2]);
%! assert (isequal (D(:, :, 2), ylm_analysis (G(:, :, 2), 'grid', 'gauss', 'phi0', 1, 'threads', 1)));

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
%!error <ylm_analysis: option 'spin' must be an integer from -4 to 4; it is 5> ylm_analysis (ones (10, 9), 'spin', 5)
%!error <ylm_analysis: F must be an nlat x nlon double matrix .*; it is a 0 x 0 double> ylm_analysis ([])
%!error <ylm_analysis: unknown option 'thread'> ylm_analysis (ones (4), 'thread', 2)
%!error <ylm_analysis: option 'threads' is given twice .arguments 2 and 4.> ylm_analysis (ones (4), 'threads', 1, 'Threads', 2)
%!error <ylm_analysis: option 'threads' must be a positive integer at most 1024; it is 0> ylm_analysis (ones (4), 'threads', 0)
%!error <ylm_analysis: option 'grid' must be one of 'fejer1', 'clenshaw_curtis', 'gauss' or 'driscoll_healy'; it is 'fejer'> ylm_analysis (ones (4), 'grid', 'fejer')
%!error <ylm_analysis: a 'clenshaw_curtis' grid needs at least 2 rows; F has 1> ylm_analysis (ones (1, 4), 'grid', 'clenshaw_curtis')
%!error <ylm_analysis: a 'driscoll_healy' grid needs an even number of rows; F has 7> ylm_analysis (ones (7, 8), 'grid', 'driscoll_healy')
%!error <ylm_analysis: option 'bandwidth' must be at most 90, the largest exact bandwidth of the 180 x 360 'fejer1' grid; it is 100> ylm_analysis (ones (180, 360), 'bandwidth', 100)
%!error <ylm_analysis: option 'phi0' must be a finite real scalar; it is NaN> ylm_analysis (ones (4), 'phi0', NaN)
%!error <ylm_analysis: option 'phi0' must be a finite real scalar; it is a 1 x 1 complex double> ylm_analysis (ones (4), 'phi0', 1i)
