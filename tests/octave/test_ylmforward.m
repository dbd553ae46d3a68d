## ylmforward against Octave's own legendre: single harmonics, messages,
## storage of results and arguments.

## Octave's legendre (l, x, "norm") leaves out the factor (-1)^m of Pn_l^m:
## Pn_1^1(cos theta) = -(sqrt(3)/2) sin theta, Pn_2^1 = -sqrt(15)/2 sin cos.
%!test
%! theta = linspace (0.1, 3, 7);
%! P1 = legendre (1, cos (theta), "norm");
%! assert (P1(2, :), (sqrt (3)/2) * sin (theta), 4e-15);
%! P2 = legendre (2, cos (theta), "norm");
%! assert (P2(2, :), (sqrt (15)/2) * sin (theta) .* cos (theta), 4e-15);
%! assert (P2(3, :), (sqrt (15)/4) * sin (theta).^2, 4e-15);
%! [~, Pn] = ylmforward_reference (zeros (3));
%! th = (2*(0:5) + 1) * pi / 12;
%! assert (Pn{2}(2, :), -(sqrt (3)/2) * sin (th), 4e-15);
%! assert (Pn{3}(2, :), -(sqrt (15)/2) * sin (th) .* cos (th), 4e-15);

## Every harmonic Y_l^m, |m| <= l < B, gives 1 in the cell of packed position
## k (row floor(k/B)+1, column mod(k,B)+1) and 0 elsewhere, odd B included.
%!test
%! for B = [1 2 3 4 5 8 11]
%!   worst = 0;
%!   k = 0;
%!   for m = [0:B-1, -(B-1):-1]
%!     for l = abs (m):B-1
%!       E = zeros (B, B);
%!       E(floor (k / B) + 1, mod (k, B) + 1) = 1;   # the expected matrix
%!       F = ylmforward_reference (E);              # the samples of Y_l^m
%!       C = ylmforward (F);
%!       assert (size (C), [B B]);
%!       worst = max (worst, max (abs (C(:) - E(:))));
%!       k += 1;
%!     endfor
%!   endfor
%!   assert (k, B*B);
%!   assert (worst < 1e-14, sprintf ("B = %d: worst error %g", B, worst));
%! endfor

## The packed layout for B = 4, and single harmonics built by hand.
%!test
%! B = 4;
%! theta = ((0:7)' * 2 + 1) * pi / 16;
%! phi = 2 * pi * (0:7) / 8;
%! P = legendre (3, cos (theta'), "norm");
%! Y33 = (-1)^3 * P(4, :).' .* exp (3i * phi) / sqrt (2*pi);   # Y_3^3
%! C = ylmforward ((-1)^3 * conj (Y33));                          # Y_3^-3
%! E = zeros (4);  E(3, 3) = 1;
%! assert (C, E, 1e-14);
%! P = legendre (1, cos (theta'), "norm");
%! Y11 = -P(2, :).' .* exp (1i * phi) / sqrt (2*pi);
%! C = ylmforward (-conj (Y11));                                  # Y_1^-1
%! E = zeros (4);  E(4, 2) = 1;
%! assert (C, E, 1e-14);
%! C = ylmforward (Y11);
%! E = zeros (4);  E(2, 1) = 1;
%! assert (C, E, 1e-14);

%!test
%! C = ylmforward (ones (2));
%! assert (size (C), [1 1]);
%! assert (real (C), sqrt (4*pi), 1e-14);
%! assert (imag (C), 0);

## B = 2: Y_1^0 lands in row 1, column 2; Y_1^1 in row 2, column 1.
%!test
%! theta = ((0:3)' * 2 + 1) * pi / 8;
%! phi = 2 * pi * (0:3) / 4;
%! Y10 = sqrt (3/2) * cos (theta) * ones (1, 4) / sqrt (2*pi);
%! Y11 = -(sqrt (3)/2) * sin (theta) * exp (1i * phi) / sqrt (2*pi);
%! assert (ylmforward (Y10), [0 1; 0 0], 1e-14);
%! assert (ylmforward (Y11), [0 0; 1 0], 1e-14);

## Random band-limited functions.
%!test
%! rand ("seed", 1);
%! for B = [7 16]
%!   Cref = (2 * rand (B) - 1) + 1i * (2 * rand (B) - 1);
%!   C = ylmforward (ylmforward_reference (Cref));
%!   assert (max (abs (C(:) - Cref(:))) < 5e-14);
%! endfor

## A real argument gives exactly the result of the same matrix with an
## all-zero imaginary part; the caller's arguments are unchanged.
%!test
%! for B = [1 3 8]
%!   A = reshape (sin (0.37 * (1:4*B*B)) + 0.01 * (1:4*B*B), 2*B, 2*B);
%!   A0 = A;
%!   Z = complex (A, zeros (2*B));
%!   Z0 = Z;
%!   Cr = ylmforward (A);
%!   Cz = ylmforward (Z);
%!   assert (isequal (real (Cr), real (Cz)));
%!   assert (isequal (imag (Cr), imag (Cz)));
%!   assert (isequal (A, A0));
%!   assert (isequal (Z, Z0));
%!   assert (iscomplex (Z));
%!   W = A + 1i * A';
%!   W0 = W;
%!   ylmforward (W);
%!   assert (isequal (W, W0));
%! endfor

## A real function gives f(l,-m) = (-1)^m conj (f(l,m)).
%!test
%! B = 6;
%! F = real (ylmforward_reference (rand (B) + 1i * rand (B)));
%! C = ylmforward (F);
%! s = reshape (C.', 1, []);
%! for m = 1:B-1
%!   pos = s(m*B - m*(m-1)/2 + (0:B-1-m) + 1);               # l = m .. B-1
%!   neg = s(B*(B+1)/2 + (B-1-m)*(B-m)/2 + (0:B-1-m) + 1);
%!   assert (neg, (-1)^m * conj (pos), 1e-14);
%! endfor

## Called with other than one argument: the usage line alone, no result.
%!test
%! usage = "Usage: sph_harm_coeff = ylmforward(sph_data)\n";
%! assert (evalc ("ylmforward ()"), usage);
%! assert (evalc ("ylmforward (ones (2), ones (2))"), usage);
%! assert (evalc ("ylmforward (1, 2, 3)"), usage);
%! for call = {"x = ylmforward ();", "x = ylmforward (ones (2), ones (2));"}
%!   msg = "";
%!   printed = evalc (["try, " call{1} " catch err, msg = err.message; end"]);
%!   assert (printed, usage);
%!   assert (! isempty (strfind (msg, "undefined")), msg);
%!   assert (! exist ("x", "var"));
%! endfor

## Every argument error, in the order of the checks, after the usage line.
%!function check_error (arg, message)
%!  usage = "Usage: sph_harm_coeff = ylmforward(sph_data)\n";
%!  msg = "";
%!  printed = evalc ("try, ylmforward (arg); catch err, msg = err.message; end");
%!  assert (printed, usage);
%!  assert (msg, ["ylmforward: " message]);
%!endfunction
%!test
%! square = "Error: data must be a square matrix.";
%! even = "Error: rows must be even.";
%! dbl = "Error: input data must be recorded as double (real or complex).";
%! check_error (zeros (4, 6), square);
%! check_error (int32 (zeros (4, 6)), square);
%! check_error ("abcdef", square);
%! check_error (zeros (0, 3), square);
%! check_error (zeros (3, 3), even);
%! check_error (int32 (zeros (3, 3)), even);
%! check_error (5, even);
%! check_error (int32 (zeros (4, 4)), dbl);
%! check_error (repmat ("abcd", 4, 1), dbl);
%! check_error (single (zeros (4)), dbl);
%! check_error (true (2), dbl);
%! check_error (cell (2), dbl);
%! check_error (int8 ([]), dbl);
%! check_error ([], "Error: data must not be empty.");
%! check_error (zeros (0, 0, 3), "Error: data must not be empty.");
%! check_error (sparse (eye (4)), "Error: data must be a full matrix, not sparse.");
%! check_error (sparse (4, 4), "Error: data must be a full matrix, not sparse.");
%! check_error (zeros (4, 2, 2), "Error: data must be a two-dimensional matrix.");

## Non-finite samples propagate.
%!test
%! C = ylmforward (NaN (4));
%! assert (all (isnan (C(:))));

## The host's FFTW thread setting is the same after a call.
%!test
%! n = fftw ("threads");
%! ylmforward (ones (16));
%! assert (fftw ("threads"), n);
