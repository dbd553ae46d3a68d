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
% Errors (identifiers sphaera:sphere_rotate:<fault>), in the words of
% ylm_rotate's and with its faults:
%   "sphere_rotate: gamma is missing (argument 4); usage: G = sphere_rotate
%   (F, alpha, beta, gamma, 'threads', T)"   (nargin);
%   "sphere_rotate: gives 1 result (G); 2 were asked for"   (nargout);
%   "sphere_rotate: F must be a 2B x 2B double matrix or a 2B x 2B x K
%   double array (real or complex) of even side 2B, 2B at most 4096; it is
%   a <size> <class>"   (class; size, for empty F, F not square, of an odd
%       side, or of more than three dimensions; range);
%   "sphere_rotate: alpha must be a finite real scalar; it is <what>"
%       (class, size, value; beta and gamma alike);
%   "sphere_rotate: argument 5 must be an option name ('threads'); it is a
%   <size> <class>", "sphere_rotate: unknown option '<name>' (argument 5);
%   the options are 'threads'", "sphere_rotate: option 'threads'
%   (argument 5) needs a value after it", "sphere_rotate: option 'threads'
%   is given twice (arguments 5 and 7)"   (option);
%   "sphere_rotate: option 'threads' must be a positive integer at most
%   1024; it is <what>"   (class, size, value or range);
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
  check_call (name, 'G = sphere_rotate (F, alpha, beta, gamma, ''threads'', T)', ...
              {'F', 'alpha', 'beta', 'gamma'}, {'G'}, nargin, nargout, Inf);
  F = varargin{1};
  must = ['F must be a 2B x 2B double matrix or a 2B x 2B x K double array (real or complex) ' ...
          'of even side 2B, 2B at most 4096; it is '];
  if ~(isa (F, 'double') && ~issparse (F))
    raise_fault (name, 'class', [must described(F)]);
  end
  if isempty (F) || ndims (F) > 3 || size (F, 1) ~= size (F, 2) || mod (size (F, 1), 2) ~= 0
    raise_fault (name, 'size', [must described(F)]);
  end
  if size (F, 1) > 4096
    raise_fault (name, 'range', [must described(F)]);
  end
  angle_names = {'alpha', 'beta', 'gamma'};
  angles = zeros (1, 3);
  for k = 1:3
    angles(k) = read_value (name, angle_names{k}, varargin{k+1}, argument_form (angle_names{k}, 'real'));
  end
  [options, given] = read_options (name, varargin(5:end), 5, {argument_form('threads', 'count', [], 1024)});
  threads = {};
  if given.threads
    threads = {'threads', options.threads};
  end

  real_map = isreal (F);
  C = ylm_analysis (F, threads{:});
  C = ylm_rotate (C, angles(1), angles(2), angles(3), threads{:});
  varargout{1} = ylm_synthesis (C, 'real', real_map, threads{:});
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
%! assert (isequal (sphere_rotate (F, single (2), int32 (1), uint8 (1)), ...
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

%!error <sphere_rotate: gamma is missing .argument 4.; usage: G = sphere_rotate> sphere_rotate (ones (4), 1, 2)
%!error <sphere_rotate: gives 1 result .G.; 2 were asked for> [a, b] = sphere_rotate (ones (4), 1, 2, 3)
%!error <F must be a 2B x 2B double matrix .*; it is a 4 x 4 single> sphere_rotate (single (ones (4)), 1, 2, 3)
%!error <it is a 4 x 4 sparse double> sphere_rotate (sparse (ones (4)), 1, 2, 3)
%!error <F must be a 2B x 2B double matrix .*; it is a 3 x 3 double> sphere_rotate (ones (3), 1, 2, 3)
%!error <it is a 4 x 6 double> sphere_rotate (ones (4, 6), 1, 2, 3)
%!error <it is a 0 x 0 double> sphere_rotate ([], 1, 2, 3)
%!error <it is a 2 x 2 x 1 x 2 double> sphere_rotate (ones (2, 2, 1, 2), 1, 2, 3)
%!error <beta must be a finite real scalar; it is a 1 x 2 double> sphere_rotate (ones (4), 1, [2 3], 3)
%!error <gamma must be a finite real scalar; it is a 1 x 1 complex double> sphere_rotate (ones (4), 1, 2, 3i)
%!error <alpha must be a finite real scalar; it is a 1 x 1 char> sphere_rotate (ones (4), 'a', 2, 3)
%!error <alpha must be a finite real scalar; it is NaN> sphere_rotate (ones (4), NaN, 2, 3)
%!error <argument 5 must be an option name .'threads'.; it is a 1 x 1 double> sphere_rotate (ones (4), 1, 2, 3, 4, 5)
%!error <unknown option 'thread' .argument 5.; the options are 'threads'> sphere_rotate (ones (4), 1, 2, 3, 'thread', 2)
%!error <option 'threads' .argument 5. needs a value after it> sphere_rotate (ones (4), 1, 2, 3, 'threads')
%!error <option 'threads' is given twice .arguments 5 and 7.> sphere_rotate (ones (4), 1, 2, 3, 'threads', 2, 'THREADS', 2)
%!error <option 'threads' must be a positive integer at most 1024; it is 0> sphere_rotate (ones (4), 1, 2, 3, 'threads', 0)
%!error <option 'threads' must be a positive integer at most 1024; it is 1.5> sphere_rotate (ones (4), 1, 2, 3, 'threads', 1.5)
%!error <option 'threads' must be a positive integer at most 1024; it is a 1 x 2 double> sphere_rotate (ones (4), 1, 2, 3, 'threads', [1 2])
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
