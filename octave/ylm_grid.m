function varargout = ylm_grid (varargin)
% [theta, phi] = ylm_grid (B)
% [theta, phi, w] = ylm_grid (B, 'grid', rule, 'size', [nlat nlon], 'phi0', p)
%
% The colatitudes, longitudes and quadrature weights, in radians, of a
% sample grid: by default the 2B x 2B grid of bandwidth B that ylmforward
% reads and ylminverse writes, and with the options any grid that
% ylm_analysis reads and ylm_synthesis writes.
%
% Arguments:
%   B      the bandwidth, a positive integer scalar (of any numeric class);
%          it sets the default size of the grid.
% Options (names in any case):
%   'grid'   the rule of the rows, one of 'fejer1' (the default),
%            'clenshaw_curtis', 'gauss' or 'driscoll_healy' (below).
%   'size'   [nlat nlon], two positive integers: the rows and columns of
%            the grid.  Default [2B 2B] ([B 2B] for 'gauss').
%   'phi0'   the longitude of the first column, a finite real scalar;
%            default 0.
%
% Results:
%   theta  nlat x 1 column of colatitudes, from the north pole (0) towards
%          the south pole (pi).
%   phi    1 x nlon row of longitudes, phi(j+1) = phi0 + 2*pi*j/nlon.
%   w      nlat x 1 column of the rows' quadrature weights for the measure
%          sin(theta) dtheta: sum (w .* sum (F, 2)) * 2*pi/nlon is the
%          integral of a function over the sphere from its nlat x nlon
%          samples F, exact when F is a band-limited product the grid
%          resolves (below).
%
% The rules, for t = 0 .. nlat-1 (row t+1):
%   'fejer1'           theta = (t + 1/2)*pi/nlat, no pole; Fejer's first
%                      rule.  nlat = nlon = 2B is the grid of ylmforward.
%   'clenshaw_curtis'  theta = t*pi/(nlat - 1): both poles are rows
%                      (nlat >= 2); Clenshaw and Curtis's rule.
%   'gauss'            the arccosines of the nlat Gauss-Legendre nodes,
%                      north first; Gauss-Legendre weights.
%   'driscoll_healy'   theta = t*pi/nlat: the north pole is the first row,
%                      the south pole is not a row (nlat even); the weights
%                      of Driscoll and Healy (1994).
% The largest exact bandwidth of a grid, the largest B for which its
% quadrature integrates every product of two harmonics of degree < B
% exactly, is the smaller of floor ((nlon + 1)/2) and
%   'fejer1', 'clenshaw_curtis'   floor ((nlat + 1)/2)
%   'gauss'                       nlat
%   'driscoll_healy'              nlat/2
% (ylm_analysis reads a grid up to that bandwidth).
%
% theta is a column and phi a row, so that an expression in both (with
% implicit expansion) is the nlat x nlon sample matrix.
%
% Errors (identifiers sphaera:ylm_grid:<fault>), each saying what was
% passed:
%   "ylm_grid: B is missing (argument 1); usage: ..."   (nargin); more than
%       three results (nargout);
%   "ylm_grid: B must be a positive integer; it is <what>"   (class or size,
%       saying the class and size; value or range, saying the value);
%   "ylm_grid: argument 2 must be an option name ('grid', 'size' or
%   'phi0'); it is a <size> <class>", "ylm_grid: unknown option '<name>'
%   (argument 2); the options are 'grid', 'size' and 'phi0'", "ylm_grid:
%   option 'grid' (argument 2) needs a value after it", "ylm_grid: option
%   'grid' is given twice (arguments 2 and 4)"   (option);
%   "ylm_grid: option 'grid' must be one of 'fejer1', 'clenshaw_curtis',
%   'gauss' or 'driscoll_healy'; it is <what>"   (class, size or value);
%   "ylm_grid: option 'size' must be a pair of positive integers; it is
%   <what>"   (class, size, value or range);
%   "ylm_grid: option 'phi0' must be a finite real scalar; it is <what>"
%       (class, size, value);
%   "ylm_grid: the rule 'clenshaw_curtis' needs at least 2 rows; nlat is 1"
%   "ylm_grid: the rule 'driscoll_healy' needs an even number of rows; nlat
%   is 7"   (size).
%
% Example: the point (x, y, z) of every sample, and a wavelet on the grid.
%   B = 32;
%   [theta, phi] = ylm_grid (B);
%   X = sin (theta) .* cos (phi);        % 64 x 64
%   Y = sin (theta) .* sin (phi);
%   Z = cos (theta) .* ones (size (phi));
%   W = wav_hat (X, Y, Z, 0, 0, 1, 0.3, 0);
%   C = ylmforward (W);                  % its spherical harmonic coefficients
%
% Example: the area of the sphere from a Gauss grid, and the 1 degree
% cell-centred grid of many maps (180 x 360, first column at 0.5 degrees).
%   [theta, phi, w] = ylm_grid (16, 'grid', 'gauss');
%   area = sum (w .* sum (ones (16, 32), 2)) * 2*pi/32;     % 4*pi
%   [theta, phi, w] = ylm_grid (90, 'size', [180 360], 'phi0', pi/360);
%
% See also: ylm_index, ylm_degree_order, ylm_analysis, ylm_synthesis,
% ylmforward, ylminverse.

  name = 'ylm_grid';
  check_call (name, '[theta, phi, w] = ylm_grid (B, ''grid'', rule, ''size'', [nlat nlon], ''phi0'', p)', ...
              {'B'}, {'theta', 'phi', 'w'}, nargin, nargout, Inf);
  B = read_value (name, 'B', varargin{1}, argument_form ('B', 'count'));
  rules = {'fejer1', 'clenshaw_curtis', 'gauss', 'driscoll_healy'};
  [options, given] = read_options (name, varargin(2:end), 2, ...
                                   {argument_form('grid', 'choice', 'fejer1', rules), ...
                                    argument_form('size', 'pair'), argument_form('phi0', 'real', 0)});
  rule = options.grid;
  dims = [];
  if given.size
    dims = options.size;
  end
  phi0 = options.phi0;

  if isempty (dims)
    dims = [2*B 2*B];
    if strcmp (rule, 'gauss')
      dims(1) = B;
    end
  end
  nlat = dims(1);
  nlon = dims(2);
  if strcmp (rule, 'clenshaw_curtis') && nlat < 2
    fail (name, 'size', sprintf ('the rule ''clenshaw_curtis'' needs at least 2 rows; nlat is %d', nlat));
  end
  if strcmp (rule, 'driscoll_healy') && mod (nlat, 2) ~= 0
    fail (name, 'size', sprintf ('the rule ''driscoll_healy'' needs an even number of rows; nlat is %d', nlat));
  end

  phi = phi0 + 2 * pi * (0:nlon-1) / nlon;
  t = (0:nlat-1)';
  switch rule
    case 'fejer1'
      theta = (2 * t + 1) * pi / (2 * nlat);
      if nargout > 2
        % Waldvogel's closed form: (2/n) (1 - 2 sum_k cos(2k theta) / (4k^2 - 1)).
        s = zeros (nlat, 1);
        for k = 1:floor (nlat / 2)
          s = s + cos (2 * k * theta) / (4 * k^2 - 1);
        end
        w = 2 / nlat * (1 - 2 * s);
      end
    case 'clenshaw_curtis'
      N = nlat - 1;
      theta = t * pi / N;
      if nargout > 2
        s = zeros (nlat, 1);
        for k = 1:floor (N / 2)
          b = 2 - (2 * k == N);
          s = s + b * cos (2 * k * theta) / (4 * k^2 - 1);
        end
        c = 2 * ones (nlat, 1);
        c([1 end]) = 1;
        w = c / N .* (1 - s);
      end
    case 'driscoll_healy'
      theta = t * pi / nlat;
      if nargout > 2
        s = zeros (nlat, 1);
        for l = 0:nlat/2-1
          s = s + sin ((2 * l + 1) * theta) / (2 * l + 1);
        end
        w = 4 / nlat * sin (theta) .* s;
        w(1) = 0;
      end
    case 'gauss'
      [theta, w] = gauss_legendre (nlat);
  end
  % Pole rows and the equator row exactly where the rule puts them.
  switch rule
    case 'clenshaw_curtis'
      theta(end) = pi;
      if mod (N, 2) == 0
        theta(N/2 + 1) = pi / 2;
      end
    case 'driscoll_healy'
      theta(nlat/2 + 1) = pi / 2;
  end
  varargout = {theta, phi};
  if nargout > 2
    varargout{3} = w;
  end
end

% The nodes (as colatitudes, north first) and weights of n-point
% Gauss-Legendre: Newton's iteration in theta from Tricomi's approximation,
% on the northern half; the southern half is its mirror.
function [theta, w] = gauss_legendre (n)
  h = ceil (n / 2);
  k = (1:h)';
  x0 = (1 - (n - 1) / (8 * n^3)) * cos (pi * (4 * k - 1) / (4 * n + 2));
  th = acos (x0);
  if mod (n, 2) == 1
    th(h) = pi / 2;
  end
  for it = 1:20
    [p, dp] = legendre_theta (n, th);
    step = p ./ dp;
    if mod (n, 2) == 1
      step(h) = 0;
    end
    th = th - step;
    if max (abs (step) ./ th) < 1e-15
      break;
    end
  end
  [~, dp] = legendre_theta (n, th);
  wh = 2 ./ dp.^2;
  m = floor (n / 2);
  theta = [th; pi - th(m:-1:1)];
  w = [wh; wh(m:-1:1)];
end

% P_n(cos theta) and its derivative in theta.  Near the north pole the
% recurrence runs on y = 1 - cos theta = 2 sin(theta/2)^2 and the
% differences D_k = P_k - P_(k-1), which resolve theta there to its own
% precision:  (k+1) D_(k+1) = k D_k - (2k+1) y P_k.
function [p, dp] = legendre_theta (n, th)
  x = cos (th);
  y = 2 * sin (th / 2).^2;
  near = x > 0.5;
  p0 = ones (size (th));
  p1 = x;
  pk = ones (size (th));
  dk = zeros (size (th));
  for k = 1:n-1
    p2 = ((2 * k + 1) * x .* p1 - k * p0) / (k + 1);
    p0 = p1;
    p1 = p2;
  end
  for k = 0:n-1
    dk = (k * dk - (2 * k + 1) * y .* pk) / (k + 1);
    pk = pk + dk;
  end
  if n == 1
    p0 = ones (size (th));
  end
  p = p1;
  q = x .* p1 - p0;          % x P_n - P_(n-1)
  p(near) = pk(near);
  q(near) = dk(near) - y(near) .* pk(near);
  dp = n * q ./ sin (th);
end

function fail (name, fault, text)
  error (['sphaera:' name ':' fault], '%s', [name ': ' text]);
end

%!test
%! % The example: the grid's points lie on the unit sphere, the wavelet is
%! % largest at the pole rows, and the coefficients have the grid's B.
%! B = 32;
%! [theta, phi] = ylm_grid (B);
%! X = sin (theta) .* cos (phi);
%! Y = sin (theta) .* sin (phi);
%! Z = cos (theta) .* ones (size (phi));
%! assert (size (X), [64 64]);
%! assert (X.^2 + Y.^2 + Z.^2, ones (64), 4 * eps);
%! W = wav_hat (X, Y, Z, 0, 0, 1, 0.3, 0);
%! C = ylmforward (W);
%! assert (size (C), [B B]);
%!test
%! [theta, phi] = ylm_grid (2);
%! assert (theta, [1; 3; 5; 7] * pi / 8, eps);
%! assert (phi, [0 1 2 3] * pi / 2, eps);
%!test
%! % The second example: the sphere's area, and the cell-centred grid.
%! [theta, phi, w] = ylm_grid (16, 'grid', 'gauss');
%! assert (size (theta), [16 1]);
%! assert (size (phi), [1 32]);
%! assert (sum (w .* sum (ones (16, 32), 2)) * 2*pi/32, 4*pi, 1e-13);
%! [theta, phi, w] = ylm_grid (90, 'size', [180 360], 'phi0', pi/360);
%! assert (theta, ((0:179)' + 0.5) * pi / 180, 4 * eps);
%! assert (phi, pi/360 + (0:359) * pi / 180, 8 * eps);
%!test
%! % Every rule's colatitudes from its closed form, and its weights
%! % integrating every Legendre polynomial below twice the exact bandwidth
%! % (Octave's legendre: row 1 is P_k), odd and even sizes, nlat 1 and 2.
%! cases = {'fejer1', 1; 'fejer1', 2; 'fejer1', 7; 'fejer1', 40; ...
%!          'clenshaw_curtis', 2; 'clenshaw_curtis', 3; 'clenshaw_curtis', 9; 'clenshaw_curtis', 40; ...
%!          'gauss', 1; 'gauss', 2; 'gauss', 7; 'gauss', 40; ...
%!          'driscoll_healy', 2; 'driscoll_healy', 10; 'driscoll_healy', 40};
%! for i = 1:rows (cases)
%!   rule = cases{i, 1};
%!   n = cases{i, 2};
%!   [theta, phi, w] = ylm_grid (1, 'grid', rule, 'size', [n 1]);
%!   t = (0:n-1)';
%!   switch rule
%!     case 'fejer1',          exact = floor ((n + 1) / 2); assert (theta, (t + 0.5) * pi / n, 4 * eps);
%!     case 'clenshaw_curtis', exact = floor ((n + 1) / 2); assert (theta, t * pi / (n - 1), 4 * eps);
%!     case 'gauss',           exact = n;
%!     case 'driscoll_healy',  exact = n / 2; assert (theta, t * pi / n, 4 * eps);
%!   end
%!   for k = 0:2*exact-1
%!     P = legendre (k, cos (theta'));
%!     assert (sum (w' .* P(1, :)), 2 * (k == 0), 1e-14);
%!   end
%! end
%!test
%! % Gauss nodes are the roots of P_n and run north to south; the pole
%! % rows of clenshaw_curtis and driscoll_healy are exact.
%! n = 60;
%! [theta, ~, w] = ylm_grid (n, 'grid', 'gauss');
%! P = legendre (n, cos (theta'));
%! assert (max (abs (P(1, :))) < 1e-13);
%! assert (all (diff (theta) > 0));
%! assert (w, flipud (w), 1e-15);
%! theta = ylm_grid (3, 'grid', 'clenshaw_curtis', 'size', [7 4]);
%! assert (theta([1 4 7])', [0 pi/2 pi]);
%! theta = ylm_grid (3, 'grid', 'driscoll_healy');
%! assert (theta([1 4])', [0 pi/2]);
%! assert (numel (theta), 6);
%!test
%! % Option names in any case, values of any real numeric class.
%! [a, b, c] = ylm_grid (int8 (4), 'GRID', 'Gauss', 'Size', single ([5 9]), 'Phi0', int16 (1));
%! [d, e, f] = ylm_grid (4, 'grid', 'gauss', 'size', [5 9], 'phi0', 1);
%! assert ({a, b, c}, {d, e, f});
%!error <ylm_grid: B must be a positive integer> ylm_grid (Inf)
%!error <ylm_grid: B must be a positive integer> ylm_grid (-Inf)
%!error <ylm_grid: B must be a positive integer> ylm_grid (NaN)
%!error <ylm_grid: B must be a positive integer> ylm_grid (2.5)
%!error <ylm_grid: B must be a positive integer> ylm_grid (1 + 1i)
%!error <ylm_grid: B must be a positive integer> ylm_grid (true)
%!error <ylm_grid: B is missing .argument 1.; usage: .theta, phi, w. = ylm_grid> ylm_grid ()
%!error <ylm_grid: option 'grid' .argument 2. needs a value after it> ylm_grid (4, 'grid')
%!error <ylm_grid: option 'grid' is given twice .arguments 2 and 4.> ylm_grid (4, 'grid', 'gauss', 'Grid', 'gauss')
%!test
%! % Each bad option: its message and its fault.
%! bad = {{'grid', 'fejer'}, 'value', 'option ''grid'' must be one of ''fejer1'', ''clenshaw_curtis'', ''gauss'' or ''driscoll_healy''';
%!        {'grid', 3}, 'class', 'option ''grid'' must be one of ''fejer1'', ''clenshaw_curtis'', ''gauss'' or ''driscoll_healy''; it is a 1 x 1 double';
%!        {'size', [4 0]}, 'range', 'option ''size'' must be a pair of positive integers; element 2 is 0';
%!        {'size', [4 4.5]}, 'value', 'option ''size'' must be a pair of positive integers; element 2 is 4.5';
%!        {'size', 4}, 'size', 'option ''size'' must be a pair of positive integers; it is a 1 x 1 double';
%!        {'size', 'ab'}, 'class', 'option ''size'' must be a pair of positive integers; it is a 1 x 2 char';
%!        {'phi0', NaN}, 'value', 'option ''phi0'' must be a finite real scalar; it is NaN';
%!        {'phi0', [1 2]}, 'size', 'option ''phi0'' must be a finite real scalar; it is a 1 x 2 double';
%!        {'phi0', 1i}, 'class', 'option ''phi0'' must be a finite real scalar; it is a 1 x 1 complex double';
%!        {'grid', 'clenshaw_curtis', 'size', [1 4]}, 'size', 'the rule ''clenshaw_curtis'' needs at least 2 rows; nlat is 1';
%!        {'grid', 'driscoll_healy', 'size', [7 4]}, 'size', 'the rule ''driscoll_healy'' needs an even number of rows; nlat is 7';
%!        {'rule', 'gauss'}, 'option', 'unknown option ''rule'' (argument 2); the options are ''grid'', ''size'' and ''phi0''';
%!        {3, 'gauss'}, 'option', 'argument 2 must be an option name (''grid'', ''size'' or ''phi0''); it is a 1 x 1 double'};
%! for i = 1:rows (bad)
%!   try
%!     ylm_grid (4, bad{i, 1}{:});
%!     error ('no error');
%!   catch err
%!     assert (err.identifier, ['sphaera:ylm_grid:' bad{i, 2}]);
%!     assert (strncmp (err.message, ['ylm_grid: ' bad{i, 3}], numel (bad{i, 3}) + 10), true, err.message);
%!   end
%! end
