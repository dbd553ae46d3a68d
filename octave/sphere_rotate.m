function varargout = sphere_rotate (varargin)
% G = sphere_rotate (F, alpha, beta, gamma)
% G = sphere_rotate (F, alpha, beta, gamma, 'threads', T)
%
% A map on the sphere, rotated: the samples of g(w) = f(R^-1 w) on the grid
% of F.
%
% F holds the samples of a function f on the equiangular 2B x 2B grid of
% ylm_analysis (rows colatitudes (2t+1)*pi/(4B), columns longitudes
% 2*pi*j/(2B); ylm_grid gives them).  G holds those of the rotated function
%
%   g(w) = f(R^-1 w),   R = Rz(alpha) * Ry(beta) * Rz(gamma),
%
% where Rz(t) and Ry(t) turn the sphere by the angle t (radians) about the
% z and y axes, counterclockwise seen from the positive axis: what f has at
% the north pole, g has at colatitude beta and longitude alpha, after gamma
% first turned f about the pole.  This is the rotation of ylm_rotate (its
% help maps other conventions onto it); sphere_rotate (G, -gamma, -beta,
% -alpha) turns G back.
%
% The rotation is done on the coefficients:
%
%   G = ylm_synthesis (ylm_rotate (ylm_analysis (F), alpha, beta, gamma))
%
% with 'real', true in the synthesis when F is real, so that a real map
% gives a real map (the same bits as that chain of calls).  The map is thus
% taken as the function of degrees below B that its samples determine: for
% a function of bandwidth B (degrees below B) the result is exact to
% rounding, about 1e-14 of the largest sample at B = 64; a map with finer
% detail than its grid resolves is rotated as its band-limited part, and
% NaN or Inf samples spread over the whole result.
%
% Arguments:
%   F      a 2B x 2B full double matrix, real or complex, 1 <= B <= 2048
%          (the rotations' limit); or a 2B x 2B x K stack of K maps, each
%          rotated alone (each gives the bits it gives alone).
%   alpha, beta, gamma   real finite scalars of any real numeric class,
%          radians.
%   'threads', T   worker threads for the three transforms, a positive
%          integer scalar of any real numeric class, at most 1024 (default:
%          the CPUs the process may use); the result is the same, bit for
%          bit, for every T.  Option names may be written in any case.
%
% Result:
%   G      of the size of F: real for a real F, complex otherwise.
%
% Cost: an analysis, a rotation (about 4 B^3 / 3 multiply-adds) and a
% synthesis per map; on one thread about 6 ms at B = 128 and 26 ms at
% B = 256.
%
% Errors (identifiers sphaera:sphere_rotate:<fault>):
%   "sphere_rotate: needs the map F and the angles alpha, beta and gamma;
%   usage: G = sphere_rotate (F, alpha, beta, gamma, 'threads', T)"
%       (nargin);
%   "sphere_rotate: gives one result, the rotated map G"   (nargout);
%   "sphere_rotate: F must be a full array of doubles (real or complex); it
%   is a <size> <class>"   (class);
%   "sphere_rotate: F must be a 2B x 2B matrix or a 2B x 2B x K array; it
%   is a <size> <class>"   (size), for empty F, F not square, of an odd
%       side, or of more than three dimensions;
%   "sphere_rotate: F must be at most 4096 x 4096 (B at most 2048); it is a
%   <size> <class>"   (range);
%   "sphere_rotate: alpha must be a real numeric scalar; it is a <size>
%   <class>"   (class or size; beta and gamma alike);
%   "sphere_rotate: alpha must be finite; it is <value>"   (value);
%   "sphere_rotate: argument <n> must be the name of an option (text); it
%   is a <size> <class>", "sphere_rotate: unknown option '<name>'; the
%   option is 'threads'", "sphere_rotate: option '<name>' needs a value
%   after it", "sphere_rotate: option 'threads' is given twice"   (option);
%   "sphere_rotate: option 'threads' must be a positive integer scalar (at
%   most 1024); it is <what>"   (class, size, value or range);
%   errors of the transforms themselves (memory, interrupted) as they
%   raise them.
%
% Example: the Mexican hat at the north pole, moved to colatitude pi/3 and
% longitude pi/4.
%   B = 32;
%   [theta, phi] = ylm_grid (B);
%   X = sin (theta) * cos (phi);  Y = sin (theta) * sin (phi);
%   Z = cos (theta) * ones (size (phi));
%   F = wav_hat (X, Y, Z, 0, 0, 1, 0.3, 0);   % real, 64 x 64
%   G = sphere_rotate (F, pi/4, pi/3, 0);     % real, the hat moved
%   % G is close to wav_hat (X, Y, Z, x0, y0, z0, 0.3, 0) at that centre,
%   % up to the hat's degrees beyond 31.
%
% See also: ylm_rotate, ylm_analysis, ylm_synthesis, sphere_plot.

  name = 'sphere_rotate';
  if nargin < 4
    fail (name, 'nargin', ['needs the map F and the angles alpha, beta and gamma; ' ...
                           'usage: G = sphere_rotate (F, alpha, beta, gamma, ''threads'', T)']);
  end
  if nargout > 1
    fail (name, 'nargout', 'gives one result, the rotated map G');
  end
  F = varargin{1};
  if ~(isa (F, 'double') && ~issparse (F))
    fail (name, 'class', ['F must be a full array of doubles (real or complex); it is ' described(F)]);
  end
  if isempty (F) || ndims (F) > 3 || size (F, 1) ~= size (F, 2) || mod (size (F, 1), 2) ~= 0
    fail (name, 'size', ['F must be a 2B x 2B matrix or a 2B x 2B x K array; it is ' described(F)]);
  end
  if size (F, 1) > 4096
    fail (name, 'range', ['F must be at most 4096 x 4096 (B at most 2048); it is ' described(F)]);
  end
  angle_names = {'alpha', 'beta', 'gamma'};
  angles = zeros (1, 3);
  for k = 1:3
    angles(k) = angle_value (name, angle_names{k}, varargin{k+1});
  end
  threads = threads_option (name, varargin(5:end));

  K = size (F, 3);
  real_map = isreal (F);
  C = ylm_analysis (F, threads{:});
  for k = 1:K
    C(:, :, k) = ylm_rotate (C(:, :, k), angles(1), angles(2), angles(3), threads{:});
  end
  varargout{1} = ylm_synthesis (C, 'real', real_map, threads{:});
end

% A real finite numeric scalar, as a double.
function v = angle_value (name, argument, v)
  if ~(isnumeric (v) || islogical (v)) || ~isreal (v) || issparse (v)
    fail (name, 'class', [argument ' must be a real numeric scalar; it is ' described(v)]);
  end
  if ~isscalar (v)
    fail (name, 'size', [argument ' must be a real numeric scalar; it is ' described(v)]);
  end
  v = double (v);
  if ~isfinite (v)
    fail (name, 'value', sprintf ('%s must be finite; it is %g', argument, v));
  end
end

% The options after the angles: only 'threads', handed on to the transforms
% as {'threads', T}, or {} when not given.
function threads = threads_option (name, args)
  threads = {};
  k = 1;
  while k <= numel (args)
    option = args{k};
    if ~(ischar (option) && size (option, 1) == 1)
      fail (name, 'option', sprintf ('argument %d must be the name of an option (text); it is %s', ...
                                     k + 4, described (option)));
    end
    if ~strcmpi (option, 'threads')
      fail (name, 'option', sprintf ('unknown option ''%s''; the option is ''threads''', option));
    end
    if k == numel (args)
      fail (name, 'option', sprintf ('option ''%s'' needs a value after it', option));
    end
    if ~isempty (threads)
      fail (name, 'option', 'option ''threads'' is given twice');
    end
    T = args{k+1};
    wrong = 'option ''threads'' must be a positive integer scalar (at most 1024); it is ';
    if ~(isnumeric (T) || islogical (T)) || ~isreal (T) || issparse (T)
      fail (name, 'class', [wrong described(T)]);
    end
    if ~isscalar (T)
      fail (name, 'size', [wrong described(T)]);
    end
    T = double (T);
    if ~isfinite (T) || T ~= fix (T)
      fail (name, 'value', sprintf ('%s%g', wrong, T));
    end
    if T < 1 || T > 1024
      fail (name, 'range', sprintf ('%s%g', wrong, T));
    end
    threads = {'threads', T};
    k = k + 2;
  end
end

% Raises sphaera:<function>:<fault> with the message "<function>: <text>".
function fail (name, fault, text)
  error (['sphaera:' name ':' fault], '%s', [name ': ' text]);
end

% "a 3 x 4 double", "an 8 x 8 x 2 complex single", "a 4 x 4 sparse double".
function s = described (x)
  dims = sprintf (' x %d', size (x));
  dims = dims(4:end);
  kind = class (x);
  if (isnumeric (x) || islogical (x)) && issparse (x)
    kind = ['sparse ' kind];
  end
  if isnumeric (x) && ~isreal (x)
    kind = ['complex ' kind];
  end
  article = 'a';
  if dims(1) == '8' || any (strcmp (strtok (dims), {'11', '18'}))
    article = 'an';
  end
  s = [article ' ' dims ' ' kind];
end

%!test
%! % The example: the hat moved to (pi/3, pi/4) is the hat centred there,
%! % up to its degrees the grid does not hold (its peak is 2.66; the
%! % band-limited part differs from it by about 1e-2 at this scale).
%! B = 32;
%! [theta, phi] = ylm_grid (B);
%! X = sin (theta) * cos (phi);  Y = sin (theta) * sin (phi);
%! Z = cos (theta) * ones (size (phi));
%! F = wav_hat (X, Y, Z, 0, 0, 1, 0.3, 0);
%! G = sphere_rotate (F, pi/4, pi/3, 0);
%! assert (isreal (G) && isequal (size (G), size (F)));
%! c = [sin(pi/3) * cos(pi/4), sin(pi/3) * sin(pi/4), cos(pi/3)];
%! H = wav_hat (X, Y, Z, c(1), c(2), c(3), 0.3, 0);
%! assert (max (abs (G(:) - H(:))) < 0.02 * max (abs (H(:))));

%!test
%! % The chain of transforms it stands for, bit for bit, for real and
%! % complex maps, with and without 'threads'; the angles of any class.
%! randn ('state', 1);
%! F = randn (16);
%! maps = {F, F + 1i * randn(16)};
%! for i = 1:2
%!   M = maps{i};
%!   r = isreal (M);
%!   expected = ylm_synthesis (ylm_rotate (ylm_analysis (M), 0.4, -1.2, 2.5), 'real', r);
%!   assert (isequal (sphere_rotate (M, 0.4, -1.2, 2.5), expected));
%!   assert (isequal (sphere_rotate (M, 0.4, -1.2, 2.5, 'Threads', int8 (3)), expected));
%!   assert (isreal (expected) == r);
%! end
%! assert (isequal (sphere_rotate (F, single (2), int32 (1), true), ...
%!                  sphere_rotate (F, 2, 1, 1)));

%!test
%! % A stack: every map the bits it gives alone, real and complex.
%! randn ('state', 6);
%! F = randn (12, 12, 3);
%! maps = {F, F + 1i * randn(12, 12, 3)};
%! for i = 1:2
%!   M = maps{i};
%!   G = sphere_rotate (M, 1, 2, 3);
%!   assert (size (G), [12 12 3]);
%!   for k = 1:3
%!     assert (isequal (G(:, :, k), sphere_rotate (M(:, :, k), 1, 2, 3)));
%!   end
%! end

%!test
%! % Turned and turned back: the map again, to rounding.
%! randn ('state', 10);
%! F = ylm_synthesis (randn (20) + 1i * randn (20));
%! G = sphere_rotate (sphere_rotate (F, 0.7, 2.1, -0.4), 0.4, -2.1, -0.7);
%! assert (G, F, 1e-13 * max (abs (F(:))));

%!error <needs the map F and the angles> sphere_rotate (ones (4), 1, 2)
%!error <gives one result> [a, b] = sphere_rotate (ones (4), 1, 2, 3)
%!error <F must be a full array of doubles .*; it is a 4 x 4 single> sphere_rotate (single (ones (4)), 1, 2, 3)
%!error <it is a 4 x 4 sparse double> sphere_rotate (sparse (ones (4)), 1, 2, 3)
%!error <F must be a 2B x 2B matrix .*; it is a 3 x 3 double> sphere_rotate (ones (3), 1, 2, 3)
%!error <it is a 4 x 6 double> sphere_rotate (ones (4, 6), 1, 2, 3)
%!error <it is a 0 x 0 double> sphere_rotate ([], 1, 2, 3)
%!error <it is a 2 x 2 x 1 x 2 double> sphere_rotate (ones (2, 2, 1, 2), 1, 2, 3)
%!error <beta must be a real numeric scalar; it is a 1 x 2 double> sphere_rotate (ones (4), 1, [2 3], 3)
%!error <gamma must be a real numeric scalar; it is a 1 x 1 complex double> sphere_rotate (ones (4), 1, 2, 3i)
%!error <alpha must be a real numeric scalar; it is a 1 x 1 char> sphere_rotate (ones (4), 'a', 2, 3)
%!error <alpha must be finite; it is NaN> sphere_rotate (ones (4), NaN, 2, 3)
%!error <argument 5 must be the name of an option .*; it is a 1 x 1 double> sphere_rotate (ones (4), 1, 2, 3, 4, 5)
%!error <unknown option 'thread'; the option is 'threads'> sphere_rotate (ones (4), 1, 2, 3, 'thread', 2)
%!error <option 'threads' needs a value after it> sphere_rotate (ones (4), 1, 2, 3, 'threads')
%!error <option 'threads' is given twice> sphere_rotate (ones (4), 1, 2, 3, 'threads', 2, 'THREADS', 2)
%!error <option 'threads' must be a positive integer scalar .*; it is 0> sphere_rotate (ones (4), 1, 2, 3, 'threads', 0)
%!error <option 'threads' must be a positive integer scalar .*; it is 1.5> sphere_rotate (ones (4), 1, 2, 3, 'threads', 1.5)
%!error <option 'threads' must be a positive integer scalar .*; it is a 1 x 2 double> sphere_rotate (ones (4), 1, 2, 3, 'threads', [1 2])
%!test
%! % The identifiers.
%! F = ones (4);
%! cases = {{F, 1, 2}, 'nargin'; {true(4), 1, 2, 3}, 'class'; {ones(4, 2), 1, 2, 3}, 'size';
%!          {F, {1}, 2, 3}, 'class'; {F, 1, Inf, 3}, 'value'; {F, 1, 2, 3, 'x', 1}, 'option';
%!          {F, 1, 2, 3, 'threads', 'a'}, 'class'; {F, 1, 2, 3, 'threads', 2000}, 'range'};
%! for k = 1:rows (cases)
%!   try
%!     sphere_rotate (cases{k, 1}{:});
%!     error ('no error');
%!   catch err
%!     assert (err.identifier, ['sphaera:sphere_rotate:' cases{k, 2}]);
%!   end
%! end
