% wav_cwt on the map's own grid ('grid', 'phi0', any nlat x nlon): W at the
% grid's samples against a direct quadrature of the definition,
%   W(t, j, g) = integral of F conj(psi(centre (theta_t, phi_j), angle 2 pi g / Ng)),
% with the wavelet evaluated by its own module and the integral summed on a
% fine 128 x 128 grid of Fejer's first rule (exact for the map, a polynomial
% of degree 5 in x, y and z, times the wavelet to rounding).  The centres are
% the grid's points from the rules' closed forms, never from the code under
% test.

%!function f = test_map (x, y, z, complex_map)
%!  % A function of degree 5: band-limited to degree 6, below every grid's
%!  % largest exact bandwidth here.
%!  f = 1 + x - 2 * y .* z + 3 * x.^2 .* z - x .* y.^3 + z.^5;
%!  if (complex_map)
%!    f = f + 1i * (y - x .* z.^2 + 2 * x .* y .* z);
%!  endif
%!endfunction

%!function R = direct_at (name, a, params, complex_map, tc, pc, Ng)
%!  % The definition at the centres (tc(k), pc(k)), every angle.
%!  n = 128;
%!  theta = ((0:n-1)' + 0.5) * pi / n;
%!  phi = 2 * pi * (0:n-1) / n;
%!  k = 1:floor (n / 2);
%!  w = (2 / n) * (1 - 2 * sum (cos (2 * theta * k) ./ (4 * k.^2 - 1), 2));
%!  X = sin (theta) * cos (phi);  Y = sin (theta) * sin (phi);  Z = cos (theta) * ones (1, n);
%!  G = test_map (X, Y, Z, complex_map);
%!  q = (w * ones (1, n)) * (2 * pi / n);
%!  wavelet = str2func (["wav_" name]);
%!  R = zeros (numel (tc), Ng);
%!  for g = 1:Ng
%!    for c = 1:numel (tc)
%!      psi = wavelet (X, Y, Z, sin (tc(c)) * cos (pc(c)), sin (tc(c)) * sin (pc(c)), cos (tc(c)), ...
%!                     a, 2 * pi * (g - 1) / Ng, params{:});
%!      R(c, g) = sum (sum (G .* conj (psi) .* q));
%!    endfor
%!  endfor
%!endfunction

% Each case: the rule, the size, phi0, the wavelet, a complex map or not,
% and whether the pole rows are among the centres.  At a pole the module
% knows no longitude, so the directional wavelets are checked off the
% poles; the axisymmetric ones at the pole rows too.
%!test
%! warning ("off", "sphaera:wav_cwt:inexact");
%! cases = {"fejer1",          [180 360], pi/360, "hat",          false, true
%!          "fejer1",          [180 360], pi/360, "normal_uu",    false, true
%!          "fejer1",          [180 360], pi/360, "modgauss",     true,  true
%!          "fejer1",          [13 17],   -1.1,   "normal_uv",    true,  true
%!          "clenshaw_curtis", [19 36],   -0.3,   "gaussdiff",    false, true
%!          "clenshaw_curtis", [19 36],   -0.3,   "stretchedhat", true,  false
%!          "gauss",           [10 21],   1,      "normal",       true,  true
%!          "gauss",           [10 21],   1,      "normal_uu",    false, true
%!          "driscoll_healy",  [20 40],   0.25,   "hat",          true,  true
%!          "driscoll_healy",  [20 40],   0.25,   "modgauss",     false, false};
%! a = 0.4;  Ng = 3;
%! for i = 1:rows (cases)
%!   [rule, dims, phi0, name, complex_map, poles] = cases{i, :};
%!   nlat = dims(1);  nlon = dims(2);
%!   theta = rule_colatitudes (rule, nlat);
%!   phi = phi0 + 2 * pi * (0:nlon-1) / nlon;
%!   F = test_map (sin (theta) * cos (phi), sin (theta) * sin (phi), cos (theta) * ones (1, nlon), complex_map);
%!   params = wavelet_defaults (name);
%!   W = wav_cwt (F, name, a, "orientations", Ng, "params", params, "grid", rule, "phi0", phi0);
%!   assert (size (W), [nlat, nlon, Ng]);
%!   % Rows: the first and last two, one near the equator; columns: the
%!   % first, the last and two between.
%!   rows_at = unique ([1 2 round(nlat / 2) nlat-1 nlat]);
%!   if (! poles)
%!     rows_at = rows_at(theta(rows_at) > 0 & theta(rows_at) < pi);
%!   endif
%!   cols_at = unique ([1 round(nlon / 3) round(2 * nlon / 3) nlon]);
%!   [T, J] = ndgrid (rows_at, cols_at);
%!   R = direct_at (name, a, params, complex_map, theta(T(:)), phi(J(:)), Ng);
%!   got = zeros (size (R));
%!   for g = 1:Ng
%!     plane = W(:, :, g);
%!     got(:, g) = plane(sub2ind ([nlat nlon], T(:), J(:)));
%!   endfor
%!   err = max (abs (got(:) - R(:))) / max (abs (R(:)));
%!   assert (err < 1e-11, sprintf ("%s %d x %d, %s: %g", rule, nlat, nlon, name, err));
%! endfor

% W of a real map and a real wavelet is real, on every grid; a map stack
% gives the W of its maps one after the other; the default grid is the
% 2B x 2B one, and 'grid', 'fejer1' with 'phi0', 0 gives its bits.
%!test
%! warning ("off", "sphaera:wav_cwt:inexact");
%! theta = rule_colatitudes ("gauss", 8);
%! phi = 0.5 + 2 * pi * (0:15) / 16;
%! X = sin (theta) * cos (phi);  Y = sin (theta) * sin (phi);  Z = cos (theta) * ones (1, 16);
%! F = test_map (X, Y, Z, false);
%! W = wav_cwt (F, "normal_uu", [0.4 0.7], "grid", "gauss", "phi0", 0.5, "orientations", 2);
%! assert (isreal (W));
%! assert (size (W), [8 16 2 2]);
%! S = wav_cwt (cat (3, F, 2 * F), "normal_uu", [0.4 0.7], "grid", "gauss", "phi0", 0.5, "orientations", 2);
%! assert (size (S), [8 16 2 2 2]);
%! assert (S(:, :, :, :, 1), W);
%! assert (S(:, :, :, :, 2), 2 * W, 1e-13 * max (abs (W(:))));
%! [theta, phi] = ylm_grid (6);
%! F = test_map (sin (theta) * cos (phi), sin (theta) * sin (phi), cos (theta) * ones (1, 12), true);
%! for name = {"hat", "normal_uv"}
%!   assert (isequal (wav_cwt (F, name{1}, 0.5, "grid", "fejer1", "phi0", 0), wav_cwt (F, name{1}, 0.5)));
%! endfor

% A first longitude one column further on is the same map with its columns
% shifted by one: W shifts with it, at every angle.
%!test
%! warning ("off", "sphaera:wav_cwt:inexact");
%! theta = rule_colatitudes ("clenshaw_curtis", 11);
%! phi = 0.2 + 2 * pi * (0:19) / 20;
%! F = test_map (sin (theta) * cos (phi), sin (theta) * sin (phi), cos (theta) * ones (1, 20), true);
%! for name = {"gaussdiff", "stretchedhat"}
%!   W = wav_cwt (F, name{1}, 0.6, "grid", "clenshaw_curtis", "phi0", 0.2, "orientations", 5);
%!   V = wav_cwt (F(:, [2:end, 1]), name{1}, 0.6, "grid", "clenshaw_curtis", "phi0", 0.2 + 2 * pi / 20, ...
%!                "orientations", 5);
%!   assert (V, W(:, [2:end, 1], :), 1e-12 * max (abs (W(:))));
%! endfor

% Bad grids: each a clear error naming wav_cwt and what was wrong.
%!test
%! bad = {{ones(1, 4), "hat", 1, "grid", "clenshaw_curtis"}, "size", "a 'clenshaw_curtis' grid needs at least 2 rows; F has 1";
%!        {ones(7, 8), "hat", 1, "grid", "driscoll_healy"}, "size", "a 'driscoll_healy' grid needs an even number of rows; F has 7";
%!        {ones(4, 8), "hat", 1, "grid", "healpix"}, "value", "option 'grid' must be one of 'fejer1', 'clenshaw_curtis', 'gauss' or 'driscoll_healy'; it is 'healpix'";
%!        {ones(4, 8), "hat", 1, "phi0", NaN}, "value", "option 'phi0' must be a finite real scalar; it is NaN";
%!        {ones(4, 8), "hat", 1, "phi0", [0 1]}, "size", "option 'phi0' must be a finite real scalar; it is a 1 x 2 double";
%!        {ones(4, 8), "hat", 1, "phi0", "0"}, "class", "option 'phi0' must be a finite real scalar; it is a 1 x 1 char";
%!        {ones(4, 8, 2, 2), "hat", 1}, "size", "F must be an nlat x nlon double matrix or an nlat x nlon x K double array (real or complex); it is a 4 x 8 x 2 x 2 double";
%!        {single(ones(4, 8)), "hat", 1}, "class", "F must be an nlat x nlon double matrix or an nlat x nlon x K double array (real or complex); it is a 4 x 8 single";
%!        {zeros(4097, 8193), "hat", 1, "grid", "gauss"}, "range", "F's grid must have a largest exact bandwidth of at most 4096; the 4097 x 8193 'gauss' grid's is 4097"};
%! for i = 1:rows (bad)
%!   try
%!     wav_cwt (bad{i, 1}{:});
%!     error ("case %d: no error", i);
%!   catch err
%!     assert (err.identifier, ["sphaera:wav_cwt:" bad{i, 2}], sprintf ("case %d: %s", i, err.message));
%!     assert (err.message, ["wav_cwt: " bad{i, 3}]);
%!   end_try_catch
%! endfor

% wav_icwt on the same grids: the map back from its transform, on its own
% grid.  The test map's mean over the sphere is 1 (every other term is odd
% in x, y or z), so where the transform does not see degree 0 (the
% wavelets of zero mean) the map comes back less 1.
%!test
%! warning ("off", "sphaera:wav_cwt:inexact");
%! cases = {"fejer1",          [180 360], pi/360, "hat",          false
%!          "clenshaw_curtis", [19 36],   -0.3,   "normal_uu",    true
%!          "gauss",           [10 21],   1,      "modgauss",     true
%!          "driscoll_healy",  [20 40],   0.25,   "stretchedhat", false};
%! for i = 1:rows (cases)
%!   [rule, dims, phi0, name, complex_map] = cases{i, :};
%!   theta = rule_colatitudes (rule, dims(1));
%!   phi = phi0 + 2 * pi * (0:dims(2)-1) / dims(2);
%!   F = test_map (sin (theta) * cos (phi), sin (theta) * sin (phi), cos (theta) * ones (1, dims(2)), complex_map);
%!   W = wav_cwt (F, name, [0.3 0.6], "grid", rule, "phi0", phi0);
%!   [G, missing] = wav_icwt (W, name, [0.3 0.6], "grid", rule, "phi0", phi0);
%!   assert (size (G), dims);
%!   assert (! any (ismember (1:5, missing)));
%!   expected = F - any (missing == 0);
%!   err = max (abs (G(:) - expected(:))) / max (abs (F(:)));
%!   assert (err < 1e-10, sprintf ("%s %d x %d, %s: %g", rule, dims, name, err));
%! endfor

%!error <wav_icwt: a 'driscoll_healy' grid needs an even number of rows; W has 7> wav_icwt (ones (7, 8), 'hat', 1, 'grid', 'driscoll_healy')
%!error <wav_icwt: option 'phi0' must be a finite real scalar; it is NaN> wav_icwt (ones (8, 8), 'hat', 1, 'phi0', NaN)

% Above B = 2048 (the limit of the rotation tables, which the transform
% does not use): a map of degrees < 8 on the Clenshaw-Curtis grid of
% 4097 x 4098 samples (B = 2049) has, at the samples it shares with the
% 129 x 128 grid (every 32nd row, longitudes 0 and pi), the W of that grid.
%!test
%! rand ("seed", 5);
%! C = zeros (8);
%! C(:) = complex (rand (64, 1) - 0.5, rand (64, 1) - 0.5);
%! C = ylm_analysis (ylm_synthesis (C, "real", true));
%! small = wav_cwt (ylm_synthesis (C, "grid", "clenshaw_curtis", "size", [129 128], "real", true),
%!                  "hat", 0.2, "grid", "clenshaw_curtis");
%! big = wav_cwt (ylm_synthesis (C, "grid", "clenshaw_curtis", "size", [4097 4098], "real", true),
%!                "hat", 0.2, "grid", "clenshaw_curtis")(1:32:end, [1 2050]);
%! assert (max (abs (big(:) - small(:, [1 65])(:))) < 1e-14 * max (abs (small(:))));
