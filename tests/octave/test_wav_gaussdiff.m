## The difference-of-Gaussians wavelet: the closed forms, its own "isl1" rule
## (anything but 0 squares), the combinations of wav_normal it is made of,
## and special values.

%!function W = gaussian (theta, b, power)
%!  lambda = 2 * b ./ ((b^2 - 1) * cos (theta) + b^2 + 1);
%!  W = exp (-tan (theta / 2).^2 / b^2) .* lambda.^power;
%!endfunction

%!test
%! theta = linspace (0, pi - 0.05, 41);
%! [X, Y, Z] = deal (sin (theta), 0.6 * cos (theta), 0.8 * cos (theta));   # theta from c
%! for a = [0.3 1 2.5]
%!   for alpha = [1.25 -1.25 3]
%!     b = abs (alpha) * a;
%!     plain = gaussian (theta, a, 1) - gaussian (theta, b, 1) / abs (alpha);
%!     squared = gaussian (theta, a, 2) - gaussian (theta, b, 2);
%!     for isl1 = [0 -0 1 2 0.5 NaN]
%!       W = wav_gaussdiff (X, Y, Z, 0, 3, 4, a, 1.1, alpha, isl1);
%!       if (isl1 == 0)
%!         assert (W, plain, 1e-12 * (1/a + 1/a^2));
%!       else
%!         assert (W, squared, 1e-12 * (1/a + 1/a^2));
%!       endif
%!     endfor
%!   endfor
%! endfor

## On the sphere and off it: the Gaussian at scale a minus the Gaussian at
## scale alpha*a, weighted by 1/alpha in the plain form.
%!test
%! X = [0.3 -0.7 0.05 1.4 0];  Y = [-0.5 0.1 0.9 0.2 0];  Z = [0.81 0.2 -0.3 0.6 0.3];
%! for a = [0.4 1 1.7]
%!   for alpha = [1.25 2]
%!     n = @(s, isl1) wav_normal (X, Y, Z, 0.2, -1, 0.4, s, 0, isl1);
%!     assert (wav_gaussdiff (X, Y, Z, 0.2, -1, 0.4, a, 0, alpha, 0), n (a, 0) - n (alpha*a, 0) / alpha, 1e-14);
%!     assert (wav_gaussdiff (X, Y, Z, 0.2, -1, 0.4, a, 0, alpha, 1), n (a, 1) - n (alpha*a, 1), 1e-14);
%!   endfor
%!   assert (wav_gaussdiff (X, Y, Z, 0.2, -1, 0.4, a, 0, 1, 0), zeros (size (X)));
%! endfor

%!assert (wav_gaussdiff (0, 0, 1, 0, 0, 1, 1, 0, 1.25, 0), 0.36, 1e-15)
%!assert (wav_gaussdiff (0, 0, 1, 0, 0, 1, 1, 0, 1.25, 1), 0.36, 1e-15)
%!assert (wav_gaussdiff (0, 0, 1, 0, 0, 1, 0.5, 0, 1.25, 0), 0.72, 1e-15)
%!assert (wav_gaussdiff (0, 0, 1, 0, 0, 1, 0.5, 0, 1.25, 1), 1.44, 1e-14)
%!assert (wav_gaussdiff (0, 0, -1, 0, 0, 1, 1, 0, 1.25, 1), 0)

## The squared form integrates to zero over the sphere, the plain form not.
%!test
%! for a = [0.3 0.8]
%!   for isl1 = [0 1]
%!     f = @(t) wav_gaussdiff (sin (t), zeros (size (t)), cos (t), 0, 0, 1, a, 0, 1.25, isl1) .* sin (t);
%!     integral_over_sphere(isl1 + 1) = 2 * pi * quadgk (f, 0, pi, "AbsTol", 1e-13, "RelTol", 1e-12);
%!   endfor
%!   assert (integral_over_sphere(2), 0, 1e-12);
%!   assert (abs (integral_over_sphere(1)) > 0.05);
%! endfor
