function h = sphere_plot (F, varargin)
% h = sphere_plot (F)
% h = sphere_plot (F, name, value, ...)
%
% Draws a map given on the 2B x 2B sample grid, on a sphere seen from
% outside or as a Mollweide map of the whole sphere, into the current axes,
% and returns the handle of the surface drawn.
%
% Argument:
%   F      a 2B x 2B numeric matrix, real or complex, of samples on the grid
%          that ylmforward reads and ylminverse writes: row t+1 at
%          colatitude (2t+1)*pi/(4B), column j+1 at longitude 2*pi*j/(2B)
%          (see ylm_grid).  NaN samples are left out of the picture.
%
% Options, as name, value pairs (names in any case):
%   'projection'  'sphere' (default): the sphere in 3-D, seen from far out
%                 along the view centre, north up.
%                 'mollweide': the whole sphere on an ellipse of equal area,
%                 north up, east to the right, the view centre in the middle.
%   'part'        what of a complex F is shown: 'real' (default), 'imag' or
%                 'abs'.  The samples ylminverse returns for a real function
%                 are complex with rounding-size imaginary parts: 'real' shows
%                 the function.
%   'centre'      the point of the sphere in the middle of the picture, as a
%                 direction [x y z] of any nonzero length (as the wavelets take
%                 their centres).  Default [1 0 0.6] for 'sphere' (longitude 0,
%                 somewhat north), [1 0 0] for 'mollweide'.  A Mollweide map
%                 centred off the equator is an oblique one: the centre's
%                 meridian is drawn upright.  'center' is the same option.
%   'clim'        colour limits [lo hi], lo < hi; values outside take the end
%                 colours.  Default: the least and largest finite sample of
%                 the part shown.
%   'colorbar'    true (default) or false, or 'on' or 'off': a colour bar
%                 beside the map.
%   'parent'      the axes to draw into (default: the current axes, as made
%                 by subplot, say).  Its contents are replaced unless hold is
%                 on; the figure's colour map is used.
%
% Result:
%   h      the handle of the surface object (returned when asked for).
%
% The map is drawn closed: the longitudes wrap around without a seam, and
% each pole takes the value the samples around it extrapolate to (their ring
% means, to fourth order in the grid step), so a smooth function is drawn
% smooth over the poles too.  The picture's mesh is laid out about the view
% centre, as fine as the grid (at least 64 x 128 meshes, at most 512 x 1024);
% its points take the map's values interpolated linearly in colatitude and
% longitude, and the colours are interpolated between them.  The sphere is
% meshed from the point facing the viewer to its antipode, ring by ring, so
% that every renderer, the gnuplot toolkit of octave-cli included, paints the
% front over the back.  The gnuplot toolkit is slow with fine meshes: a map
% of B = 512 takes about 15 s to print there, one of B = 64 about 2 s.
%
% Errors:
%   sphere_plot raises an error naming itself, and the option at fault,
%   for: F not a nonempty 2-D numeric matrix with an even number of rows
%   equal to its number of columns; options not in name, value pairs; an
%   unknown option; a value not among those listed above (a centre of zero
%   or non-finite length, colour limits not finite and increasing, a
%   parent that is not an axes handle).
%
% Example: a wavelet on the grid, on the sphere and as a Mollweide map.
%   B = 32;
%   [theta, phi] = ylm_grid (B);
%   X = sin (theta) * cos (phi);
%   Y = sin (theta) * sin (phi);
%   Z = cos (theta) * ones (size (phi));
%   W = wav_hat (X, Y, Z, 1, 1, 1, 0.3, 0);
%   figure;
%   subplot (1, 2, 1); sphere_plot (W, 'centre', [1 1 1]);
%   subplot (1, 2, 2); sphere_plot (W, 'projection', 'mollweide');
%   % headless, e.g. in octave-cli: figure ('visible', 'off'), then
%   % print ('-dpng', 'map.png')
%
% See also: ylm_grid, ylminverse, ylmforward.

  if nargin < 1
    error ('sphere_plot:usage', 'Invalid call to sphere_plot.  Usage: h = sphere_plot (F, name, value, ...)');
  end
  V = map_values (F);
  opt = plot_options (varargin);
  V = shown_part (V, opt.part);

  map = closed_map (V);
  if isempty (opt.clim)
    opt.clim = value_range (V);
  end

  if isempty (opt.parent)
    ax = newplot ();
  else
    ax = newplot (opt.parent);
  end
  if strcmp (opt.projection, 'sphere')
    hs = draw_sphere (ax, map, opt.centre);
  else
    hs = draw_mollweide (ax, map, opt.centre);
  end
  set (ax, 'CLim', opt.clim);
  if opt.colorbar
    colorbar (ax);
  end
  if nargout > 0
    h = hs;
  end
end

% The samples as a double matrix, after checking that they fill a grid.
function V = map_values (F)
  if ~isnumeric (F) || isempty (F) || ndims (F) ~= 2 || size (F, 1) ~= size (F, 2) ...
     || mod (size (F, 1), 2) ~= 0
    sz = size (F);
    error ('sphere_plot:F', ...
           'sphere_plot: F must be a 2B x 2B numeric matrix of samples (got a %s %s)', ...
           size_text (sz), class (F));
  end
  V = double (full (F));
end

function s = size_text (sz)
  s = sprintf ('%d x ', sz);
  s = s(1:end-3);
end

function V = shown_part (V, part)
  switch part
    case 'real'
      V = real (V);
    case 'imag'
      V = imag (V);
    case 'abs'
      V = abs (V);
  end
end

% The options with their defaults; every value checked.
function opt = plot_options (args)
  opt = struct ('projection', 'sphere', 'part', 'real', 'centre', [], 'clim', [], ...
                'colorbar', true, 'parent', []);
  if mod (numel (args), 2) ~= 0
    error ('sphere_plot:options', ...
           'sphere_plot: options come in name, value pairs (got %d arguments after F)', ...
           numel (args));
  end
  for k = 1:2:numel (args)
    name = args{k};
    value = args{k+1};
    if ~ischar (name) || size (name, 1) ~= 1
      error ('sphere_plot:options', ...
             'sphere_plot: argument %d must be an option name (text)', k + 1);
    end
    switch lower (name)
      case 'projection'
        opt.projection = choice (value, 'projection', {'sphere', 'mollweide'});
      case 'part'
        opt.part = choice (value, 'part', {'real', 'imag', 'abs'});
      case {'centre', 'center'}
        if ~isnumeric (value) || ~isreal (value) || numel (value) ~= 3 ...
           || ~all (isfinite (value(:))) || ~any (value(:))
          error ('sphere_plot:centre', ...
                 'sphere_plot: ''centre'' must be a direction [x y z], finite and nonzero');
        end
        c = double (value(:)');
        opt.centre = c / max (abs (c));        % no overflow in the norm
        opt.centre = opt.centre / norm (opt.centre);
      case 'clim'
        if ~isnumeric (value) || ~isreal (value) || numel (value) ~= 2 ...
           || ~all (isfinite (value(:))) || ~(value(1) < value(2))
          error ('sphere_plot:clim', ...
                 'sphere_plot: ''clim'' must be colour limits [lo hi], finite, lo < hi');
        end
        opt.clim = double (value(:)');
      case 'colorbar'
        opt.colorbar = on_off (value);
      case 'parent'
        if ~(isscalar (value) && ishghandle (value) && strcmp (get (value, 'type'), 'axes'))
          error ('sphere_plot:parent', 'sphere_plot: ''parent'' must be an axes handle');
        end
        opt.parent = value;
      otherwise
        error ('sphere_plot:options', ...
               ['sphere_plot: unknown option ''%s'' (the options are projection, part, ' ...
                'centre, clim, colorbar and parent)'], name);
    end
  end
  if isempty (opt.centre)
    if strcmp (opt.projection, 'sphere')
      opt.centre = [1 0 0.6] / norm ([1 0 0.6]);
    else
      opt.centre = [1 0 0];
    end
  end
end

function s = choice (value, option, allowed)
  if ischar (value) && size (value, 1) == 1 && any (strcmpi (value, allowed))
    s = lower (value);
    return;
  end
  list = sprintf ('''%s'', ', allowed{:});
  error ('sphere_plot:options', 'sphere_plot: ''%s'' must be one of %s', option, ...
         list(1:end-2));
end

function tf = on_off (value)
  if ischar (value) && any (strcmpi (value, {'on', 'off'}))
    tf = strcmpi (value, 'on');
  elseif (islogical (value) || isnumeric (value)) && isscalar (value) && isreal (value) ...
         && (value == 0 || value == 1)
    tf = logical (value);
  else
    error ('sphere_plot:colorbar', 'sphere_plot: ''colorbar'' must be true, false, ''on'' or ''off''');
  end
end

% The map closed over the whole sphere, ready for interpolation at any point:
% rows at both poles added to the grid's colatitudes THETA, the first column
% repeated at longitude 2 pi.
function map = closed_map (V)
  n = size (V, 1);                              % 2B
  map.theta = [0; (2 * (0:n-1)' + 1) * pi / (2 * n); pi];
  map.phi = [2 * pi * (0:n-1) / n, 2 * pi];
  north = pole_value (V);
  south = pole_value (flipud (V));
  values = [north; V; south];
  map.values = [values, values(:, 1)];
  map.n = n;
end

% The value at the pole nearest the first row of V.  On the two rings nearest
% a pole, at colatitudes h/2 and 3h/2 from it, the ring means of a smooth
% function are g0 = a + b h^2/4 + O(h^4) and g1 = a + 9 b h^2/4 + O(h^4),
% since only the order-0 part, even in the colatitude, survives the mean; the
% pole value a is then (9 g0 - g1) / 8 to O(h^4).  Every point of the pole
% row takes it.  NaN samples are left out of the means.
function row = pole_value (V)
  g0 = finite_mean (V(1, :));
  g1 = finite_mean (V(2, :));
  row = repmat ((9 * g0 - g1) / 8, 1, size (V, 2));
end

function m = finite_mean (v)
  v = v(~isnan (v));
  if isempty (v)
    m = NaN;
  else
    m = mean (v);
  end
end

% The map at the points (X, Y, Z) of the unit sphere: linear in colatitude
% and longitude between the samples of the closed map.
function values = map_at (map, X, Y, Z)
  T = acos (min (max (Z, -1), 1));
  P = mod (atan2 (Y, X), 2 * pi);
  values = interp2 (map.phi, map.theta, map.values, P, T, 'linear');
end

% The mesh a picture is drawn on: ROWS + 1 colatitudes from 0 to pi and
% COLS + 1 longitudes from -pi to pi in the frame of the view centre, as
% fine as the grid but no finer than a picture can show, and no coarser
% than keeps the sphere round.
function [alpha, beta] = view_mesh (n)
  rows = min (max (n, 64), 512);
  cols = min (max (n, 128), 1024);
  alpha = (0:rows)' * pi / rows;
  beta = (-cols/2:cols/2) * 2 * pi / cols;
end

% Points of the unit sphere at frame colatitudes ALPHA (a column) and frame
% longitudes BETA (a row) about the frame's pole P, longitude 0 along A,
% pi/2 along B.
function [X, Y, Z] = frame_points (alpha, beta, p, a, b)
  ca = cos (alpha) * ones (size (beta));
  sc = sin (alpha) * cos (beta);
  ss = sin (alpha) * sin (beta);
  X = ca * p(1) + sc * a(1) + ss * b(1);
  Y = ca * p(2) + sc * a(2) + ss * b(2);
  Z = ca * p(3) + sc * a(3) + ss * b(3);
end

function lims = value_range (values)
  v = values(isfinite (values));
  if isempty (v)
    lims = [-1 1];
    return;
  end
  lims = [min(v), max(v)];
  if lims(1) == lims(2)
    d = abs (lims(1));
    if d == 0
      d = 1;
    end
    lims = lims + [-d d];
  end
end

% The sphere meshed about the view centre, from the point facing the viewer
% to its antipode: every ring of the mesh is then at one depth, which lets
% even a renderer without a depth buffer paint the front over the back.
function hs = draw_sphere (ax, map, centre)
  [east, north] = frame_axes (centre);
  [alpha, beta] = view_mesh (map.n);
  [X, Y, Z] = frame_points (alpha, beta, centre, east, north);
  hs = surface ('parent', ax, 'xdata', X, 'ydata', Y, 'zdata', Z, ...
                'cdata', map_at (map, X, Y, Z), 'facecolor', 'interp', 'edgecolor', 'none');
  set (ax, 'dataaspectratio', [1 1 1], 'xlim', [-1 1], 'ylim', [-1 1], 'zlim', [-1 1]);
  % The viewpoint as azimuth and elevation, the camera at
  % [sin(az) cos(el), -cos(az) cos(el), sin(el)]: view (ax, [x y z]) is not
  % used, as Octave 7 reads a direction of azimuth 0 (longitude 0, the
  % default centre, and the poles) as seen from -y, a quarter turn off.
  az = atan2 (centre(2), centre(1)) * 180 / pi + 90;
  el = asin (max (min (centre(3), 1), -1)) * 180 / pi;
  view (ax, az, el);
  axis (ax, 'off');
end

% The Mollweide map in the frame of the view centre: frame colatitude 0 at
% the frame's north, frame longitude 0 at the centre, so that the mesh's
% rows are parallels of the map and its columns meridians.
function hs = draw_mollweide (ax, map, centre)
  [east, north] = frame_axes (centre);
  [alpha, beta] = view_mesh (map.n);
  [X, Y, Z] = frame_points (alpha, beta, north, centre, east);
  psi = mollweide_angle (pi / 2 - alpha);
  U = (2 * sqrt (2) / pi) * cos (psi) * beta;
  W = sqrt (2) * sin (psi) * ones (size (beta));
  hs = surface ('parent', ax, 'xdata', U, 'ydata', W, 'zdata', zeros (size (U)), ...
                'cdata', map_at (map, X, Y, Z), 'facecolor', 'interp', 'edgecolor', 'none');
  set (ax, 'dataaspectratio', [1 1 1], 'xlim', 2 * sqrt (2) * [-1 1], ...
       'ylim', sqrt (2) * [-1 1]);
  view (ax, 2);
  axis (ax, 'off');
end

% East and north at the view centre c, in space: east along z x c, north
% completing the frame.  At a pole, east is taken along the y axis.
function [east, north] = frame_axes (c)
  east = [-c(2), c(1), 0];
  if norm (east) < 1e-12
    east = [0 1 0];
  end
  east = east / norm (east);
  north = cross (c, east);
end

% The auxiliary angle psi of the Mollweide projection at each latitude:
% 2 psi + sin (2 psi) = pi sin (latitude), solved by bisection (the left side
% increases with psi), to rounding.
function psi = mollweide_angle (latitude)
  target = pi * sin (latitude);
  lo = -pi / 2 * ones (size (latitude));
  hi = pi / 2 * ones (size (latitude));
  for k = 1:60
    mid = (lo + hi) / 2;
    below = 2 * mid + sin (2 * mid) < target;
    lo(below) = mid(below);
    hi(~below) = mid(~below);
  end
  psi = (lo + hi) / 2;
  % At the poles the equation is flat to third order: take them exactly.
  psi(target >= pi) = pi / 2;
  psi(target <= -pi) = -pi / 2;
end

%!test
%! % The example, in a figure off the screen: two surfaces in the two
%! % subplots, the first a sphere, the second the Mollweide map's ellipse.
%! B = 32;
%! [theta, phi] = ylm_grid (B);
%! X = sin (theta) * cos (phi);
%! Y = sin (theta) * sin (phi);
%! Z = cos (theta) * ones (size (phi));
%! W = wav_hat (X, Y, Z, 1, 1, 1, 0.3, 0);
%! fig = figure ('visible', 'off');
%! ax1 = subplot (1, 2, 1); h1 = sphere_plot (W, 'centre', [1 1 1]);
%! ax2 = subplot (1, 2, 2); h2 = sphere_plot (W, 'projection', 'mollweide');
%! assert (get (h1, 'parent'), ax1);
%! assert (get (h2, 'parent'), ax2);
%! assert (strcmp (get (h1, 'type'), 'surface') && strcmp (get (h2, 'type'), 'surface'));
%! r2 = get (h1, 'xdata').^2 + get (h1, 'ydata').^2 + get (h1, 'zdata').^2;
%! assert (r2, ones (size (r2)), 1e-14);
%! assert (max (abs (get (h2, 'xdata')(:))), 2 * sqrt (2), 1e-14);
%! assert (max (abs (get (h2, 'ydata')(:))), sqrt (2), 1e-14);
%! % The hat's peak, 2/(a sqrt(2 pi)) at its centre, faces the viewer.
%! C = get (h1, 'cdata');
%! assert (C(1, 1), 2 / (0.3 * sqrt (2 * pi)), 0.05);
%! close (fig);

%!error <Invalid call to sphere_plot> sphere_plot ()
%!error <sphere_plot: F must be a 2B x 2B> sphere_plot (ones (3))
%!error <sphere_plot: unknown option 'colour'> sphere_plot (ones (4), 'colour', 1)
%!error <sphere_plot: 'part' must be one of> sphere_plot (ones (4), 'part', 'phase')
