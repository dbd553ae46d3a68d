## The calling protocol of the Gaussian, its derivatives, the difference of
## Gaussians, the Morlet and the elongated hat wavelets, through Octave.

%!shared modules
%! ## name, argument count, parameter list, complex result
%! modules = {
%!   "wav_normal",       9,  {"isl1", 0},              false
%!   "wav_normal_uu",    8,  cell(1, 0),               false
%!   "wav_normal_uv",    8,  cell(1, 0),               false
%!   "wav_gaussdiff",    10, {"alpha", 1.25, "isl1", 0}, false
%!   "wav_modgauss",     9,  {"k_0", 6},               true
%!   "wav_stretchedhat", 10, {"e", 0.99, "s", 2},      false
%! };

%!test
%! for m = 1:rows (modules)
%!   [name, n, params] = modules{m, 1:3};
%!   for query = {[], zeros(0, 3), {}}
%!     p = feval (name, query{1});
%!     assert (iscell (p), name);
%!     assert (size (p), size (params));
%!     assert (p, params);
%!     for j = 2:2:numel (p)
%!       assert (isa (p{j}, "double") && isscalar (p{j}), name);
%!     endfor
%!   endfor
%! endfor

%!test
%! for m = 1:rows (modules)
%!   [name, n] = modules{m, 1:2};
%!   args = num2cell ([0 0 1 0 0 1 1 0 ones(1, n - 8)]);
%!   for wrong = {{}, {1}, {1, 2}, args(1:end-1), [args {0}]}
%!     try
%!       feval (name, wrong{1}{:});
%!       error ("%s accepted %d arguments", name, numel (wrong{1}));
%!     catch err
%!       ## Octave puts the module's name before the message.
%!       assert (endsWith (err.message, "There are not enough parameters"), err.message);
%!     end_try_catch
%!   endfor
%! endfor

%!test
%! ## Rows differ first; then Z against X; then classes that are not full double.
%! for m = 1:rows (modules)
%!   [name, n] = modules{m, 1:2};
%!   scalars = num2cell ([0 0 1 1 0 ones(1, n - 8)]);
%!   bad = {{zeros(2, 3), zeros(3, 2), zeros(2, 3)}, "must have the same size!";
%!          {zeros(2, 3), zeros(2, 3), zeros(1, 3)}, "must have the same size!";
%!          {single(1), 0, 0}, "must be full double arrays";
%!          {0, int32(0), 1}, "must be full double arrays";
%!          {0, 0, true}, "must be full double arrays";
%!          {"a", 0, 1}, "must be full double arrays";
%!          {{1}, {0}, {1}}, "must be full double arrays";
%!          {sparse([1 0]), [0 0], [0 1]}, "must be full double arrays"};
%!   for b = 1:rows (bad)
%!     try
%!       feval (name, bad{b, 1}{:}, scalars{:});
%!       error ("%s accepted case %d", name, b);
%!     catch err
%!       assert (endsWith (err.message, ["'X', 'Y' and 'Z' " bad{b, 2}]), err.message);
%!     end_try_catch
%!   endfor
%! endfor

%!test
%! ## Results have the size of X and the module's complexity; empty gives empty.
%! X = reshape (linspace (-1, 1, 12), 3, 4);  Y = 0.5 * X;  Z = sqrt (1 - X.^2 - Y.^2);
%! for m = 1:rows (modules)
%!   [name, n, params, is_complex] = modules{m, :};
%!   scalars = [{0, 0, 1, 0.7, 0.2} params(2:2:end)];
%!   W = feval (name, X, Y, Z, scalars{:});
%!   assert (size (W), [3 4]);
%!   assert (iscomplex (W) == is_complex, name);
%!   assert (all (isfinite (W(:))), name);
%!   assert (size (feval (name, zeros (0, 3), zeros (0, 3), zeros (0, 3), scalars{:})), [0 3]);
%! endfor
