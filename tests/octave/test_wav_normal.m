## The Gaussian wavelet: the closed form on the unit sphere, the "isl1" rule
## (only exactly 1 squares the dilation factor) and special values.

%!function [X, Y, Z, theta] = meridian (c, n)
%!  ## Points at angles 0 .. pi - 0.05 from the unit centre c.
%!  e = null (c)'(1, :);
%!  theta = linspace (0, pi - 0.05, n);
%!  P = cos (theta') * c + sin (theta') * e;
%!  X = P(:, 1)';  Y = P(:, 2)';  Z = P(:, 3)';
%!endfunction

%!function W = gaussian (theta, b, power)
%!  lambda = 2 * b ./ ((b^2 - 1) * cos (theta) + b^2 + 1);
%!  W = exp (-tan (theta / 2).^2 / b^2) .* lambda.^power;
%!endfunction

%!test
%! c = [2 -1 2] / 3;
%! [X, Y, Z, theta] = meridian (c, 41);
%! ## isl1 and the power of the dilation factor it selects
%! rules = [0 1; 1 2; 2 1; 0.5 1; -1 1; 1+eps 1; NaN 1];
%! for a = [0.3 1 2.5]
%!   for k = 1:rows (rules)
%!     W = wav_normal (X, Y, Z, 3*c(1), 3*c(2), 3*c(3), a, 0.4, rules(k, 1));
%!     assert (W, gaussian (theta, a, rules(k, 2)), 1e-12 * max (1/a, 1/a^2));
%!   endfor
%! endfor

%!assert (wav_normal (0, 0, 1, 0, 0, 1, 0.5, 0, 0), 2, 1e-15)
%!assert (wav_normal (0, 0, 1, 0, 0, 1, 0.5, 0, 1), 4, 1e-15)
%!assert (wav_normal (0, 0, 1, 0, 0, 1, 0.5, 0, 2), 2, 1e-15)
%!assert (wav_normal (0, 0, -1, 0, 0, 1, 0.5, 0, 1), 0)

## For a = 1 the dilation factor is 1: isl1 makes no difference; gamma and
## the length of the centre never do.
%!test
%! X = [0.3 -0.7 0.05 1.4];  Y = [-0.5 0.1 0.9 0.2];  Z = [0.81 0.2 -0.3 0.6];
%! assert (wav_normal (X, Y, Z, 0, 0.6, 0.8, 1, 0, 1), wav_normal (X, Y, Z, 0, 0.6, 0.8, 1, 0, 0), 1e-15);
%! W = wav_normal (X, Y, Z, 0, 0.6, 0.8, 0.7, 0, 1);
%! assert (wav_normal (X, Y, Z, 0, 3, 4, 0.7, 2.5, 1), W, 1e-15);

## Dilation keeps the integral over the sphere with isl1 = 1 and the
## quadratic norm with isl1 = 0.
%!test
%! over_sphere = @(g) 2 * pi * quadgk (@(t) g (t) .* sin (t), 0, pi, "AbsTol", 1e-13, "RelTol", 1e-12);
%! W = @(t, a, isl1) wav_normal (sin (t), zeros (size (t)), cos (t), 0, 0, 1, a, 0, isl1);
%! integral_at_1 = over_sphere (@(t) W (t, 1, 1));
%! norm_sq_at_1 = over_sphere (@(t) W (t, 1, 0).^2);
%! for a = [0.3 0.6 2]
%!   assert (over_sphere (@(t) W (t, a, 1)), integral_at_1, 1e-10);
%!   assert (over_sphere (@(t) W (t, a, 0).^2), norm_sq_at_1, 1e-10);
%! endfor
