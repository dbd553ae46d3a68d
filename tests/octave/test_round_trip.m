## The two transforms undo each other on band-limited functions.

%!function C = random_coefficients (B, seed)
%!  randn ("seed", seed);
%!  C = complex (randn (B), randn (B));
%!endfunction

## Coefficients -> samples -> coefficients, at every small bandwidth.
%!test
%! for B = [1:12 31]
%!   C = random_coefficients (B, B);
%!   E = ylmforward (ylminverse (C));
%!   assert (size (E), [B B]);
%!   assert (E, C, 1e-13 * max (abs (C(:))));
%! endfor

## A real coefficient matrix comes back with zero imaginary parts.
%!test
%! randn ("seed", 5);
%! C = randn (7);
%! E = ylmforward (ylminverse (C));
%! assert (real (E), C, 1e-13);
%! assert (imag (E), zeros (7), 1e-13);

## Samples of a band-limited function, summed directly from its harmonics,
## come back from samples -> coefficients -> samples, and the coefficients
## in between are the ones it was built from.
%!test
%! for B = [1 2 3 4 7 10]
%!   C = random_coefficients (B, 100 + B);
%!   F = band_limited_samples (C);
%!   K = ylmforward (F);
%!   assert (K, C, 1e-13 * max (abs (C(:))));
%!   assert (ylminverse (K), F, 1e-13 * max (abs (F(:))));
%! endfor

## A function built from a few harmonics only.
%!test
%! B = 16;
%! C = zeros (B);
%! C(1, 1) = 1;                 # Y_0^0
%! C(2, 3) = 0.5 - 0.25i;       # (l, m) = (3, 1): sequence position 18
%! C(16, 16) = 2;               # (15, -1): the last position
%! F = band_limited_samples (C);
%! assert (ylminverse (ylmforward (F)), F, 1e-13);
%! assert (ylmforward (F), C, 1e-13);
