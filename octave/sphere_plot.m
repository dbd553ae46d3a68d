function varargout = sphere_plot (varargin)
% h = sphere_plot (F)
% h = sphere_plot (F, name, value, ...)
%
% Draws a map given on a grid of latitude rings (by default the 2B x 2B
% sample grid), on the sphere seen from outside or as a Mollweide map of the
% whole sphere, into the current axes, and returns the handle of the
% surface drawn.
%
% Argument:
%   F      an nlat x nlon numeric matrix, real or complex, of samples on a
%          grid of ylm_analysis and ylm_synthesis: row t+1 at the rule's
%          colatitude theta_t, column j+1 at longitude phi0 + 2*pi*j/nlon
%          (see ylm_grid); by default, with the rule 'fejer1' and nlat =
%          nlon = 2B, the grid that ylmforward reads and ylminverse writes:
%          colatitude (2t+1)*pi/(4B), longitude 2*pi*j/(2B).  NaN samples
%          are left out of the picture.
%
% Options, as name, value pairs (names in any case, each given once):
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
%   'grid'        the rule of F's rows: 'fejer1' (default), 'clenshaw_curtis'
%                 (both poles as rows, nlat >= 2), 'gauss' or
%                 'driscoll_healy' (the north pole first, nlat even), as for
%                 ylm_analysis.
%   'phi0'        the longitude of F's first column, a finite real scalar in
%                 radians (default 0): pi/360 for 1 degree cells that start
%                 at longitude 0.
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
% each pole that is not a row of the grid takes the value the samples around
% it extrapolate to (the means of the two rings nearest it, to fourth order
% in their distances from it), so a smooth function is drawn smooth over the
% poles too.  The picture's mesh is laid out about the view
% centre, as fine as the grid (at least 64 x 128 meshes over the sphere, at
% most 512 x 1024); its points take the map's values interpolated linearly
% in colatitude and longitude, and the colours are interpolated between
% them.  The gnuplot toolkit is slow with fine meshes: a map of B = 512
% takes several seconds to print there.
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
%            ... or 'title'); it is a 1 x 1 double",
%            "sphere_plot: unknown option 'colour' (argument 2); the options
%            are 'projection', 'part', 'centre', 'clim', 'colorbar',
%            'colormap', 'graticule', 'label', 'parent', 'title', 'grid' and
%            'phi0'",
%            "sphere_plot: option 'part' (argument 2) needs a value after
%            it", "sphere_plot: option 'title' is given twice (arguments 2
%            and 4)"
%   class, size, value, range
%            for an option's value: "sphere_plot: option 'part' must be one
%            of 'real', 'imag' or 'abs'; it is 'phase'", with the class and
%            size of a value of the wrong class (class) or number of
%            elements (size), the value itself when it is not among those
%            listed above (value: a choice not listed, NaN or Inf, a centre
%            of zero length, limits not increasing, a handle that is not of
%            an axes) and for a graticule step outside 1 to 180 (range)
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
% column at longitude 0.5 degrees), as such grids come.
%   [theta, phi] = ylm_grid (90, 'size', [180 360], 'phi0', pi/360);
%   F = sin (theta) .* cos (phi);              % x
%   figure;
%   sphere_plot (F, 'phi0', pi/360, 'projection', 'mollweide', 'title', 'x');
%
% See also: ylm_grid, ylminverse, ylmforward, sphere_rotate.

  if nargin < 1
    fail ('nargin', 'F is missing (argument 1); usage: h = sphere_plot (F, name, value, ...)');
  end
  if nargout > 1
    fail ('nargout', sprintf ('gives 1 result (h); %d were asked for', nargout));
  end
  F = varargin{1};
  check_map (F);
  opt = plot_options (varargin(2:end));
  check_rows (F, opt.grid);
  try
    V = shown_part (double (full (F)), opt.part);
    map = closed_map (V, opt.grid, opt.phi0);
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
  error (['sphaera:sphere_plot:' fault], '%s', ['sphere_plot: ' text]);
end

% What was passed, by class and size: "a 3 x 4 double", "an 8 x 8 x 2
% complex single", "a 4 x 4 sparse double", "a 1 x 5 char".
function s = described (x)
  d = size (x);
  dims = sprintf (' x %d', d);
  kind = class (x);
  if isnumeric (x) && ~isreal (x)
    kind = ['complex ' kind];
  end
  if (isnumeric (x) || islogical (x)) && issparse (x)
    kind = ['sparse ' kind];
  end
  s = [article(d(1)) ' ' dims(4:end) ' ' kind];
end

% "a" or "an" before a number read aloud: an 8, an 11, an 18, an 80, an
% 800, an 8000, an 11000 ...
function a = article (n)
  while n >= 1000
    n = floor (n / 1000);
  end
  if n == 8 || n == 11 || n == 18 || (n >= 80 && n <= 89) || (n >= 800 && n <= 899)
    a = 'an';
  else
    a = 'a';
  end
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

function s = number_text (v)
  if isnan (v)
    s = 'NaN';
  elseif isinf (v)
    if v > 0
      s = 'Inf';
    else
      s = '-Inf';
    end
  else
    s = sprintf ('%.15g', v);
    if str2double (s) ~= v
      s = sprintf ('%.17g', v);
    end
  end
end

% F must fill a grid: one requirement for every fault of it.
function check_map (F)
  wrong = ['F must be an nlat x nlon numeric matrix (real or complex); it is ' described(F)];
  if ~isnumeric (F)
    fail ('class', wrong);
  end
  if isempty (F) || ndims (F) ~= 2
    fail ('size', wrong);
  end
end

% The rule takes F's rows.
function check_rows (F, rule)
  nlat = size (F, 1);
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
  opt = struct ('projection', 'sphere', 'part', 'real', 'centre', [], 'clim', [], ...
                'colorbar', true, 'colormap', [], 'symmetric', false, 'label', '', ...
                'title', '', 'graticule', 0, 'parent', [], 'grid', 'fejer1', 'phi0', 0);
  names = {'projection', 'part', 'centre', 'clim', 'colorbar', 'colormap', 'graticule', ...
           'label', 'parent', 'title', 'grid', 'phi0'};
  where_given = zeros (1, numel (names));
  for k = 1:2:numel (args)
    where = k + 1;
    name = args{k};
    if ~(ischar (name) && size (name, 1) == 1)
      fail ('option', sprintf ('argument %d must be an option name (%s); it is %s', ...
                               where, quoted_list (names, 'or'), described (name)));
    end
    option = lower (name);
    if strcmp (option, 'center')
      option = 'centre';
    end
    found = find (strcmp (option, names));
    if isempty (found)
      fail ('option', sprintf ('unknown option ''%s'' (argument %d); the options are %s', ...
                               name, where, quoted_list (names, 'and')));
    end
    if k == numel (args)
      fail ('option', sprintf ('option ''%s'' (argument %d) needs a value after it', option, where));
    end
    if where_given(found) ~= 0
      fail ('option', sprintf ('option ''%s'' is given twice (arguments %d and %d)', ...
                               option, where_given(found), where));
    end
    where_given(found) = where;
    value = args{k+1};
    switch option
      case 'projection'
        opt.projection = choice (value, 'projection', {'sphere', 'mollweide'});
      case 'part'
        opt.part = choice (value, 'part', {'real', 'imag', 'abs'});
      case 'centre'
        opt.centre = direction (value);
      case 'clim'
        opt.clim = colour_limits (value);
      case 'colorbar'
        opt.colorbar = on_off (value);
      case 'colormap'
        [opt.colormap, opt.symmetric] = colour_map (value);
      case 'graticule'
        opt.graticule = graticule_step (value);
      case {'label', 'title'}
        if ~((ischar (value) && ndims (value) == 2) || iscellstr (value))
          fail ('class', sprintf ('option ''%s'' must be text; it is %s', option, described (value)));
        end
        opt.(option) = value;
      case 'parent'
        opt.parent = axes_handle (value);
      case 'grid'
        opt.grid = choice (value, 'grid', {'fejer1', 'clenshaw_curtis', 'gauss', 'driscoll_healy'});
      case 'phi0'
        wrong = 'option ''phi0'' must be a finite real scalar; it is ';
        if ~(isnumeric (value) && isreal (value) && ~issparse (value))
          fail ('class', [wrong described(value)]);
        end
        if ~isscalar (value)
          fail ('size', [wrong described(value)]);
        end
        if ~isfinite (value)
          fail ('value', [wrong shown(value)]);
        end
        opt.phi0 = double (value);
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

% "'a', 'b' and 'c'" (LAST 'and') or "'a', 'b' or 'c'" (LAST 'or').
function s = quoted_list (names, last)
  s = ['''' names{1} ''''];
  for k = 2:numel (names)
    if k == numel (names)
      s = [s ' ' last ' '];
    else
      s = [s ', '];
    end
    s = [s '''' names{k} ''''];
  end
end

function s = choice (value, option, allowed)
  wrong = sprintf ('option ''%s'' must be one of %s; it is ', option, quoted_list (allowed, 'or'));
  if ~ischar (value)
    fail ('class', [wrong described(value)]);
  end
  if size (value, 1) ~= 1
    fail ('size', [wrong described(value)]);
  end
  if ~any (strcmpi (value, allowed))
    fail ('value', [wrong shown(value)]);
  end
  s = lower (value);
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
% rows at the poles the grid lacks added to its colatitudes (ylm_grid), the
% first column repeated at longitude phi0 + 2 pi.
function map = closed_map (V, rule, phi0)
  [nlat, nlon] = size (V);
  rows_theta = ylm_grid (1, 'grid', rule, 'size', [nlat 1]);
  theta = rows_theta;
  values = V;
  if rows_theta(1) > 0
    theta = [0; theta];
    values = [pole_value(V, rows_theta); values];
  end
  if rows_theta(end) < pi
    theta = [theta; pi];
    values = [values; pole_value(flipud (V), pi - flipud (rows_theta))];
  end
  map.theta = theta;
  map.phi = phi0 + [2 * pi * (0:nlon-1) / nlon, 2 * pi];
  map.phi0 = phi0;
  map.values = [values, values(:, 1)];
  map.n = max (nlat, nlon);
end

% The value at the pole nearest the first row of V, whose rows lie at the
% distances D from it.  On the two rings nearest the pole, at d0 and d1, the
% ring means of a smooth function are g0 = a + b d0^2 + O(d0^4) and
% g1 = a + b d1^2 + O(d1^4), since only the order-0 part, even in the
% colatitude, survives the mean; the pole value a is then
% (d1^2 g0 - d0^2 g1) / (d1^2 - d0^2) to fourth order ((9 g0 - g1) / 8 on
% the 2B x 2B grid, d1 = 3 d0).  Every point of the pole row takes it; a
% grid of one row gives its mean.  NaN samples are left out of the means.
function row = pole_value (V, d)
  g0 = finite_mean (V(1, :));
  a = g0;
  if rows (V) > 1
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
  P = map.phi0 + mod (atan2 (Y, X) - map.phi0, 2 * pi);
  values = interp2 (map.phi, map.theta, map.values, P, T, 'linear');
end

% The mesh a picture is drawn on: colatitudes from 0 to REACH (ROWS meshes
% over a half turn) and COLS + 1 longitudes from -pi to pi in the frame of
% the view centre, as fine as the grid but no finer than a picture can
% show, and no coarser than keeps the sphere round.
function [alpha, beta] = view_mesh (n, reach)
  rows = min (max (n, 64), 512);
  cols = min (max (n, 128), 1024);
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
  [alpha, beta] = view_mesh (map.n, pi / 2);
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
  [alpha, beta] = view_mesh (map.n, pi);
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
%! % The second example: the map's value at the centre of the Mollweide
%! % map, [1 0 0], is x = 1 to the interpolation's error there.
%! [theta, phi] = ylm_grid (90, 'size', [180 360], 'phi0', pi/360);
%! F = sin (theta) .* cos (phi);
%! fig = figure ('visible', 'off');
%! h = sphere_plot (F, 'phi0', pi/360, 'projection', 'mollweide', 'title', 'x');
%! C = get (h, 'cdata');
%! U = get (h, 'xdata');  W = get (h, 'ydata');
%! [~, at] = min (U(:).^2 + W(:).^2);
%! assert (C(at), 1, 1e-3);
%! assert (max (C(:)) <= 1 + 1e-12);
%! close (fig);

%!error <sphere_plot: F is missing \(argument 1\)> sphere_plot ()
%!error <sphere_plot: F must be an nlat x nlon numeric matrix \(real or complex\); it is a 2 x 2 x 2 double> sphere_plot (ones (2, 2, 2))
%!error <sphere_plot: a 'driscoll_healy' grid needs an even number of rows; F has 7> sphere_plot (ones (7, 8), 'grid', 'driscoll_healy')
%!error <sphere_plot: unknown option 'colour' \(argument 2\); the options are 'projection'> sphere_plot (ones (4), 'colour', 1)
%!error <sphere_plot: option 'part' must be one of 'real', 'imag' or 'abs'; it is 'phase'> sphere_plot (ones (4), 'part', 'phase')
%!error <sphere_plot: option 'graticule' must be a step .*; it is 0.5> sphere_plot (ones (4), 'graticule', 0.5)
%!error <sphere_plot: option 'title' is given twice \(arguments 2 and 4\)> sphere_plot (ones (4), 'title', 'a', 'Title', 'b')
