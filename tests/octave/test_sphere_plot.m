## sphere_plot: the points its meshes stand for and the values they carry,
## the Mollweide map's equal areas, the options, the argument errors, and
## pictures printed headless that show north up and east to the right.

%!function F = samples (f, B)
%!  ## f (x, y, z) at the points of the 2B x 2B grid.
%!  [theta, phi] = ylm_grid (B);
%!  F = f (sin (theta) * cos (phi), sin (theta) * sin (phi), cos (theta) * ones (size (phi)));
%!endfunction

%!function [X, Y, Z] = sphere_points (h, centre)
%!  [X, Y, Z] = disk_inverse (get (h, "xdata"), get (h, "ydata"), centre);
%!endfunction

%!function [X, Y, Z] = disk_inverse (x, y, centre)
%!  ## The point of the sphere each point of the disk stands for: the disk is
%!  ## drawn in the frame of the view, x along east at the centre c (the
%!  ## direction of [0 0 1] x c, or y at a pole), y along north (c x east),
%!  ## the depth z = sqrt (1 - x^2 - y^2) towards the viewer.
%!  [e, n, c] = view_frame (centre);
%!  z = sqrt (max (1 - x.^2 - y.^2, 0));
%!  X = x * e(1) + y * n(1) + z * c(1);
%!  Y = x * e(2) + y * n(2) + z * c(2);
%!  Z = x * e(3) + y * n(3) + z * c(3);
%!endfunction

%!function [e, n, c] = view_frame (centre)
%!  c = centre / norm (centre);
%!  e = cross ([0 0 1], c);
%!  if (norm (e) < 1e-12)
%!    e = [0 1 0];
%!  endif
%!  e = e / norm (e);
%!  n = cross (c, e);
%!endfunction

%!function [X, Y, Z] = mollweide_points (h, centre)
%!  [X, Y, Z] = mollweide_inverse (get (h, "xdata"), get (h, "ydata"), centre);
%!endfunction

%!function [X, Y, Z] = mollweide_inverse (U, W, centre)
%!  ## The point of the sphere each point (U, W) of a Mollweide map centred
%!  ## on the equator stands for, from the inverse of the projection:
%!  ## y = sqrt(2) sin(psi), x = (2 sqrt(2)/pi) lon cos(psi),
%!  ## sin(lat) = (2 psi + sin(2 psi)) / pi.
%!  psi = asin (max (min (W / sqrt (2), 1), -1));
%!  lat = asin ((2 * psi + sin (2 * psi)) / pi);
%!  lon = pi * U ./ (2 * sqrt (2) * cos (psi)) + atan2 (centre(2), centre(1));
%!  lon(abs (cos (psi)) < 1e-12) = 0;          # the poles: any longitude
%!  X = cos (lat) .* cos (lon);  Y = cos (lat) .* sin (lon);  Z = sin (lat);
%!endfunction

%!function fig = hidden_figure ()
%!  fig = figure ("visible", "off");
%!endfunction

## Every vertex carries the map's value at the point it stands for: the
## coordinate functions x, y and z, sampled at B = 8, against the vertex's own
## point.  Between samples the picture interpolates linearly in colatitude and
## longitude, steps h = pi/16 and 2h, so |error| <= h^2/8 + (2h)^2/8 for
## functions of unit second derivatives; a wrong orientation would be off by
## O(1).  Centres off the grid's longitudes and off the equator, the default
## centre [1 0 0.6], the meridian of 180 degrees and the poles (sphere); the
## disk is looked at from +z, the surface's points on the unit sphere.
%!test
%! B = 8;  h = pi / (2 * B);  bound = h^2 / 8 + (2*h)^2 / 8;
%! coordinate = {@(x, y, z) x, @(x, y, z) y, @(x, y, z) z};
%! cases = {"sphere",    [1 0 0];   "sphere",    [1 2 3];   "sphere",   [0 0 -1];
%!          "sphere",    [];        "sphere",    [-2 0 1];  "sphere",   [0 -1 0];
%!          "sphere",    [0 0 1];   "sphere",    [0.2 -0.7 -0.4];
%!          "mollweide", [1 0 0];   "mollweide", [-1 0.3 0]; "mollweide", [0 1 0]};
%! fig = hidden_figure ();
%! for k = 1:rows (cases)
%!   [projection, centre] = cases{k, :};
%!   for d = 1:3
%!     clf (fig);
%!     if (isempty (centre))
%!       hs = sphere_plot (samples (coordinate{d}, B));
%!       centre = [1 0 0.6];
%!     else
%!       hs = sphere_plot (samples (coordinate{d}, B), "projection", projection, "centre", centre);
%!     endif
%!     if (strcmp (projection, "sphere"))
%!       [P{1}, P{2}, P{3}] = sphere_points (hs, centre);
%!       assert (get (hs, "xdata").^2 + get (hs, "ydata").^2 <= 1 + 1e-14);
%!     else
%!       [P{1}, P{2}, P{3}] = mollweide_points (hs, centre);
%!     endif
%!     assert (get (gca (), "view"), [0 90]);
%!     assert (get (hs, "zdata"), zeros (size (get (hs, "zdata"))));
%!     err = max (abs (get (hs, "cdata")(:) - P{d}(:)));
%!     assert (err <= bound, sprintf ("%s centred on [%g %g %g], coordinate %d: error %g > %g",
%!                                    projection, centre, d, err, bound));
%!   endfor
%! endfor
%! close (fig);

## The same on the grids of ylm_analysis: every rule, nlat x nlon of any
## shape, a longitude origin phi0 off the samples' longitudes (1 degree
## cells start at pi/360), both projections.  The bound is that of the
## largest steps, in colatitude (the poles included) and in longitude.
%!test
%! coordinate = {@(x, y, z) x, @(x, y, z) y, @(x, y, z) z};
%! cases = {"fejer1", 18, 36, pi/36, "sphere", [1 2 3];
%!          "clenshaw_curtis", 19, 30, -0.4, "sphere", [0 0 1];
%!          "gauss", 16, 33, 1, "mollweide", [1 0 0];
%!          "driscoll_healy", 18, 35, 2.5, "sphere", [0.2 -0.7 -0.4]};
%! fig = hidden_figure ();
%! for k = 1:rows (cases)
%!   [rule, nlat, nlon, phi0, projection, centre] = cases{k, :};
%!   [theta, phi] = ylm_grid (1, "grid", rule, "size", [nlat nlon], "phi0", phi0);
%!   h = max (diff ([0; theta; pi]));
%!   bound = h^2 / 8 + (2*pi/nlon)^2 / 8;
%!   for d = 1:3
%!     clf (fig);
%!     F = coordinate{d} (sin (theta) * cos (phi), sin (theta) * sin (phi), cos (theta) * ones (size (phi)));
%!     hs = sphere_plot (F, "grid", rule, "phi0", phi0, "projection", projection, "centre", centre);
%!     if (strcmp (projection, "sphere"))
%!       [P{1}, P{2}, P{3}] = sphere_points (hs, centre);
%!     else
%!       [P{1}, P{2}, P{3}] = mollweide_points (hs, centre);
%!     endif
%!     err = max (abs (get (hs, "cdata")(:) - P{d}(:)));
%!     assert (err <= bound, sprintf ("%s %d x %d, coordinate %d: error %g > %g", rule, nlat, nlon, d, err, bound));
%!   endfor
%! endfor
%! close (fig);

## The same against the rules' own closed forms: maps of any nlat x nlon and
## any first longitude phi0 are drawn with each sample at its own point: the
## coordinate functions sampled at the rule's closed-form points (Fejer's
## rule (t + 1/2) pi/nlat, Clenshaw-Curtis t pi/(nlat - 1), Driscoll-Healy
## t pi/nlat, Gauss the arccosines of the eigenvalues of the Jacobi matrix of
## the Legendre polynomials; longitudes phi0 + 2 pi j/nlon), each vertex
## against its own point.  Linear interpolation in colatitude and longitude
## errs by at most (dt^2 + dp^2)/8 for the largest row step dt (the poles
## the grid lacks included) and the column step dp; the extrapolated pole
## values of z by about dt^4/6 more.  Drawn at the wrong longitudes, the
## 180 x 360 cell-centred map (phi0 = pi/360, the half cell, 0.0087) would
## be off by a hundred times the bound.

%!test
%! cases = {"fejer1",          [180 360], pi/360, "sphere",    [1 0.3 0.4]
%!          "fejer1",          [180 360], pi/360, "mollweide", [0.2 -1 0]
%!          "fejer1",          [180 360], pi/360, "sphere",    [0 0 -1]
%!          "fejer1",          [3 5],     0,      "sphere",    [1 2 3]
%!          "fejer1",          [12 7],    -2.5,   "mollweide", [1 0 0]
%!          "clenshaw_curtis", [9 16],    -0.4,   "sphere",    [0 0 1]
%!          "clenshaw_curtis", [10 15],   0.7,    "mollweide", [-1 0.3 0]
%!          "gauss",           [7 13],    1,      "sphere",    [0 0 -1]
%!          "gauss",           [16 32],   0,      "sphere",    [1 -1 0.5]
%!          "driscoll_healy",  [10 15],   0.2,    "sphere",    [0 0 1]
%!          "driscoll_healy",  [10 15],   0.2,    "sphere",    [0.3 0 -1]};
%! coordinate = {@(x, y, z) x, @(x, y, z) y, @(x, y, z) z};
%! fig = hidden_figure ();
%! for k = 1:rows (cases)
%!   [rule, dims, phi0, projection, centre] = cases{k, :};
%!   theta = rule_colatitudes (rule, dims(1));
%!   phi = phi0 + 2 * pi * (0:dims(2)-1) / dims(2);
%!   X = sin (theta) * cos (phi);  Y = sin (theta) * sin (phi);  Z = cos (theta) * ones (size (phi));
%!   dt = max (diff ([0; theta; pi]));
%!   bound = (dt^2 + (2 * pi / dims(2))^2) / 8 + dt^4 / 6;
%!   for d = 1:3
%!     F = coordinate{d} (X, Y, Z);
%!     clf (fig);
%!     hs = sphere_plot (F, "grid", rule, "phi0", phi0, "projection", projection, "centre", centre);
%!     if (strcmp (projection, "sphere"))
%!       [P{1}, P{2}, P{3}] = sphere_points (hs, centre);
%!     else
%!       [P{1}, P{2}, P{3}] = mollweide_points (hs, centre);
%!     endif
%!     C = get (hs, "cdata");
%!     assert (all (isfinite (C(:))));
%!     err = max (abs (C(:) - P{d}(:)));
%!     assert (err <= bound, sprintf ("%s %d x %d, phi0 %g, %s centred on [%g %g %g], coordinate %d: error %g > %g",
%!                                    rule, dims, phi0, projection, centre, d, err, bound));
%!   endfor
%! endfor
%! close (fig);

## A grid's pole rows are the poles: a clenshaw_curtis map's first and last
## rows give the picture's pole values as they are (their mean, when their
## samples differ), where no extrapolation from the rows below would give
## them; a driscoll_healy map's first row is the north pole, and its south
## pole is extrapolated from its last two rows, at h and 2h from it
## ((4 g0 - g1)/3, for -cos: -1 + h^4/6 - ...).  Viewed from a pole, the
## first mesh row is the pole.
%!test
%! n = 9;
%! theta = (0:n-1)' * pi / (n - 1);
%! F = cos (theta) * ones (1, 12);
%! F(1, :) = 5;  F(end, :) = -3;
%! G = F;  G(1, :) = [2 * ones(1, 6), 4 * ones(1, 6)];
%! h = pi / 10;
%! Fdh = cos ((0:9)' * h) * ones (1, 8);
%! cases = {F,   "clenshaw_curtis", [0 0 1],   5,  0
%!          F,   "clenshaw_curtis", [0 0 -1], -3,  0
%!          G,   "clenshaw_curtis", [0 0 1],   3,  1e-15
%!          Fdh, "driscoll_healy",  [0 0 1],   1,  0
%!          Fdh, "driscoll_healy",  [0 0 -1], -1,  h^4 / 6 * 1.01};
%! fig = hidden_figure ();
%! for k = 1:rows (cases)
%!   [map, rule, centre, pole, tol] = cases{k, :};
%!   clf (fig);
%!   hs = sphere_plot (map, "grid", rule, "centre", centre);
%!   C = get (hs, "cdata");
%!   assert (C(1, :), pole * ones (1, columns (C)), tol);
%! endfor
%! close (fig);

## A first longitude one column further on is the same map with its columns
## shifted by one: the same picture, at every phi0 and on every rule.
%!test
%! fig = hidden_figure ();
%! for rule = {"fejer1", "gauss", "clenshaw_curtis"}
%!   F = reshape (sin (1:70), 7, 10) + 2;
%!   clf (fig);
%!   C1 = get (sphere_plot (F, "grid", rule{1}, "phi0", 0.3), "cdata");
%!   clf (fig);
%!   C2 = get (sphere_plot (F(:, [2:end, 1]), "grid", rule{1}, "phi0", 0.3 + 2 * pi / 10), "cdata");
%!   clf (fig);
%!   C3 = get (sphere_plot (F, "grid", rule{1}, "phi0", 0.3 - 4 * pi), "cdata");
%!   assert (C2, C1, 1e-12);
%!   assert (C3, C1, 1e-12);
%! endfor
%! close (fig);

## The disk is closed: its mesh runs from the point facing the viewer (first
## row, the centre) to the limb (last row, the great circle at right angles
## to the centre, drawn as the unit circle), and its first and last columns
## are the same radius; no vertex is left without a value.  It fills the
## axes: the limits are the disk's, the aspect 1, the same at every centre,
## and the axes keep their inner position, the box the disk fills.
%!test
%! fig = hidden_figure ();
%! c = [2 -1 2] / 3;
%! hs = sphere_plot (samples (@(x, y, z) x .* y + z, 4), "centre", 3 * c);
%! [X, Y, Z] = sphere_points (hs, c);
%! assert ([X(1, :); Y(1, :); Z(1, :)], repmat (c', 1, columns (X)), 1e-15);
%! ## (The depth sqrt (1 - x^2 - y^2) at the limb is the root of a rounding.)
%! assert (c(1) * X(end, :) + c(2) * Y(end, :) + c(3) * Z(end, :), zeros (1, columns (X)), 1e-7);
%! x = get (hs, "xdata");  y = get (hs, "ydata");
%! assert (x(end, :).^2 + y(end, :).^2, ones (1, columns (x)), 1e-15);
%! assert ([x(:, 1), y(:, 1)], [x(:, end), y(:, end)], 1e-15);
%! assert (all (isfinite (get (hs, "cdata")(:))));
%! for centre = {[1 0 0.6], [0 0 1], [1 1 1], [-1 -2 -3]}
%!   clf (fig);
%!   sphere_plot (ones (8), "centre", centre{1});
%!   ax = gca ();
%!   assert ([get(ax, "xlim"), get(ax, "ylim")], [-1 1 -1 1]);
%!   assert (get (ax, "dataaspectratio"), [1 1 1]);
%!   assert (get (ax, "view"), [0 90]);
%!   assert (get (ax, "positionconstraint"), "innerposition");
%! endfor
%! close (fig);

## At the poles, where the grid has no sample, the picture takes the value the
## rings around the pole extrapolate to: exact to O(h^4) for the order-0 part
## (for cos theta the error is 3 h^4/128 - h^6/512), zero for any order
## m ~= 0, whose ring means vanish.  Viewed from the pole, the first mesh row
## is the pole.
%!test
%! h = pi / 8;                                 # B = 4
%! cases = {@(x, y, z) z,          4, [0 0 1],   1,  3 * h^4 / 128
%!          @(x, y, z) z,          4, [0 0 -1], -1,  3 * h^4 / 128
%!          @(x, y, z) x,          4, [0 0 1],   0,  1e-15
%!          @(x, y, z) x .* y,     4, [0 0 -1],  0,  1e-15
%!          @(x, y, z) 2 + 0 * x,  4, [0 0 1],   2,  1e-15
%!          @(x, y, z) 2 + 0 * x,  1, [0 0 -1],  2,  1e-15};
%! fig = hidden_figure ();
%! for k = 1:rows (cases)
%!   [f, B, centre, pole, tol] = cases{k, :};
%!   clf (fig);
%!   hs = sphere_plot (samples (f, B), "centre", centre);
%!   C = get (hs, "cdata");
%!   assert (C(1, :), pole * ones (1, columns (C)), tol * (1 + 1e-12));
%! endfor
%! close (fig);

## The Mollweide map's outline is its ellipse x^2/8 + y^2/2 = 1, of area
## 4 pi, the area of the unit sphere; the first row is the north pole, the
## last the south pole, and along each parallel x grows evenly with the
## longitude.  (That it keeps areas shows in the printed picture below.)
%!test
%! fig = hidden_figure ();
%! hs = sphere_plot (ones (16), "projection", "mollweide");
%! U = get (hs, "xdata");  W = get (hs, "ydata");
%! edge = [U(:, 1); U(:, end)].^2 / 8 + [W(:, 1); W(:, end)].^2 / 2;
%! assert (edge, ones (size (edge)), 1e-14);
%! assert (U([1 end], :), zeros (2, columns (U)), 1e-15);
%! assert (W([1 end], :), sqrt (2) * [1; -1] * ones (1, columns (W)), 1e-14);
%! assert (diff (U, 2, 2), zeros (rows (U), columns (U) - 2), 1e-14);
%! assert (U(:, end), -U(:, 1), 1e-15);
%! close (fig);

## The part shown, the colour limits, the colour bar, and the target axes of
## subplots; the handle is the surface, in the axes it was drawn into.  (The
## parts differ by O(1), their interpolation errors at B = 8 are below 0.05.)
%!test
%! B = 8;
%! F = samples (@(x, y, z) z + 1i * (x + 2), B);
%! parts = {"real", @(x, y, z) z,                      real(F)
%!          "imag", @(x, y, z) x + 2,                  imag(F)
%!          "ABS",  @(x, y, z) sqrt (z.^2 + (x + 2).^2), abs(F)};
%! fig = hidden_figure ();
%! for k = 1:rows (parts)
%!   ax = subplot (1, 3, k);
%!   hs(k) = sphere_plot (F, "part", parts{k, 1}, "parent", ax, "colorbar", false);
%!   [X, Y, Z] = sphere_points (hs(k), [1 0 0.6]);
%!   expected = parts{k, 2} (X, Y, Z);
%!   assert (get (hs(k), "cdata"), expected, 0.05);
%!   assert (get (hs(k), "parent"), ax);
%!   assert (get (ax, "clim"), [min(parts{k, 3}(:)), max(parts{k, 3}(:))]);
%! endfor
%! assert (numel (unique (hs)), 3);
%! ## Without a colour bar the axes keep their position: subplot finds them.
%! for k = 1:rows (parts)
%!   assert (subplot (1, 3, k), get (hs(k), "parent"));
%! endfor
%! assert (isempty (findobj (fig, "tag", "colorbar")));
%! other = hidden_figure ();
%! ax = axes ("parent", other);
%! figure (fig);
%! sphere_plot (F, "parent", ax, "clim", [-2 3], "colorbar", "on", "projection", "Mollweide");
%! assert (get (ax, "clim"), [-2 3]);
%! assert (numel (findobj (other, "tag", "colorbar")), 1);
%! assert (numel (findobj (fig, "type", "surface")), 3);
%! close (other);
%! close (fig);

## Wrong arguments: an error whose identifier is sphaera:sphere_plot:<fault>
## and whose message names the function, the argument or option, and what was
## passed (its class and size, or its value).
%!test
%! fig = hidden_figure ();
%! line_handle = line ([0 1], [0 1]);
%! ok = ones (4);
%! all_options = "the options are 'projection', 'part', 'centre', 'clim', 'colorbar', 'colormap', 'graticule', 'label', 'parent', 'title', 'grid' and 'phi0'$";
%! cases = {
%!   {},                                 "nargin", "^sphere_plot: F is missing \\(argument 1\\); usage: h = sphere_plot \\(F, name, value, \\.\\.\\.\\)$"
%!   {ones(2, 2, 2)},                    "size",   "^sphere_plot: F must be an nlat x nlon numeric matrix \\(real or complex\\); it is a 2 x 2 x 2 double$"
%!   {ones(1, 6), "grid", "clenshaw_curtis"}, "size", "^sphere_plot: a 'clenshaw_curtis' grid needs at least 2 rows; F has 1$"
%!   {ones(7, 6), "grid", "driscoll_healy"}, "size", "^sphere_plot: a 'driscoll_healy' grid needs an even number of rows; F has 7$"
%!   {ok, "grid", "fejer"},              "value",  "^sphere_plot: option 'grid' must be one of 'fejer1', 'clenshaw_curtis', 'gauss' or 'driscoll_healy'; it is 'fejer'$"
%!   {ok, "phi0", NaN},                  "value",  "^sphere_plot: option 'phi0' must be a finite real scalar; it is NaN$"
%!   {ok, "phi0", [1 2]},                "size",   "^sphere_plot: option 'phi0' must be a finite real scalar; it is a 1 x 2 double$"
%!   {ok, "phi0", "0"},                  "class",  "^sphere_plot: option 'phi0' must be a finite real scalar; it is a 1 x 1 char$"
%!   {zeros(0, 0)},                      "size",   "F must be an nlat x nlon .*; it is a 0 x 0 double$"
%!   {ones(8, 8, 2, "single")},          "size",   "F must be an nlat x nlon .*; it is an 8 x 8 x 2 single$"
%!   {true(4)},                          "class",  "F must be an nlat x nlon .*; it is a 4 x 4 logical$"
%!   {{1}},                              "class",  "F must be an nlat x nlon .*; it is a 1 x 1 cell$"
%!   {"abcd"},                           "class",  "F must be an nlat x nlon .*; it is a 1 x 4 char$"
%!   {zeros(4, 0)},                      "size",   "F must be an nlat x nlon .*; it is a 4 x 0 double$"
%!   {ones(7, 4), "Grid", "driscoll_healy"}, "size", "^sphere_plot: a 'driscoll_healy' grid needs an even number of rows; F has 7$"
%!   {ok, "grid", 2},                    "class",  "^sphere_plot: option 'grid' must be one of .*; it is a 1 x 1 double$"
%!   {ok, "phi0", -Inf},                 "value",  "^sphere_plot: option 'phi0' must be a finite real scalar; it is -Inf$"
%!   {ok, "phi0", 1i},                   "class",  "^sphere_plot: option 'phi0' must be a finite real scalar; it is a 1 x 1 complex double$"
%!   {ok, "phi0", 0, "PHI0", 1},         "option", "^sphere_plot: option 'phi0' is given twice \\(arguments 2 and 4\\)$"
%!   {ok, "part"},                       "option", "^sphere_plot: option 'part' \\(argument 2\\) needs a value after it$"
%!   {ok, "clim", [0 1], "TITLE"},       "option", "^sphere_plot: option 'title' \\(argument 4\\) needs a value after it$"
%!   {ok, 3, 4},                         "option", "^sphere_plot: argument 2 must be an option name \\('projection', .* or 'phi0'\\); it is a 1 x 1 double$"
%!   {ok, "part", "real", {"a"}, 1},     "option", "^sphere_plot: argument 4 must be an option name .*; it is a 1 x 1 cell$"
%!   {ok, "colour", 1},                  "option", ["^sphere_plot: unknown option 'colour' \\(argument 2\\); " all_options]
%!   {ok, "title", "a", "Title", "b"},   "option", "^sphere_plot: option 'title' is given twice \\(arguments 2 and 4\\)$"
%!   {ok, "centre", [1 0 0], "Center", [0 1 0]}, "option", "^sphere_plot: option 'centre' is given twice \\(arguments 2 and 4\\)$"
%!   {ok, "projection", "robinson"},     "value",  "^sphere_plot: option 'projection' must be one of 'sphere' or 'mollweide'; it is 'robinson'$"
%!   {ok, "projection", 1},              "class",  "^sphere_plot: option 'projection' must be one of 'sphere' or 'mollweide'; it is a 1 x 1 double$"
%!   {ok, "part", "angle"},              "value",  "^sphere_plot: option 'part' must be one of 'real', 'imag' or 'abs'; it is 'angle'$"
%!   {ok, "part", ["ab"; "cd"]},         "size",   "^sphere_plot: option 'part' must be one of .*; it is a 2 x 2 char$"
%!   {ok, "centre", [0 0 0]},            "value",  "^sphere_plot: option 'centre' must be a direction \\[x y z\\], finite and nonzero; it is \\[0 0 0\\]$"
%!   {ok, "center", [1 0]},              "size",   "^sphere_plot: option 'centre' must be a direction .*; it is a 1 x 2 double$"
%!   {ok, "centre", [1 NaN 0]},          "value",  "^sphere_plot: option 'centre' must be a direction .*; it is \\[1 NaN 0\\]$"
%!   {ok, "centre", "north"},            "class",  "^sphere_plot: option 'centre' must be a direction .*; it is a 1 x 5 char$"
%!   {ok, "centre", [1 0 1i]},           "class",  "^sphere_plot: option 'centre' must be a direction .*; it is a 1 x 3 complex double$"
%!   {ok, "clim", [1 1]},                "value",  "^sphere_plot: option 'clim' must be colour limits \\[lo hi\\], finite, lo < hi; it is \\[1 1\\]$"
%!   {ok, "clim", [0 Inf]},              "value",  "option 'clim' must be colour limits .*; it is \\[0 Inf\\]$"
%!   {ok, "clim", 1},                    "size",   "option 'clim' must be colour limits .*; it is a 1 x 1 double$"
%!   {ok, "clim", {0, 1}},               "class",  "option 'clim' must be colour limits .*; it is a 1 x 2 cell$"
%!   {ok, "colorbar", "yes"},            "value",  "^sphere_plot: option 'colorbar' must be true, false, 'on' or 'off'; it is 'yes'$"
%!   {ok, "colorbar", 2},                "value",  "option 'colorbar' must be true, false, 'on' or 'off'; it is 2$"
%!   {ok, "colorbar", [1 1]},            "size",   "option 'colorbar' must be true, false, 'on' or 'off'; it is a 1 x 2 double$"
%!   {ok, "colorbar", {true}},           "class",  "option 'colorbar' must be true, false, 'on' or 'off'; it is a 1 x 1 cell$"
%!   {ok, "colormap", "nosuchmap"},      "value",  "^sphere_plot: option 'colormap' must be the name of a colour map .* or an n x 3 matrix of values from 0 to 1; it is 'nosuchmap'$"
%!   {ok, "colormap", "disp"},           "value",  "option 'colormap' must be .*; it is 'disp'$"
%!   {ok, "colormap", ones(4, 2)},       "size",   "option 'colormap' must be .*; it is a 4 x 2 double$"
%!   {ok, "colormap", [0 0 2]},          "value",  "option 'colormap' must be .*; it is a matrix with values outside 0 to 1$"
%!   {ok, "colormap", {1}},              "class",  "option 'colormap' must be .*; it is a 1 x 1 cell$"
%!   {ok, "graticule", 0.5},             "range",  "^sphere_plot: option 'graticule' must be a step in degrees from 1 to 180, or 0, true, false, 'on' or 'off'; it is 0.5$"
%!   {ok, "graticule", int16(200)},      "range",  "option 'graticule' must be a step .*; it is 200$"
%!   {ok, "graticule", -30},             "range",  "option 'graticule' must be a step .*; it is -30$"
%!   {ok, "graticule", NaN},             "value",  "option 'graticule' must be a step .*; it is NaN$"
%!   {ok, "graticule", "yes"},           "value",  "option 'graticule' must be a step .*; it is 'yes'$"
%!   {ok, "graticule", [30 30]},         "size",   "option 'graticule' must be a step .*; it is a 1 x 2 double$"
%!   {ok, "graticule", {30}},            "class",  "option 'graticule' must be a step .*; it is a 1 x 1 cell$"
%!   {ok, "title", 3},                   "class",  "^sphere_plot: option 'title' must be text; it is a 1 x 1 double$"
%!   {ok, "label", {1, 2}},              "class",  "^sphere_plot: option 'label' must be text; it is a 1 x 2 cell$"
%!   {ok, "parent", line_handle},        "value",  "^sphere_plot: option 'parent' must be an axes handle; it is -?[0-9.]+$"
%!   {ok, "parent", -12345},             "value",  "^sphere_plot: option 'parent' must be an axes handle; it is -12345$"
%!   {ok, "parent", []},                 "size",   "^sphere_plot: option 'parent' must be an axes handle; it is a 0 x 0 double$"
%!   {ok, "parent", "gca"},              "class",  "^sphere_plot: option 'parent' must be an axes handle; it is a 1 x 3 char$"
%!   {sparse(2^23, 2^23)},               "memory", "^sphere_plot: F, an 8388608 x 8388608 sparse double, needs more memory to draw than there is$"};
%! for k = 1:rows (cases)
%!   [args, fault, expected] = cases{k, :};
%!   try
%!     sphere_plot (args{:});
%!     error ("case %d: no error", k);
%!   catch err
%!     assert (err.identifier, ["sphaera:sphere_plot:" fault], sprintf ("case %d: %s", k, err.message));
%!     assert (! isempty (regexp (err.message, expected, "once")),
%!             sprintf ("case %d: '%s' does not match '%s'", k, err.message, expected));
%!   end_try_catch
%! endfor
%! ## More results than the one.
%! try
%!   [a, b] = sphere_plot (ok);
%!   error ("nargout: no error");
%! catch err
%!   assert (err.identifier, "sphaera:sphere_plot:nargout");
%!   assert (err.message, "sphere_plot: gives 1 result (h); 2 were asked for");
%! end_try_catch
%! close (fig);

## Printed headless to PNG (the gnuplot toolkit, as octave-cli has): the file
## has the size asked for and shows the map, north up and east to the right,
## in both projections, and the Mollweide map keeps areas.  The colour map
## runs from blue (low) to red (high), without green: the pixels without green
## are the map.  The maps: the eastward coordinate at the view centre, red
## right of the map's middle and blue left of it; and z against the limits
## [-0.5 1.5], red where z > 0.5: all above the middle, and on the sphere a
## quarter of its area, so a quarter of the Mollweide map's pixels, and of the
## disk the sphere shows from the equator the segment above half its radius,
## (2 pi/3 - sin (2 pi/3)) / (2 pi) = 0.1955 of it.  (The colour map's steps
## move the boundaries by a pixel or two.)
%!test
%! if (! any (strcmp (available_graphics_toolkits (), "gnuplot")))
%!   error ("printing headless needs gnuplot: install gnuplot-nox (tools/ensure_packages.sh plot)");
%! endif
%! c = [1 1 0];
%! east = [-1 1 0] / sqrt (2);
%! maps = {samples(@(x, y, z) east(1) * x + east(2) * y, 16),  [-1 1],     "east"
%!         samples(@(x, y, z) z, 16),                          [-0.5 1.5], "cap"};
%! cap = struct ("sphere", (2*pi/3 - sin (2*pi/3)) / (2*pi), "mollweide", 0.25);
%! file = [tempname() ".png"];
%! for projection = {"sphere", "mollweide"}
%!   for k = 1:rows (maps)
%!     [F, lims, check] = maps{k, :};
%!     fig = figure ("visible", "off");
%!     graphics_toolkit (fig, "gnuplot");
%!     set (fig, "paperunits", "inches", "paperposition", [0 0 4 3]);
%!     set (fig, "colormap", [linspace(0, 1, 256)', zeros(256, 1), linspace(1, 0, 256)']);
%!     sphere_plot (F, "projection", projection{1}, "centre", c, "clim", lims, "colorbar", false);
%!     try
%!       print (fig, file, "-dpng", "-r100");
%!     catch err
%!       error ("printing to PNG failed (%s); it needs gnuplot-nox, fonts-freefont-otf and ghostscript (tools/ensure_packages.sh plot)",
%!              err.message);
%!     end_try_catch
%!     close (fig);
%!     info = dir (file);
%!     assert (info.bytes > 1000);
%!     img = double (imread (file));
%!     delete (file);
%!     assert (size (img), [300 400 3]);
%!     covered = img(:, :, 2) < 60;
%!     [r, col] = find (covered);
%!     what = sprintf ("%s, %s", projection{1}, check);
%!     assert (numel (r) > 0.1 * 300 * 400, [what ": the picture is blank"]);
%!     high = img(:, :, 1)(covered) > img(:, :, 3)(covered);
%!     if (strcmp (check, "east"))
%!       right = col > (min (col) + max (col)) / 2;
%!       assert (mean (high(right)) > 0.95 && mean (high(! right)) < 0.05, [what ": not oriented"]);
%!     else
%!       assert (all (r(high) < (min (r) + max (r)) / 2), [what ": north is not up"]);
%!       assert (mean (high), cap.(projection{1}), 0.02);
%!     endif
%!   endfor
%! endfor

## Printed headless: the disk has the same size at three view centres (the
## default one, a pole and [1 1 1]), round and filling the height of the axes
## (the default axes take 0.815 of the figure's height); a colour bar shows
## right of the map where asked, in the map's colours; graticule lines show in
## grey where asked and nowhere else.  The colour map, blue to red without
## green or grey, sets the map apart from the white background, the black
## ticks and the grey lines.
%!test
%! if (! any (strcmp (available_graphics_toolkits (), "gnuplot")))
%!   error ("printing headless needs gnuplot: install gnuplot-nox (tools/ensure_packages.sh plot)");
%! endif
%! F = samples (@(x, y, z) z, 16);
%! file = [tempname() ".png"];
%! cases = {[1 0 0.6], false, 0;  [0 0 1], false, 0;  [1 1 1], false, 0;
%!          [1 1 1],   true,  0;  [1 1 1], false, 30};
%! for k = 1:rows (cases)
%!   [centre, bar, step] = cases{k, :};
%!   fig = figure ("visible", "off");
%!   graphics_toolkit (fig, "gnuplot");
%!   set (fig, "paperunits", "inches", "paperposition", [0 0 4 3]);
%!   set (fig, "colormap", [linspace(0, 1, 256)', zeros(256, 1), linspace(1, 0, 256)']);
%!   sphere_plot (F, "centre", centre, "clim", [-1 1], "colorbar", bar, "graticule", step);
%!   print (fig, file, "-dpng", "-r100");
%!   close (fig);
%!   img = double (imread (file));
%!   delete (file);
%!   R = img(:, :, 1);  G = img(:, :, 2);  Bl = img(:, :, 3);
%!   coloured = G < 60 & R + Bl > 200;
%!   grey = abs (R - G) < 25 & abs (G - Bl) < 25 & G > 80 & G < 210;
%!   ## The runs of columns holding the map's colours: the disk, then the bar.
%!   used = any (coloured, 1);
%!   starts = find (diff ([0, used]) == 1);  ends = find (diff ([used, 0]) == -1);
%!   assert (numel (starts), 1 + bar, sprintf ("centre [%g %g %g]: %d runs of colour", centre, numel (starts)));
%!   [r, ~] = find (coloured(:, starts(1):ends(1)));
%!   extent(k, :) = [max(r) - min(r), ends(1) - starts(1)] + 1;
%!   assert (extent(k, 1), extent(k, 2), 3);
%!   if (! bar)
%!     assert (extent(k, 1) > 0.75 * 300, sprintf ("centre [%g %g %g]: the disk is %d pixels high", centre, extent(k, 1)));
%!   else
%!     [rb, ~] = find (coloured(:, starts(2):ends(2)));
%!     assert (ends(2) - starts(2) < 40, "the colour bar is wide");
%!     assert (max (rb) - min (rb) > 0.9 * extent(k, 1), "the colour bar is short");
%!     assert (starts(2) - ends(1) < 60, "the colour bar is far from the map");
%!   endif
%!   if (step > 0)
%!     assert (sum (grey(:)) > 300, "no graticule");
%!   elseif (! bar)                      # (the bar's labels have grey edges)
%!     assert (sum (grey(:)), 0);
%!   endif
%! endfor
%! assert (extent(2, :), extent(1, :), 2);
%! assert (extent(3, :), extent(1, :), 2);

## The colour bar, its label and the title where asked; the colour maps: the
## diverging one (blue, light grey at the middle, red) with limits symmetric
## about 0, a named one of the host, a matrix, or the figure's as it is.
## Option names in any case, numbers of any real class.
%!test
%! F = samples (@(x, y, z) z - 0.5, 8);
%! fig = hidden_figure ();
%! ax = subplot (1, 2, 1);
%! sphere_plot (F, "Title", "the map", "LABEL", "metres", "ColorMap", "Diverging");
%! bars = findobj (fig, "tag", "colorbar");
%! assert (numel (bars), 1);
%! assert (get (get (bars, "ylabel"), "string"), "metres");
%! assert (get (get (ax, "title"), "string"), "the map");
%! cmap = colormap (ax);
%! assert (rows (cmap), 256);
%! assert (cmap(1, 3) > cmap(1, 1) && cmap(end, 1) > cmap(end, 3));
%! assert (max (cmap(128:129, :)(:)) - min (cmap(128:129, :)(:)) < 0.05);
%! assert (all (cmap(128:129, :)(:) > 0.8));
%! assert (get (ax, "clim"), max (abs (F(:))) * [-1 1]);
%! figure_map = get (fig, "colormap");
%! ax2 = subplot (1, 2, 2);
%! sphere_plot (F, "colormap", "GRAY", "colorbar", "off", "projection", "mollweide");
%! assert (colormap (ax2), gray (256));
%! assert (get (fig, "colormap"), figure_map);
%! assert (numel (findobj (fig, "tag", "colorbar")), 1);
%! clf (fig);
%! mine = [0 0 0; 0.5 0.5 0.5; 1 1 1];
%! sphere_plot (F, "colormap", single (mine), "clim", int8 ([-2 3]), "centre", int32 ([0 0 5]),
%!              "graticule", uint8 (45), "colorbar", int16 (0));
%! assert (colormap (gca ()), mine);
%! assert (get (gca (), "clim"), [-2 3]);
%! assert (numel (findobj (fig, "tag", "graticule")), 11);
%! assert (isempty (findobj (fig, "tag", "colorbar")));
%! clf (fig);
%! sphere_plot (F);
%! assert (colormap (gca ()), figure_map);
%! assert (get (gca (), "clim"), [min(F(:)), max(F(:))]);
%! assert (isempty (get (get (gca (), "title"), "string")));
%! close (fig);

## Graticule lines where asked: for a step s, the parallels at the nonzero
## multiples of s below 90 degrees of latitude and the equator, and the
## meridians at the multiples of s, each one line; every point of a line
## (mapped back to the sphere) lies on its parallel or meridian, on the side
## of the sphere facing the viewer; every parallel and meridian with a part
## on that side is drawn; the outline is the disk's edge or the ellipse.
## None without the option, with 0, false or 'off'; 'on' and true take 30.
%!test
%! fig = hidden_figure ();
%! cases = {"sphere",    [1 0 0.6],  30;  "sphere",    [0 0 1], 45;  "sphere", [1 -2 0.5], 20;
%!          "sphere",    [0 0 -1],   "on"; "mollweide", [1 0 0], 30;  "mollweide", [0 1 0], true;
%!          "mollweide", [-1 0.3 0], 45};
%! for k = 1:rows (cases)
%!   [projection, centre, step] = cases{k, :};
%!   clf (fig);
%!   sphere_plot (ones (8), "projection", projection, "centre", centre, "graticule", step);
%!   if (! isnumeric (step) || islogical (step))
%!     step = 30;
%!   endif
%!   latitudes = step * (ceil (-90 / step):floor (90 / step));
%!   latitudes = latitudes(abs (latitudes) < 90);
%!   longitudes = step * (0:ceil (360 / step) - 1);
%!   longitudes = longitudes(longitudes < 360);
%!   lines = findobj (gca (), "tag", "graticule");
%!   what = sprintf ("%s centred on [%g %g %g], step %g", projection, centre, step);
%!   assert (numel (lines), numel (latitudes) + numel (longitudes), what);
%!   c = centre / norm (centre);
%!   found_lat = [];  found_lon = [];
%!   for j = 1:numel (lines)
%!     x = get (lines(j), "xdata");  y = get (lines(j), "ydata");  z = get (lines(j), "zdata");
%!     keep = isfinite (x);
%!     if (! any (keep))
%!       continue;
%!     endif
%!     x = x(keep);  y = y(keep);  z = z(keep);
%!     assert (z, zeros (size (z)));
%!     if (strcmp (projection, "sphere"))
%!       assert (x.^2 + y.^2 <= 1 + 1e-12, [what ": a line off the disk"]);
%!       [X, Y, Z] = disk_inverse (x, y, c);
%!     else
%!       [X, Y, Z] = mollweide_inverse (x, y, c);
%!     endif
%!     lat = asind (max (min (Z, 1), -1));
%!     lon = mod (atan2d (Y, X), 360);
%!     if (max (lat) - min (lat) < 1e-6)
%!       assert (any (abs (latitudes - lat(1)) < 1e-6), [what ": a parallel off the graticule"]);
%!       found_lat(end+1) = round (lat(1));
%!     else
%!       away = abs (lat) < 85;
%!       m = lon(find (away, 1));
%!       assert (abs (mod (lon(away) - m + 180, 360) - 180) < 1e-6, [what ": a line on no parallel or meridian"]);
%!       assert (any (abs (mod (longitudes - m + 180, 360) - 180) < 1e-6), [what ": a meridian off the graticule"]);
%!       found_lon(end+1) = mod (round (m), 360);
%!     endif
%!   endfor
%!   assert (numel (unique (found_lat)), numel (found_lat), [what ": a parallel twice"]);
%!   assert (numel (unique (found_lon)), numel (found_lon), [what ": a meridian twice"]);
%!   ## Those with a part facing the viewer (sphere), all but the meridian
%!   ## on the map's edge (Mollweide).
%!   q = linspace (-pi, pi, 721);
%!   for lat = latitudes
%!     facing = cosd (lat) * (c(1) * cos (q) + c(2) * sin (q)) + sind (lat) * c(3) > 0.01;
%!     if (strcmp (projection, "mollweide") || any (facing))
%!       assert (any (found_lat == lat), sprintf ("%s: the parallel %g is missing", what, lat));
%!     endif
%!   endfor
%!   q = linspace (-pi / 2, pi / 2, 361);
%!   edge = mod (atan2d (-c(2), -c(1)), 360);
%!   for lon = longitudes
%!     facing = cos (q) * (c(1) * cosd (lon) + c(2) * sind (lon)) + sin (q) * c(3) > 0.01;
%!     if ((strcmp (projection, "mollweide") && abs (mod (lon - edge + 180, 360) - 180) > 1e-6)
%!         || (strcmp (projection, "sphere") && any (facing)))
%!       assert (any (found_lon == lon), sprintf ("%s: the meridian %g is missing", what, lon));
%!     endif
%!   endfor
%!   outline = findobj (gca (), "tag", "outline");
%!   assert (numel (outline), 1);
%!   u = get (outline, "xdata");  w = get (outline, "ydata");
%!   if (strcmp (projection, "sphere"))
%!     assert (u.^2 + w.^2, ones (size (u)), 1e-12);
%!   else
%!     assert (u.^2 / 8 + w.^2 / 2, ones (size (u)), 1e-12);
%!   endif
%! endfor
%! for off = {0, false, "off", "OFF"}
%!   clf (fig);
%!   sphere_plot (ones (8), "graticule", off{1});
%!   assert (isempty (findobj (gca (), "tag", "graticule")));
%!   assert (isempty (findobj (gca (), "tag", "outline")));
%! endfor
%! clf (fig);
%! sphere_plot (ones (8));
%! assert (isempty (findobj (gca (), "type", "line")));
%! close (fig);
