function varargout = sphere_plot (varargin)
% h = sphere_plot (F)
% h = sphere_plot (F, name, value, ...)
%
% Draws a map given on a latitude-longitude grid, by default the 2B x 2B
% sample grid, on the sphere seen from outside or as a Mollweide map of the
% whole sphere, into the current axes, and returns the handle of the surface
% drawn.
%
% Argument:
%   F      an nlat x nlon numeric matrix, real or complex, of samples on a
%          grid of the rule 'grid' (below): row t+1 at the rule's
%          colatitude theta(t+1), column j+1 at longitude phi0 + 2*pi*j/nlon,
%          the points of ylm_grid (B, 'grid', rule, 'size', [nlat nlon],
%          'phi0', phi0).  By default the rows are those of Fejer's first
%          rule, colatitude (2t+1)*pi/(2 nlat): the 2B x 2B grid that
%          ylmforward reads and ylminverse writes is the one of nlat = nlon =
%          2B, and the 1 degree cell-centred grid of many maps the one of 180
%          x 360 with 'phi0', pi/360.  NaN samples are left out of the
%          picture.
%
% Options, as name, value pairs (names in any case, each given once):
%   'grid'        the rule of F's rows, as ylm_analysis reads them:
%                 'fejer1' (default): colatitude (t + 1/2)*pi/nlat, no pole;
%                 'clenshaw_curtis': t*pi/(nlat - 1), both poles as rows
%                 (nlat >= 2); 'gauss': the arccosines of the nlat
%                 Gauss-Legendre nodes, north first; 'driscoll_healy':
%                 t*pi/nlat, the north pole first, no south pole (nlat even).
%   'phi0'        the longitude of F's first column, a finite real scalar in
%                 radians (default 0).
%   'projection'  'sphere' (default): the hemisphere facing the viewer, seen
%                 from far out along the view centre (an orthographic view),
%                 north up, east to the right; the disk fills the axes
%                 whatever the centre.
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
%                 colours.  Default: the least and largest finite value of
%                 the part shown; with the 'diverging' colour map, -v to v for
%                 the largest magnitude v, so that zero is the middle colour.
%   'colormap'    the colour map of these axes: 'diverging' (blue through
%                 light grey to red, for signed maps), the name of one of
%                 the host's colour maps ('viridis', 'gray', 'hot', ...), or
%                 an n x 3 matrix of values from 0 to 1.  Default: the axes'
%                 colour map as it is (the figure's, unless set).
%   'colorbar'    true (default) or false, or 'on' or 'off': a colour bar
%                 beside the map.
%   'label'       text beside the colour bar, such as the units of the map
%                 (default none).
%   'title'       the title of the axes (default none).
%   'graticule'   the step in degrees of the parallels and meridians drawn
%                 over the map, from 1 to 180: lines at the latitudes and
%                 longitudes that are multiples of it, with the outline of
%                 the disk or the ellipse.  Default 0: none.  true or 'on'
%                 for a step of 30, false or 'off' for none.
%   'parent'      the axes to draw into (default: the current axes, as made
%                 by subplot, say).  Its contents are replaced unless hold is
%                 on.
%
% Result:
%   h      the handle of the surface object (returned when asked for).
%
% Geometry.  The map is drawn flat (zdata 0) and looked at from +z (view
% (2)); the axes keep their inner position (the box the map fills).  With a
% colour bar, the axes are cut to the map's shape and the bar put beside
% the map; without one, the axes keep their position.  On the
% sphere the surface's points are given in the frame of the view: xdata
% along east at the centre, ydata along north there, so that (xdata, ydata)
% is the disk of radius 1 and the point in space is x*e + y*n + z*c with
% z = sqrt (1 - x^2 - y^2), c the unit centre, e = [0 0 1] x c normalised
% (along y at a pole) and n = c x e.  The graticule and the outline are
% lines tagged 'graticule' and 'outline', drawn over the map.  On the
% map, x = (2 sqrt(2)/pi) lon cos(psi) and y = sqrt(2) sin(psi) with
% 2 psi + sin(2 psi) = pi sin(lat), latitude and longitude taken in the
% frame whose north is n and whose longitude 0 is c.
%
% The map is drawn closed: the longitudes wrap around without a seam, and
% each pole the grid has no row at takes the value the samples around it
% extrapolate to (the ring means of the two rows nearest it, to fourth order
% in their distance from the pole), so a smooth function is drawn smooth
% over the poles too; a pole row of the grid is one point, drawn with the
% mean of its samples (in a map of the rule, nlon copies of one value).
% The picture's mesh is laid out about the view centre, as fine as the grid
% (at least 64 x 128 meshes over the sphere, at most 512 x 1024); its points
% take the map's values interpolated linearly in colatitude and longitude
% between the samples' own points, and the colours are interpolated between
% them.  The gnuplot toolkit is slow with fine meshes: a map of B = 512 takes
% several seconds to print there.
%
% Errors.  Every error's identifier is sphaera:sphere_plot:<fault>, its
% message names the argument and what was passed:
%   nargin   "sphere_plot: F is missing (argument 1); usage: ..."
%   nargout  "sphere_plot: gives 1 result (h); 2 were asked for"
%   class, size
%            "sphere_plot: F must be an nlat x nlon numeric matrix (real or
%            complex); it is a 2 x 2 x 2 double" (size also for an empty F,
%            class for text, logical, cell, ...); "sphere_plot: a
%            'clenshaw_curtis' grid needs at least 2 rows; F has 1",
%            "sphere_plot: a 'driscoll_healy' grid needs an even number of
%            rows; F has 7" (size)
%   option   "sphere_plot: argument 2 must be an option name ('projection',
%            ... or 'phi0'); it is a 1 x 1 double",
%            "sphere_plot: unknown option 'colour' (argument 2); the options
%            are 'projection', 'part', 'centre', 'clim', 'colorbar',
%            'colormap', 'graticule', 'label', 'parent', 'title', 'grid' and
%            'phi0'", "sphere_plot: option 'part' (argument 2) needs a value
%            after it", "sphere_plot: option 'title' is given twice
%            (arguments 2 and 4)"
%   class, size, value, range
%            for an option's value: "sphere_plot: option 'part' must be one
%            of 'real', 'imag' or 'abs'; it is 'phase'", "sphere_plot:
%            option 'phi0' must be a finite real scalar; it is NaN", with
%            the class and size of a value of the wrong class (class) or
%            number of elements (size), the value itself when it is not
%            among those listed above (value: a choice not listed, NaN or
%            Inf, a centre of zero length, limits not increasing, a handle
%            that is not of an axes) and for a graticule step outside 1 to
%            180 (range)
%   memory   "sphere_plot: F, a ... , needs more memory to draw than there
%            is"
% Numbers of any real class are taken where a number is asked for.
%
% Example: a wavelet on the grid, on the sphere and as a Mollweide map.
%   B = 32;
%   [theta, phi] = ylm_grid (B);
%   X = sin (theta) * cos (phi);
%   Y = sin (theta) * sin (phi);
%   Z = cos (theta) * ones (size (phi));
%   W = wav_hat (X, Y, Z, 1, 1, 1, 0.3, 0);
%   figure;
%   subplot (1, 2, 1);
%   sphere_plot (W, 'centre', [1 1 1], 'colormap', 'diverging', 'title', 'hat');
%   subplot (1, 2, 2);
%   sphere_plot (W, 'projection', 'mollweide', 'graticule', 45, 'label', 'W');
%   % headless, e.g. in octave-cli: figure ('visible', 'off'), then
%   % print ('-dpng', 'map.png')
%
% Example: a map on the 1 degree cell-centred grid (180 x 360, the first
% column at longitude 0.5 degrees), and one with both poles as rows.
%   [theta, phi] = ylm_grid (90, 'size', [180 360], 'phi0', pi/360);
%   F = sin (theta) .* cos (phi - 1);
%   sphere_plot (F, 'phi0', pi/360, 'projection', 'mollweide');
%   [theta, phi] = ylm_grid (8, 'grid', 'clenshaw_curtis', 'size', [17 32]);
%   sphere_plot (cos (theta) .* ones (size (phi)), 'grid', 'clenshaw_curtis');
%
% See also: ylm_grid, ylminverse, ylmforward, sphere_rotate.

  check_call ('sphere_plot', 'h = sphere_plot (F, name, value, ...)', {'F'}, {'h'}, ...
              nargin, nargout, Inf);
  F = varargin{1};
  check_map (F);
  opt = plot_options (varargin(2:end));
  check_rows (size (F, 1), opt.grid);
  try
    V = shown_part (double (full (F)), opt.part);
    theta = ylm_grid (1, 'grid', opt.grid, 'size', size (V), 'phi0', opt.phi0);
    map = closed_map (V, theta, opt.phi0);
  catch err
    if any (strcmp (err.identifier, {'Octave:bad-alloc', 'MATLAB:nomem', 'MATLAB:array:SizeLimitExceeded'}))
      fail ('memory', ['F, ' described(F) ', needs more memory to draw than there is']);
    end
    rethrow (err);
  end
  if isempty (opt.clim)
    opt.clim = value_range (V, opt.symmetric);
  end

  if isempty (opt.parent)
    ax = newplot ();
  else
    ax = newplot (opt.parent);
  end
  if ~isempty (opt.colormap)
    colormap (ax, opt.colormap);
  end
  if strcmp (opt.projection, 'sphere')
    hs = draw_sphere (ax, map, opt.centre, opt.graticule);
  else
    hs = draw_mollweide (ax, map, opt.centre, opt.graticule);
  end
  set (ax, 'CLim', opt.clim);
  if ~isempty (opt.title)
    title (ax, opt.title);
  end
  if opt.colorbar
    % The colour bar takes its room from the axes; the axes are then cut to
    % the map's shape and the bar put beside the map.  Without a colour bar
    % the axes keep their position (subplot finds them by it).
    fit_box (ax);
    cb = colorbar (ax);
    if ~isempty (opt.label)
      ylabel (cb, opt.label);
    end
    fit_box (ax);
    beside (ax, cb);
  end
  if nargout > 0
    varargout{1} = hs;
  end
end

% Raises sphaera:sphere_plot:<fault> with the message "sphere_plot: <text>".
function fail (fault, text)
  raise_fault ('sphere_plot', fault, text);
end

% A value as the messages show it: text in quotes, a real number as typed
% (the shortest of 15 or 17 digits that gives it back), a small real
% vector in brackets, anything else by its class and size.
function s = shown (x)
  if ischar (x) && size (x, 1) == 1
    s = ['''' x ''''];
  elseif (isnumeric (x) || islogical (x)) && isreal (x) && ~issparse (x) && isvector (x) ...
         && numel (x) <= 4
    v = double (x(:)');
    parts = cell (1, numel (v));
    for k = 1:numel (v)
      parts{k} = number_text (v(k));
    end
    s = strjoin (parts, ' ');
    if numel (v) > 1
      s = ['[' s ']'];
    end
  else
    s = described (x);
  end
end

% F must fill a grid: one requirement for every fault of its class and shape.
function check_map (F)
  wrong = ['F must be an nlat x nlon numeric matrix (real or complex); it is ' described(F)];
  if ~isnumeric (F)
    fail ('class', wrong);
  end
  if isempty (F) || ndims (F) ~= 2
    fail ('size', wrong);
  end
end

% The rows a rule needs.
function check_rows (nlat, rule)
  if strcmp (rule, 'clenshaw_curtis') && nlat < 2
    fail ('size', sprintf ('a ''clenshaw_curtis'' grid needs at least 2 rows; F has %d', nlat));
  end
  if strcmp (rule, 'driscoll_healy') && mod (nlat, 2) ~= 0
    fail ('size', sprintf ('a ''driscoll_healy'' grid needs an even number of rows; F has %d', nlat));
  end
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

% The options with their defaults; every value checked.  ARGS are the
% arguments after F: argument k of them is argument k + 1 of the call.
function opt = plot_options (args)
  names = {'projection', 'part', 'centre', 'clim', 'colorbar', 'colormap', 'graticule', ...
           'label', 'parent', 'title', 'grid', 'phi0'};
  forms = cell (1, numel (names));
  for k = 1:numel (names)
    forms{k} = argument_form (names{k}, 'any');
  end
  forms{strcmp (names, 'projection')} = argument_form ('projection', 'choice', 'sphere', {'sphere', 'mollweide'});
  forms{strcmp (names, 'part')} = argument_form ('part', 'choice', 'real', {'real', 'imag', 'abs'});
  forms{strcmp (names, 'grid')} = argument_form ('grid', 'choice', 'fejer1', ...
                                                 {'fejer1', 'clenshaw_curtis', 'gauss', 'driscoll_healy'});
  forms{strcmp (names, 'phi0')} = argument_form ('phi0', 'real', 0);
  % 'center' is another spelling of 'centre'.
  for k = 1:2:numel (args)
    if ischar (args{k}) && ndims (args{k}) == 2 && size (args{k}, 1) == 1 && strcmpi (args{k}, 'center')
      args{k} = 'centre';
    end
  end
  [values, given] = read_options ('sphere_plot', args, 2, forms);
  opt = struct ('projection', values.projection, 'part', values.part, 'grid', values.grid, ...
                'phi0', values.phi0, 'centre', [], 'clim', [], 'colorbar', true, 'colormap', [], ...
                'symmetric', false, 'label', '', 'title', '', 'graticule', 0, 'parent', []);
  if given.centre
    opt.centre = direction (values.centre);
  end
  if given.clim
    opt.clim = colour_limits (values.clim);
  end
  if given.colorbar
    opt.colorbar = on_off (values.colorbar);
  end
  if given.colormap
    [opt.colormap, opt.symmetric] = colour_map (values.colormap);
  end
  if given.graticule
    opt.graticule = graticule_step (values.graticule);
  end
  for option = {'label', 'title'}
    if given.(option{1})
      value = values.(option{1});
      if ~((ischar (value) && ndims (value) == 2) || iscellstr (value))
        fail ('class', sprintf ('option ''%s'' must be text; it is %s', option{1}, described (value)));
      end
      opt.(option{1}) = value;
    end
  end
  if given.parent
    opt.parent = axes_handle (values.parent);
  end
  if isempty (opt.centre)
    if strcmp (opt.projection, 'sphere')
      opt.centre = [1 0 0.6] / norm ([1 0 0.6]);
    else
      opt.centre = [1 0 0];
    end
  end
end

function ax = axes_handle (value)
  wrong = 'option ''parent'' must be an axes handle; it is ';
  if ischar (value) || iscell (value) || isstruct (value) || islogical (value)
    fail ('class', [wrong described(value)]);
  end
  if ~isscalar (value)
    fail ('size', [wrong described(value)]);
  end
  if ~(ishghandle (value) && strcmp (get (value, 'type'), 'axes'))
    fail ('value', [wrong shown(value)]);
  end
  ax = value;
end

% A unit direction from [x y z] of any nonzero finite length.
function c = direction (value)
  wrong = 'option ''centre'' must be a direction [x y z], finite and nonzero; it is ';
  if ~(isnumeric (value) && isreal (value))
    fail ('class', [wrong described(value)]);
  end
  if numel (value) ~= 3
    fail ('size', [wrong described(value)]);
  end
  if ~all (isfinite (value(:))) || ~any (value(:))
    fail ('value', [wrong shown(value)]);
  end
  c = double (value(:)');
  c = c / max (abs (c));        % no overflow in the norm
  c = c / norm (c);
end

function lims = colour_limits (value)
  wrong = 'option ''clim'' must be colour limits [lo hi], finite, lo < hi; it is ';
  if ~(isnumeric (value) && isreal (value))
    fail ('class', [wrong described(value)]);
  end
  if numel (value) ~= 2
    fail ('size', [wrong described(value)]);
  end
  if ~all (isfinite (value(:))) || ~(value(1) < value(2))
    fail ('value', [wrong shown(value)]);
  end
  lims = double (value(:)');
end

function tf = on_off (value)
  wrong = 'option ''colorbar'' must be true, false, ''on'' or ''off''; it is ';
  if ischar (value) && size (value, 1) == 1 && any (strcmpi (value, {'on', 'off'}))
    tf = strcmpi (value, 'on');
    return;
  end
  if ~(ischar (value) || ((isnumeric (value) || islogical (value)) && isreal (value)))
    fail ('class', [wrong described(value)]);
  end
  if ~isscalar (value) && ~(ischar (value) && size (value, 1) == 1)
    fail ('size', [wrong described(value)]);
  end
  if ischar (value) || ~(value == 0 || value == 1)
    fail ('value', [wrong shown(value)]);
  end
  tf = logical (value);
end

% The colour map asked for, and whether its middle stands for zero.
function [cmap, symmetric] = colour_map (value)
  wrong = ['option ''colormap'' must be the name of a colour map (such as ''viridis'' or ' ...
           '''diverging'') or an n x 3 matrix of values from 0 to 1; it is '];
  symmetric = false;
  if ischar (value) && size (value, 1) == 1
    if strcmpi (value, 'diverging')
      cmap = diverging (256);
      symmetric = true;
      return;
    end
    % Only the colour maps of the hosts, by name: feval of any other name
    % could run anything.
    known = {'viridis', 'parula', 'turbo', 'cubehelix', 'jet', 'hsv', 'hot', 'cool', ...
             'spring', 'summer', 'autumn', 'winter', 'gray', 'bone', 'copper', 'pink', ...
             'ocean', 'rainbow'};
    name = lower (value);
    if ~(any (strcmp (name, known)) && any (exist (name) == [2 3 5]))
      fail ('value', [wrong shown(value)]);
    end
    cmap = feval (name, 256);
    return;
  end
  if ~(isnumeric (value) && isreal (value))
    fail ('class', [wrong described(value)]);
  end
  if ndims (value) ~= 2 || size (value, 2) ~= 3 || isempty (value)
    fail ('size', [wrong described(value)]);
  end
  value = double (value);
  if ~all (value(:) >= 0 & value(:) <= 1)
    fail ('value', [wrong 'a matrix with values outside 0 to 1']);
  end
  cmap = value;
end

% A diverging map of N colours: blue, through a light grey at the middle,
% to red, each half of one hue darkening evenly towards its end.
function cmap = diverging (n)
  knots = [0.230 0.299 0.754
           0.484 0.624 0.977
           0.753 0.830 0.934
           0.867 0.867 0.867
           0.958 0.781 0.692
           0.933 0.522 0.408
           0.706 0.016 0.150];
  t = linspace (0, 1, size (knots, 1));
  cmap = interp1 (t, knots, linspace (0, 1, n)', 'pchip');
  cmap = min (max (cmap, 0), 1);
end

function step = graticule_step (value)
  wrong = ['option ''graticule'' must be a step in degrees from 1 to 180, or 0, true, false, ' ...
           '''on'' or ''off''; it is '];
  if ischar (value) && size (value, 1) == 1
    if ~any (strcmpi (value, {'on', 'off'}))
      fail ('value', [wrong shown(value)]);
    end
    step = 30 * strcmpi (value, 'on');
    return;
  end
  if islogical (value) && isscalar (value)
    step = 30 * double (value);
    return;
  end
  if ~(isnumeric (value) && isreal (value))
    fail ('class', [wrong described(value)]);
  end
  if ~isscalar (value)
    fail ('size', [wrong described(value)]);
  end
  step = double (value);
  if ~isfinite (step)
    fail ('value', [wrong shown(step)]);
  end
  if step ~= 0 && (step < 1 || step > 180)
    fail ('range', [wrong shown(step)]);
  end
end

% The map closed over the whole sphere, ready for interpolation at any point:
% the rows at the grid's colatitudes THETA, a row added at each pole the grid
% has no row at, and the first column repeated a turn later.  Longitudes are
% kept from the first column's, PHI0.  A pole row of the grid stands for one
% point: it takes the mean of its samples (nlon copies of one value in a map
% of the rule).
function map = closed_map (V, theta, phi0)
  [nlat, nlon] = size (V);
  theta = theta(:);
  if theta(1) > 0
    theta = [0; theta];
    V = [pole_value(V, theta(2:end)); V];
  else
    V(1, :) = finite_mean (V(1, :));
  end
  if theta(end) < pi
    V = [V; pole_value(flipud (V), pi - flipud (theta))];
    theta = [theta; pi];
  else
    V(end, :) = finite_mean (V(end, :));
  end
  map.theta = theta;
  map.phi = [2 * pi * (0:nlon-1) / nlon, 2 * pi];
  map.phi0 = phi0;
  map.values = [V, V(:, 1)];
  map.nlat = nlat;
  map.nlon = nlon;
end

% The value at the pole nearest the first row of V, D the rows' distances
% from that pole.  On a ring at distance d from a pole the ring mean of a
% smooth function is g(d) = a + b d^2 + O(d^4), since only the order-0 part,
% even in the distance, survives the mean; the two rings nearest the pole, at
% d0 and d1, give the pole value a = (d1^2 g0 - d0^2 g1) / (d1^2 - d0^2) to
% O(d^4) ((9 g0 - g1) / 8 on the rings of Fejer's rule, at h/2 and 3h/2).
% A single row gives its mean.  Every point of the pole row takes the
% value.  NaN samples are left out of the means.
function row = pole_value (V, d)
  g0 = finite_mean (V(1, :));
  if size (V, 1) < 2
    a = g0;
  else
    g1 = finite_mean (V(2, :));
    a = (d(2)^2 * g0 - d(1)^2 * g1) / (d(2)^2 - d(1)^2);
  end
  row = repmat (a, 1, size (V, 2));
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
  P = mod (atan2 (Y, X) - map.phi0, 2 * pi);
  values = interp2 (map.phi, map.theta, map.values, P, T, 'linear');
end

% The mesh a picture is drawn on: colatitudes from 0 to REACH (ROWS meshes
% over a half turn) and COLS + 1 longitudes from -pi to pi in the frame of
% the view centre, as fine as the grid but no finer than a picture can
% show, and no coarser than keeps the sphere round.
function [alpha, beta] = view_mesh (map, reach)
  rows = min (max (map.nlat, 64), 512);
  cols = 2 * ceil (min (max (map.nlon, 128), 1024) / 2);
  alpha = (0:round (rows * reach / pi))' * pi / rows;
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

function lims = value_range (values, symmetric)
  v = values(isfinite (values));
  if isempty (v)
    lims = [-1 1];
    return;
  end
  lims = [min(v), max(v)];
  if symmetric
    lims = max (abs (lims)) * [-1 1];
  end
  if lims(1) == lims(2)
    d = abs (lims(1));
    if d == 0
      d = 1;
    end
    lims = lims + [-d d];
  end
end

% The hemisphere facing the viewer, in the frame of the view (x east, y
% north, towards the viewer the depth sqrt (1 - x^2 - y^2)), drawn flat and
% looked at from +z: an orthographic view whose disk fills the axes at
% every centre.
function hs = draw_sphere (ax, map, centre, step)
  [east, north] = frame_axes (centre);
  [alpha, beta] = view_mesh (map, pi / 2);
  [X, Y, Z] = frame_points (alpha, beta, centre, east, north);
  hs = surface ('parent', ax, 'xdata', sin (alpha) * cos (beta), ...
                'ydata', sin (alpha) * sin (beta), 'zdata', zeros (numel (alpha), numel (beta)), ...
                'cdata', map_at (map, X, Y, Z), 'facecolor', 'interp', 'edgecolor', 'none');
  if step > 0
    frame = [east; north; centre];
    lines = graticule_points (step);
    for k = 1:numel (lines)
      p = frame * lines{k};
      p(:, p(3, :) < 0) = NaN;          % the far side
      lines{k} = p(1:2, :);
    end
    draw_lines (ax, lines, 'graticule');
    t = linspace (0, 2 * pi, 721);
    draw_lines (ax, {[cos(t); sin(t)]}, 'outline');
  end
  finish_axes (ax, [-1 1], [-1 1]);
end

% The Mollweide map in the frame of the view centre: frame colatitude 0 at
% the frame's north, frame longitude 0 at the centre, so that the mesh's
% rows are parallels of the map and its columns meridians.
function hs = draw_mollweide (ax, map, centre, step)
  [east, north] = frame_axes (centre);
  [alpha, beta] = view_mesh (map, pi);
  [X, Y, Z] = frame_points (alpha, beta, north, centre, east);
  [U, W] = mollweide (alpha * ones (size (beta)), ones (size (alpha)) * beta);
  hs = surface ('parent', ax, 'xdata', U, 'ydata', W, 'zdata', zeros (size (U)), ...
                'cdata', map_at (map, X, Y, Z), 'facecolor', 'interp', 'edgecolor', 'none');
  if step > 0
    lines = graticule_points (step);
    for k = 1:numel (lines)
      p = lines{k};
      a = acos (min (max (north * p, -1), 1));
      b = atan2 (east * p, centre * p);
      b(abs (b) > pi - 1e-9) = NaN;     % the outline draws the edge
      % Where a line crosses the edge it jumps from one side to the other.
      jump = [false, abs(diff (b)) > pi];
      b(jump) = NaN;
      [u, w] = mollweide (a, b);
      lines{k} = [u; w];
    end
    draw_lines (ax, lines, 'graticule');
    t = linspace (0, 2 * pi, 721);
    draw_lines (ax, {[2 * sqrt(2) * cos(t); sqrt(2) * sin(t)]}, 'outline');
  end
  finish_axes (ax, 2 * sqrt (2) * [-1 1], sqrt (2) * [-1 1]);
end

% The axes' inner position cut to the map's shape, about its middle, so
% that the map fills it and the title and the colour bar sit beside the map
% rather than beside an empty part of the box.
function fit_box (ax)
  fig = ancestor (ax, 'figure');
  units = get (ax, 'units');
  set (ax, 'units', 'pixels');
  box = get (ax, 'position');
  set (ax, 'units', units);
  if isempty (fig) || any (box(3:4) <= 0)
    return;
  end
  shape = diff (get (ax, 'xlim')) / diff (get (ax, 'ylim'));
  pos = get (ax, 'position');
  if box(3) > shape * box(4)
    w = pos(3) * shape * box(4) / box(3);
    pos = [pos(1) + (pos(3) - w) / 2, pos(2), w, pos(4)];
  else
    h = pos(4) * box(3) / (shape * box(4));
    pos = [pos(1), pos(2) + (pos(4) - h) / 2, pos(3), h];
  end
  set (ax, 'position', pos);
end

% The colour bar CB moved next to the map's right edge, as high as the map.
function beside (ax, cb)
  units = {get(ax, 'units'), get(cb, 'units')};
  set ([ax, cb], 'units', 'normalized');
  a = get (ax, 'position');
  b = get (cb, 'position');
  set (cb, 'position', [a(1) + a(3) + 0.6 * b(3), a(2), b(3), a(4)]);
  set (ax, 'units', units{1});
  set (cb, 'units', units{2});
end

% The axes fitted to the map, looked at from +z, without ticks or box.  The
% map fills the axes' inner position (the box a colour bar also keeps):
% fitted to the outer position, some toolkits leave a third of it blank.
function finish_axes (ax, xlim, ylim)
  set (ax, 'dataaspectratio', [1 1 1], 'xlim', xlim, 'ylim', ylim);
  view (ax, 2);
  axis (ax, 'off');
  if isprop (ax, 'positionconstraint')
    set (ax, 'positionconstraint', 'innerposition');
  elseif isprop (ax, 'activepositionproperty')
    set (ax, 'activepositionproperty', 'position');
  end
end

% The Mollweide map's coordinates of the points at frame colatitude A and
% frame longitude B.
function [U, W] = mollweide (a, b)
  psi = mollweide_angle (pi / 2 - a);
  U = (2 * sqrt (2) / pi) * cos (psi) .* b;
  W = sqrt (2) * sin (psi);
end

% The parallels at the latitudes that are multiples of STEP degrees, poles
% left out, then the meridians at the longitudes that are, each a 3 x n
% array of points of the unit sphere, a point every half degree.
function lines = graticule_points (step)
  latitudes = step * (ceil (-90 / step):floor (90 / step));
  latitudes = latitudes(abs (latitudes) < 90);
  longitudes = step * (0:ceil (360 / step) - 1);
  longitudes = longitudes(longitudes < 360);
  lines = cell (1, numel (latitudes) + numel (longitudes));
  t = linspace (0, 2 * pi, 721);
  for k = 1:numel (latitudes)
    q = latitudes(k) * pi / 180;
    lines{k} = [cos(q) * cos(t); cos(q) * sin(t); sin(q) * ones(size (t))];
  end
  q = linspace (-pi / 2, pi / 2, 361);
  for k = 1:numel (longitudes)
    t = longitudes(k) * pi / 180;
    lines{numel (latitudes) + k} = [cos(q) * cos(t); cos(q) * sin(t); sin(q)];
  end
end

% Each 2 x n array of LINES drawn as a grey line in the plane of the map,
% after it: every toolkit draws it over the map.
function draw_lines (ax, lines, tag)
  for k = 1:numel (lines)
    p = lines{k};
    line ('parent', ax, 'xdata', p(1, :), 'ydata', p(2, :), 'zdata', zeros (1, size (p, 2)), ...
          'color', [0.55 0.55 0.55], 'linewidth', 0.5, 'tag', tag);
  end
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
  psi(isnan (latitude)) = NaN;
end

%!test
%! % The example, in a figure off the screen: two surfaces in the two
%! % subplots, the first the disk of the hemisphere facing the viewer, the
%! % second the Mollweide map's ellipse, each with its title and graticule.
%! B = 32;
%! [theta, phi] = ylm_grid (B);
%! X = sin (theta) * cos (phi);
%! Y = sin (theta) * sin (phi);
%! Z = cos (theta) * ones (size (phi));
%! W = wav_hat (X, Y, Z, 1, 1, 1, 0.3, 0);
%! fig = figure ('visible', 'off');
%! ax1 = subplot (1, 2, 1);
%! h1 = sphere_plot (W, 'centre', [1 1 1], 'colormap', 'diverging', 'title', 'hat');
%! ax2 = subplot (1, 2, 2);
%! h2 = sphere_plot (W, 'projection', 'mollweide', 'graticule', 45, 'label', 'W');
%! assert (get (h1, 'parent'), ax1);
%! assert (get (h2, 'parent'), ax2);
%! assert (strcmp (get (h1, 'type'), 'surface') && strcmp (get (h2, 'type'), 'surface'));
%! r2 = get (h1, 'xdata').^2 + get (h1, 'ydata').^2;
%! assert (max (r2(:)), 1, 1e-14);
%! assert (r2(end, :), ones (1, columns (r2)), 1e-14);
%! assert (max (abs (get (h2, 'xdata')(:))), 2 * sqrt (2), 1e-14);
%! assert (max (abs (get (h2, 'ydata')(:))), sqrt (2), 1e-14);
%! % The hat's peak, 2/(a sqrt(2 pi)) at its centre, faces the viewer, and
%! % the diverging map's limits are symmetric about 0.
%! C = get (h1, 'cdata');
%! assert (C(1, 1), 2 / (0.3 * sqrt (2 * pi)), 0.05);
%! assert (get (ax1, 'clim'), max (abs (W(:))) * [-1 1]);
%! assert (get (get (ax1, 'title'), 'string'), 'hat');
%! % No graticule unless asked for; at 45 degrees 3 parallels and 8 meridians.
%! assert (numel (findobj (ax1, 'tag', 'graticule')), 0);
%! assert (numel (findobj (ax2, 'tag', 'graticule')), 11);
%! assert (numel (findobj (ax2, 'tag', 'outline')), 1);
%! close (fig);

%!test
%! % The second example: the cell-centred map and the one with pole rows,
%! % each drawn as one surface whose values stay within the samples'.
%! fig = figure ('visible', 'off');
%! [theta, phi] = ylm_grid (90, 'size', [180 360], 'phi0', pi/360);
%! F = sin (theta) .* cos (phi - 1);
%! h = sphere_plot (F, 'phi0', pi/360, 'projection', 'mollweide');
%! C = get (h, 'cdata');
%! assert (all (abs (C(:)) <= 1 + 1e-12));
%! % At the centre of the Mollweide map, [1 0 0], x cos 1 + y sin 1 = cos 1,
%! % to the interpolation's error there.
%! U = get (h, 'xdata');  W = get (h, 'ydata');
%! [~, at] = min (U(:).^2 + W(:).^2);
%! assert (C(at), cos (1), 1e-3);
%! [theta, phi] = ylm_grid (8, 'grid', 'clenshaw_curtis', 'size', [17 32]);
%! h = sphere_plot (cos (theta) .* ones (size (phi)), 'grid', 'clenshaw_curtis', 'centre', [0 0 1]);
%! C = get (h, 'cdata');
%! assert (C(1, :), ones (1, columns (C)));
%! close (fig);

%!error <sphere_plot: F is missing \(argument 1\)> sphere_plot ()
%!error <sphere_plot: F must be an nlat x nlon numeric matrix \(real or complex\); it is a 2 x 2 x 2 double> sphere_plot (ones (2, 2, 2))
%!error <sphere_plot: a 'driscoll_healy' grid needs an even number of rows; F has 7> sphere_plot (ones (7, 8), 'grid', 'driscoll_healy')
%!error <sphere_plot: option 'grid' must be one of 'fejer1', 'clenshaw_curtis', 'gauss' or 'driscoll_healy'; it is 'healpix'> sphere_plot (ones (4), 'grid', 'healpix')
%!error <sphere_plot: option 'phi0' must be a finite real scalar; it is NaN> sphere_plot (ones (4), 'phi0', NaN)
%!error <sphere_plot: unknown option 'colour' \(argument 2\); the options are 'projection'> sphere_plot (ones (4), 'colour', 1)
%!error <sphere_plot: option 'part' must be one of 'real', 'imag' or 'abs'; it is 'phase'> sphere_plot (ones (4), 'part', 'phase')
%!error <sphere_plot: option 'graticule' must be a step .*; it is 0.5> sphere_plot (ones (4), 'graticule', 0.5)
%!error <sphere_plot: option 'title' is given twice \(arguments 2 and 4\)> sphere_plot (ones (4), 'title', 'a', 'Title', 'b')
