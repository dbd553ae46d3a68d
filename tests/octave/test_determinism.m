## Determinism and isolation in Octave: each call of every module gives the
## same bits on every repetition and in any order of calls across modules,
## also after failed calls; and no call changes the arguments it was given
## (Octave shares an array's data between variables, so a module that wrote
## into its argument would change the caller's variables).

## Everything a caller can observe of a value, bit for bit.
%!function b = bits (x)
%!  if (iscell (x))
%!    b = cellfun (@bits, x, "uniformoutput", false);
%!    b = [class(x), sprintf("%d,", size (x)), b{:}];
%!    return;
%!  endif
%!  b = [class(x), sprintf("%d,", size (x)), sprintf("%d", iscomplex (x))];
%!  if (ischar (x))
%!    b = [b, x(:)'];
%!  else
%!    b = [b, sprintf("%016x", typecast (real (double (x(:))), "uint64")), ...
%!         sprintf("%016x", typecast (imag (double (x(:))), "uint64"))];
%!  endif
%!endfunction

## A copy of x with its own data, made without arithmetic (which could
## change the sign of a zero or the payload of a NaN).
%!function y = own_copy (x)
%!  y = x;
%!  if (! isempty (y))
%!    y(1) = y(1);
%!  endif
%!endfunction

%!shared calls, args
%! rand ("twister", 42);
%! n = 30;
%! theta = pi * ((0:n-1)' + 0.5) / n;
%! phi = 2.399963229728653 * (0:n-1)';
%! X = reshape (sin (theta) .* cos (phi), 6, 5);
%! Y = reshape (sin (theta) .* sin (phi), 6, 5);
%! Z = reshape (cos (theta), 6, 5);
%! X(1) = NaN;
%! Z(2) = -0;
%! c = [0.3, -0.5, 0.8];
%! coeffs_real = rand (4) - 0.5;
%! coeffs_complex = complex (rand (7) - 0.5, rand (7) - 0.5);
%! grid_real = rand (8) - 0.5;
%! grid_complex = complex (rand (14) - 0.5, rand (14) - 0.5);
%! args = {X, Y, Z, c(1), c(2), c(3), 0.7, 0.4, coeffs_real, coeffs_complex, grid_real, grid_complex};
%! p = args(1:8);
%! calls = {
%!   "wav_hat",          @() wav_hat (p{:});
%!   "wav_normal",       @() wav_normal (p{:}, 1);
%!   "wav_normal_uu",    @() wav_normal_uu (p{:});
%!   "wav_normal_uv",    @() wav_normal_uv (p{:});
%!   "wav_gaussdiff",    @() wav_gaussdiff (p{:}, 1.25, 0);
%!   "wav_modgauss",     @() wav_modgauss (p{:}, 6);
%!   "wav_stretchedhat", @() wav_stretchedhat (p{:}, 0.99, 2);
%!   "wav_modgauss list", @() wav_modgauss ([]);
%!   "ylminverse real",  @() ylminverse (args{9});
%!   "ylminverse complex", @() ylminverse (args{10});
%!   "ylmforward real",  @() ylmforward (args{11});
%!   "ylmforward complex", @() ylmforward (args{12});
%! };

%!test
%! for i = 1:rows (calls)
%!   first = bits (calls{i, 2} ());
%!   for k = 1:3
%!     assert (strcmp (bits (calls{i, 2} ()), first), [calls{i, 1} ": a repetition differs"]);
%!   endfor
%! endfor

%!test
%! before = cellfun (@own_copy, args, "uniformoutput", false);
%! reference = cell (rows (calls), 1);
%! for i = 1:rows (calls)
%!   reference{i} = bits (calls{i, 2} ());
%! endfor
%! ## Failed calls of every kind in between, and calls of other sizes.
%! failing = {@() ylminverse(ones(3, 4)), @() ylmforward(ones(3)), ...
%!            @() ylmforward(int32(ones(4))), @() wav_hat(1, 2), ...
%!            @() wav_normal(1, 1, 1, 0, 0, 1, [], 0, 0), @() ylminverse(sparse(ones(4)))};
%! others = {@() ylminverse(ones(21)), @() ylmforward(ones(30)), @() wav_hat(1, 0, 0, 0, 0, 1, 3, 0)};
%! rand ("twister", 7);
%! for round = 1:4
%!   order = randperm (rows (calls));
%!   if (round == 4)
%!     order = rows (calls):-1:1;
%!   endif
%!   for i = order
%!     try
%!       evalc ("failing{randi(numel (failing))} ();");
%!     catch
%!     end_try_catch
%!     others{randi(numel (others))} ();
%!     assert (strcmp (bits (calls{i, 2} ()), reference{i}),
%!             sprintf ("%s differs in round %d", calls{i, 1}, round));
%!   endfor
%! endfor
%! for k = 1:numel (args)
%!   assert (strcmp (bits (args{k}), bits (before{k})), sprintf ("argument %d was changed", k));
%! endfor
