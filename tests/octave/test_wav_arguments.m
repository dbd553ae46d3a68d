% The arguments of the seven wavelet modules beyond the counts, sizes and
% classes of the points: scalar arguments the host cannot read as a number,
% coordinate arrays of more than two dimensions, and centres whose plain sum
% of squares overflows or underflows.

%!shared modules
%! % name, names of the extra parameters, their values
%! modules = {
%!   'wav_hat',          {},               []
%!   'wav_normal',       {'isl1'},         1
%!   'wav_normal_uu',    {},               []
%!   'wav_normal_uv',    {},               []
%!   'wav_gaussdiff',    {'alpha', 'isl1'}, [1.25 0]
%!   'wav_modgauss',     {'k_0'},          6
%!   'wav_stretchedhat', {'e', 's'},       [0.99 2]
%! };

% The message of the error f raises, or '' when it raises none.
%!function msg = lasterr_of (f)
%!  msg = '';
%!  try
%!    f ();
%!  catch err
%!    msg = err.message;
%!  end
%!endfunction

%!test
%! % Every scalar argument that holds no number is refused by the module
%! % and the argument's name, the first such argument named.
%! bad = {[], zeros(0, 3), int8([]), {}, {1}, struct('a', 1), struct([]), @sin};
%! for m = 1:size (modules, 1)
%!   [name, extra, values] = modules{m, :};
%!   names = [{'x0', 'y0', 'z0', 'a', 'gamma'}, extra];
%!   scalars = num2cell ([0 0 1 0.5 0.2 values]);
%!   for k = 1:numel (names)
%!     for b = 1:numel (bad)
%!       args = scalars;
%!       args{k} = bad{b};
%!       if k < numel (names)
%!         args{k + 1} = {};
%!       end
%!       try
%!         feval (name, 0.6, 0, 0.8, args{:});
%!         error ('%s accepted bad argument %d as %s', name, b, names{k});
%!       catch err
%!         assert (err.message, sprintf ('%s: ''%s'' must be a numeric scalar', name, names{k}));
%!       end
%!     end
%!   end
%!   % The checks of the points come first.
%!   args = scalars;
%!   args{1} = {};
%!   assert (lasterr_of (@() feval (name, zeros (2, 3), zeros (3, 2), zeros (2, 3), args{:})), ...
%!           [name ': ''X'', ''Y'' and ''Z'' must have the same size!']);
%!   assert (lasterr_of (@() feval (name, 0, single (0), 1, args{:})), ...
%!           [name ': ''X'', ''Y'' and ''Z'' must be full double arrays']);
%! end

%!test
%! % Whatever holds a number is read as before: its first element, the real
%! % part, of any numeric, logical or char class.
%! X = [0.6 0 -0.48]; Y = [0 0.6 0.64]; Z = [0.8 0.8 0.6];
%! for m = 1:size (modules, 1)
%!   [name, extra, values] = modules{m, :};
%!   plain = [0 0 1 0.5 0.2 values];
%!   for k = 1:numel (plain)
%!     v = plain(k);
%!     forms = {v+2i, [v 7 8], [v; 9], sparse(v+(v==0)), int8(2), true, 'a', single(v)};
%!     numbers = {v, v, v, v+(v==0), 2, 1, 97, double(single(v))};
%!     for f = 1:numel (forms)
%!       args = num2cell (plain);
%!       args{k} = forms{f};
%!       expected = num2cell (plain);
%!       expected{k} = numbers{f};
%!       assert (feval (name, X, Y, Z, args{:}), feval (name, X, Y, Z, expected{:}));
%!     end
%!   end
%! end

%!test
%! % Arrays of more than two dimensions: the result has the dimensions of X,
%! % and its values are those of the same points as a matrix.
%! [X, Y, Z] = sphere (5);
%! X = reshape (X, 3, 4, 3); Y = reshape (Y, 3, 4, 3); Z = reshape (Z, 3, 4, 3);
%! for m = 1:size (modules, 1)
%!   [name, extra, values] = modules{m, :};
%!   s = num2cell ([0.36 0.48 0.8 0.5 0.2 values]);
%!   W = feval (name, X, Y, Z, s{:});
%!   assert (size (W), [3 4 3]);
%!   assert (W(:), reshape (feval (name, X(:, :), Y(:, :), Z(:, :), s{:}), [], 1));
%!   assert (size (feval (name, zeros (0, 2, 3), zeros (0, 2, 3), zeros (0, 2, 3), s{:})), [0 2 3]);
%!   y_message = '''Y'' must have the same dimensions as ''X''';
%!   z_message = '''Z'' must have the same dimensions as ''X''';
%!   bad = {X, Y(:,:), Z, y_message
%!          X, reshape(Y,3,3,4), Z, y_message
%!          X(:,:), Y, Z(:,:), y_message
%!          X, Y, reshape(Z,3,2,2,3), z_message
%!          X, Y, Z(:,:), z_message};
%!   for b = 1:size (bad, 1)
%!     assert (lasterr_of (@() feval (name, bad{b, 1:3}, s{:})), [name ': ' bad{b, 4}]);
%!   end
%! end

%!test
%! % Centres beyond about 1e154 or below about 1e-154 give the values of
%! % their unit vector: exactly for a power of two times an ordinary centre,
%! % to rounding otherwise.
%! [X, Y, Z] = sphere (8);
%! u = [0.36 0.48 0.8];
%! for m = 1:size (modules, 1)
%!   [name, extra, values] = modules{m, :};
%!   rest = num2cell ([0.5 0.2 values]);
%!   unit = feval (name, X, Y, Z, u(1), u(2), u(3), rest{:});
%!   for f = 2 .^ [600 1023 -600 -1000]
%!     c = u * f;
%!     assert (feval (name, X, Y, Z, c(1), c(2), c(3), rest{:}), unit);
%!   end
%!   for f = [1e155 1e300 1e-155 1e-300]
%!     c = u * f;
%!     assert (feval (name, X, Y, Z, c(1), c(2), c(3), rest{:}), unit, 1e-12);
%!   end
%!   big = realmax * [1 1 1];
%!   assert (feval (name, X, Y, Z, big(1), big(2), big(3), rest{:}), ...
%!           feval (name, X, Y, Z, 1, 1, 1, rest{:}), 1e-12);
%!   assert (feval (name, X, Y, Z, 0, 0, 4.9e-324, rest{:}), feval (name, X, Y, Z, 0, 0, 1, rest{:}));
%!   % A zero centre stays NaN everywhere.
%!   W = feval (name, X, Y, Z, 0, 0, 0, rest{:});
%!   assert (all (isnan (W(:))));
%! end
