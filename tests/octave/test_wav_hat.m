## Mexican hat wavelet: protocol, special values and the closed form.

%!test
%! p = wav_hat ([]);
%! assert (iscell (p));
%! assert (size (p), [1 0]);

%!assert (wav_hat (0, 0, 1, 0, 0, 1, 1, 0), 2 / sqrt (2*pi), 1e-15)
%!assert (wav_hat (0, 0, 1, 0, 0, 1, 0.5, 0), 4 / sqrt (2*pi), 1e-15)

%!error <There are not enough parameters> wav_hat (1, 2)
%!error <There are not enough parameters> wav_hat ()
%!error <There are not enough parameters> wav_hat (1)
%!error <There are not enough parameters> wav_hat (0, 0, 1, 0, 0, 1, 1)
%!error <There are not enough parameters> wav_hat (0, 0, 1, 0, 0, 1, 1, 0, 0)
%!error <'X', 'Y' and 'Z' must have the same size!> wav_hat (zeros (2, 3), zeros (3, 2), zeros (2, 3), 0, 0, 1, 1, 0)
%!error <'X', 'Y' and 'Z' must have the same size!> wav_hat (zeros (2, 3), zeros (2, 3), zeros (1, 3), 0, 0, 1, 1, 0)
%!error <must be full double arrays> wav_hat (single (1), 0, 0, 0, 0, 1, 1, 0)
%!error <must be full double arrays> wav_hat (0, int32 (0), 1, 0, 0, 1, 1, 0)
%!error <must be full double arrays> wav_hat (0, 0, true, 0, 0, 1, 1, 0)
%!error <must be full double arrays> wav_hat ("a", 0, 1, 0, 0, 1, 1, 0)
%!error <must be full double arrays> wav_hat ({1}, {0}, {1}, 0, 0, 1, 1, 0)
%!error <must be full double arrays> wav_hat (sparse ([1 0]), [0 0], [0 1], 0, 0, 1, 1, 0)

## The closed form on the unit sphere, for points at known angles from a
## centre that is not a coordinate axis.
%!test
%! c = [1 2 -2] / 3;                       # unit centre
%! e1 = null (c)'(1, :);  e1 = e1 / norm (e1);
%! theta = linspace (0, pi - 0.1, 37);
%! P = cos (theta') * c + sin (theta') * e1;
%! for a = [0.3 1 2.5]
%!   t = tan (theta / 2);
%!   expected = (1 + t.^2) .* (2 - 4 * t.^2 / a^2) .* exp (-2 * t.^2 / a^2) / (a * sqrt (2*pi));
%!   W = wav_hat (P(:,1)', P(:,2)', P(:,3)', 3*c(1), 3*c(2), 3*c(3), a, 0.7);
%!   assert (W, expected, 1e-12 * max (abs (expected)));
%! endfor

## Shape, the zero crossing, the antipode and independence of gamma.
%!test
%! X = reshape (linspace (-1, 1, 12), 3, 4);  Y = 0.5 * X;  Z = sqrt (max (0, 1 - X.^2 - Y.^2));
%! W1 = wav_hat (X, Y, Z, 0, 0, 1, 0.8, 0);
%! W2 = wav_hat (X, Y, Z, 0, 0, 5, 0.8, 2.1);
%! assert (size (W1), [3 4]);
%! assert (isreal (W1));
%! assert (W1, W2, 1e-15);
%! a = 0.8;  theta = 2 * atan (a / sqrt (2));   # 4 tan^2(theta/2) = 2 a^2
%! assert (wav_hat (sin (theta), 0, cos (theta), 0, 0, 1, a, 0), 0, 1e-15);
%! assert (wav_hat (0, 0, -1, 0, 0, 1, 1, 0), 0);
%! assert (size (wav_hat (zeros (0, 3), zeros (0, 3), zeros (0, 3), 0, 0, 1, 1, 0)), [0 3]);
