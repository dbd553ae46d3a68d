## sphere_plot: the points its meshes stand for and the values they carry,
## the Mollweide map's equal areas, the options, the argument errors, and
## pictures printed headless that show north up and east to the right.

%!function F = samples (f, B)
%!  ## f (x, y, z) at the points of the 2B x 2B grid.
%!  [theta, phi] = ylm_grid (B);
%!  F = f (sin (theta) * cos (phi), sin (theta) * sin (phi), cos (theta) * ones (size (phi)));
%!endfunction

%!function [X, Y, Z] = mollweide_points (h, centre)
%!  ## The point of the sphere each vertex of a Mollweide map centred on the
%!  ## equator stands for, from the inverse of the projection:
%!  ## y = sqrt(2) sin(psi), x = (2 sqrt(2)/pi) lon cos(psi),
%!  ## sin(lat) = (2 psi + sin(2 psi)) / pi.
%!  U = get (h, "xdata");  W = get (h, "ydata");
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
## O(1).  Centres off the grid's longitudes and off the equator (sphere).
%!test
%! B = 8;  h = pi / (2 * B);  bound = h^2 / 8 + (2*h)^2 / 8;
%! coordinate = {@(x, y, z) x, @(x, y, z) y, @(x, y, z) z};
%! cases = {"sphere",    [1 0 0];   "sphere",    [1 2 3];   "sphere",   [0 0 -1];
%!          "mollweide", [1 0 0];   "mollweide", [-1 0.3 0]; "mollweide", [0 1 0]};
%! fig = hidden_figure ();
%! for k = 1:rows (cases)
%!   [projection, centre] = cases{k, :};
%!   for d = 1:3
%!     clf (fig);
%!     hs = sphere_plot (samples (coordinate{d}, B), "projection", projection, "centre", centre);
%!     if (strcmp (projection, "sphere"))
%!       P = {get(hs, "xdata"), get(hs, "ydata"), get(hs, "zdata")};
%!       assert (P{1}.^2 + P{2}.^2 + P{3}.^2, ones (size (P{1})), 1e-14);
%!     else
%!       [P{1}, P{2}, P{3}] = mollweide_points (hs, centre);
%!     endif
%!     err = max (abs (get (hs, "cdata")(:) - P{d}(:)));
%!     assert (err <= bound, sprintf ("%s centred on [%g %g %g], coordinate %d: error %g > %g",
%!                                    projection, centre, d, err, bound));
%!   endfor
%! endfor
%! close (fig);

## The sphere is closed: its mesh runs from the point facing the viewer
## (first row) to the antipode (last row), and its first and last columns
## are the same meridian; no vertex is left without a value.
%!test
%! fig = hidden_figure ();
%! c = [2 -1 2] / 3;
%! hs = sphere_plot (samples (@(x, y, z) x .* y + z, 4), "centre", 3 * c);
%! X = get (hs, "xdata");  Y = get (hs, "ydata");  Z = get (hs, "zdata");
%! assert ([X(1, :); Y(1, :); Z(1, :)], repmat (c', 1, columns (X)), 1e-15);
%! assert ([X(end, :); Y(end, :); Z(end, :)], repmat (-c', 1, columns (X)), 1e-15);
%! assert ([X(:, 1), Y(:, 1), Z(:, 1)], [X(:, end), Y(:, end), Z(:, end)], 1e-15);
%! assert (all (isfinite (get (hs, "cdata")(:))));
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
%!   expected = parts{k, 2} (get (hs(k), "xdata"), get (hs(k), "ydata"), get (hs(k), "zdata"));
%!   assert (get (hs(k), "cdata"), expected, 0.05);
%!   assert (get (hs(k), "parent"), ax);
%!   assert (get (ax, "clim"), [min(parts{k, 3}(:)), max(parts{k, 3}(:))]);
%! endfor
%! assert (numel (unique (hs)), 3);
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

## Wrong arguments: an error naming the function and the argument or option.
%!test
%! fig = hidden_figure ();
%! line_handle = line ([0 1], [0 1]);
%! ok = ones (4);
%! cases = {{},                                 "Invalid call to sphere_plot.  Usage: h = sphere_plot"
%!          {ones(3)},                          "sphere_plot: F must be a 2B x 2B .* \\(got a 3 x 3 double\\)"
%!          {ones(4, 6)},                       "sphere_plot: F must be a 2B x 2B .* \\(got a 4 x 6 double\\)"
%!          {zeros(0, 0)},                      "sphere_plot: F must be a 2B x 2B"
%!          {ones(2, 2, 2)},                    "sphere_plot: F must be a 2B x 2B .* 2 x 2 x 2"
%!          {true(4)},                          "sphere_plot: F must be .* logical"
%!          {{1}},                              "sphere_plot: F must be .* cell"
%!          {ok, "part"},                       "sphere_plot: options come in name, value pairs"
%!          {ok, 3, 4},                         "sphere_plot: argument 2 must be an option name"
%!          {ok, "colour", 1},                  "sphere_plot: unknown option 'colour'"
%!          {ok, "projection", "robinson"},     "sphere_plot: 'projection' must be one of 'sphere', 'mollweide'"
%!          {ok, "projection", 1},              "sphere_plot: 'projection' must be one of"
%!          {ok, "part", "angle"},              "sphere_plot: 'part' must be one of 'real', 'imag', 'abs'"
%!          {ok, "centre", [0 0 0]},            "sphere_plot: 'centre' must be a direction"
%!          {ok, "center", [1 0]},              "sphere_plot: 'centre' must be a direction"
%!          {ok, "centre", [1 NaN 0]},          "sphere_plot: 'centre' must be a direction"
%!          {ok, "centre", "north"},            "sphere_plot: 'centre' must be a direction"
%!          {ok, "clim", [1 1]},                "sphere_plot: 'clim' must be colour limits"
%!          {ok, "clim", [0 Inf]},              "sphere_plot: 'clim' must be colour limits"
%!          {ok, "clim", 1},                    "sphere_plot: 'clim' must be colour limits"
%!          {ok, "colorbar", "yes"},            "sphere_plot: 'colorbar' must be true, false"
%!          {ok, "colorbar", [1 1]},            "sphere_plot: 'colorbar' must be true, false"
%!          {ok, "parent", line_handle},        "sphere_plot: 'parent' must be an axes handle"
%!          {ok, "parent", -12345},             "sphere_plot: 'parent' must be an axes handle"
%!          {ok, "parent", []},                 "sphere_plot: 'parent' must be an axes handle"};
%! for k = 1:rows (cases)
%!   [args, expected] = cases{k, :};
%!   try
%!     sphere_plot (args{:});
%!     error ("case %d: no error", k);
%!   catch err
%!     assert (! isempty (regexp (err.message, expected, "once")),
%!             sprintf ("case %d: '%s' does not match '%s'", k, err.message, expected));
%!   end_try_catch
%! endfor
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

## The sphere is seen from its view centre: the camera direction the axes'
## view (azimuth, elevation) stands for, [sin(az) cos(el), -cos(az) cos(el),
## sin(el)], is the centre's direction, also at longitude 0 (the default
## centre [1 0 0.6]), on the meridian of 180 degrees and at the poles, where
## the front of the mesh would otherwise be painted over by its back.
%!test
%! centres = {[], [1 0 0.6]; [1 0 0], [1 0 0]; [1 0 0.6], [1 0 0.6]; [-2 0 1], [-2 0 1];
%!            [0 -1 0], [0 -1 0]; [1 1 1], [1 1 1]; [0 0 1], [0 0 1]; [0 0 -3], [0 0 -3];
%!            [0.2 -0.7 -0.4], [0.2 -0.7 -0.4]};
%! fig = hidden_figure ();
%! for k = 1:rows (centres)
%!   [given, direction] = centres{k, :};
%!   clf (fig);
%!   if (isempty (given))
%!     sphere_plot (ones (4), "colorbar", false);
%!   else
%!     sphere_plot (ones (4), "centre", given, "colorbar", false);
%!   endif
%!   v = get (gca (), "view");
%!   camera = [sind(v(1)) * cosd(v(2)), -cosd(v(1)) * cosd(v(2)), sind(v(2))];
%!   assert (camera, direction / norm (direction), 1e-12);
%! endfor
%! close (fig);
