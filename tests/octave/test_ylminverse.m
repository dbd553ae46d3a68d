## ylminverse from Octave: its messages, and the samples of single harmonics
## computed independently with legendre (l, x, "norm").

%!function text = usage_line ()
%!  text = "Usage: sph_data = ylminverse(sph_harm_coeff)\n";
%!endfunction

%!function text = printed_with_error (arg)
%!  ## What a call prints, followed by its error message, if any.
%!  text = evalc ("try, ylminverse (arg); catch err, disp (err.message); end");
%!endfunction

%!function [r, c] = packed_cell (l, m, B)
%!  ## Walks the runs of orders 0 .. B-1, then -(B-1) .. -1, to the cell
%!  ## that holds (l, m); the matrix read row by row is the sequence.
%!  s = 0;
%!  for order = [0:B-1, -(B-1):-1]
%!    if (order == m)
%!      s += l - abs (order);
%!      break;
%!    endif
%!    s += B - abs (order);
%!  endfor
%!  r = floor (s / B) + 1;
%!  c = mod (s, B) + 1;
%!endfunction

%!function Y = harmonic_on_grid (l, m, B)
%!  ## Y_l^m at colatitude (2t+1)pi/(4B) (rows), longitude 2pi j/(2B) (columns).
%!  theta = ((0:2*B-1)' * 2 + 1) * pi / (4*B);
%!  phi = 2 * pi * (0:2*B-1) / (2*B);
%!  u = abs (m);
%!  P = legendre (l, cos (theta'), "norm");   # no (-1)^m in Octave's "norm"
%!  Pn = (-1)^u * P(u+1, :)';
%!  Y = Pn * exp (1i * u * phi) / sqrt (2*pi);
%!  if (m < 0)
%!    Y = (-1)^u * conj (Y);
%!  endif
%!endfunction

## A wrong argument count prints the usage line alone and returns nothing.
%!test
%! assert (evalc ("ylminverse ()"), usage_line ());
%! assert (evalc ("ylminverse (ones (2), ones (2))"), usage_line ());
%!error <value on right hand side of assignment is undefined> evalc ("x = ylminverse ();");

## Argument errors follow the usage line, checked in this order.
%!test
%! ## No blank before the parentheses: inside braces it would split the element.
%! cases = {
%!   zeros(3, 4),          "Error: coeffs must be a square matrix.";
%!   int32(zeros(3, 4)),   "Error: coeffs must be a square matrix.";
%!   int32(zeros(4)),      "Error: input coeffs must be recorded as double (real or complex).";
%!   repmat("abcd", 4, 1), "Error: input coeffs must be recorded as double (real or complex).";
%!   single(ones(4)),      "Error: input coeffs must be recorded as double (real or complex).";
%!   true(4),              "Error: input coeffs must be recorded as double (real or complex).";
%!   int32([]),            "Error: input coeffs must be recorded as double (real or complex).";
%!   int32(zeros(2,1,2)),  "Error: input coeffs must be recorded as double (real or complex).";
%!   zeros(0, 0),          "Error: coeffs must not be empty.";
%!   sparse(0, 0),         "Error: coeffs must not be empty.";
%!   sparse(eye(4)),       "Error: coeffs must be a full matrix, not sparse.";
%!   zeros(2, 1, 2),       "Error: coeffs must be a two-dimensional matrix."};
%! for k = 1:rows (cases)
%!   text = printed_with_error (cases{k, 1});
%!   assert (strncmp (text, usage_line (), numel (usage_line ())), true, cases{k, 2});
%!   rest = text(numel (usage_line ()) + 1:end);
%!   assert (regexprep (rest, '^ylminverse: ', ''), [cases{k, 2} "\n"]);
%! endfor

## A single coefficient gives its harmonic at the grid, for every degree and
## order of a few bandwidths, odd ones included.  The tables are built on
## nodes whose pi is shortened in the last digits, which costs a relative
## error growing like the degree times the colatitude: a few eps * B^2.
%!test
%! for B = [1 2 3 5 8]
%!   tol = (8 + 2 * B^2) * eps;
%!   for l = 0:B-1
%!     for m = -l:l
%!       C = zeros (B);
%!       [r, c] = packed_cell (l, m, B);
%!       C(r, c) = 1;
%!       F = ylminverse (C);
%!       assert (size (F), [2*B 2*B]);
%!       assert (F, harmonic_on_grid (l, m, B), tol);
%!     endfor
%!   endfor
%! endfor

## The worked cells of B = 4, with the sign (-1)^m written out.
%!test
%! B = 4;
%! theta = ((0:7)' * 2 + 1) * pi / 16;
%! phi = 2 * pi * (0:7) / 8;
%! C = zeros (4);  C(1, 1) = 1;
%! assert (ylminverse (C), ones (8) / sqrt (4*pi), 1e-14);
%! C = zeros (4);  C(1, 2) = 1;        # (1, 0)
%! assert (ylminverse (C), repmat (sqrt (3 / (4*pi)) * cos (theta), 1, 8), 1e-14);
%! C = zeros (4);  C(2, 1) = 1;        # (1, 1)
%! assert (ylminverse (C), -sqrt (3 / (8*pi)) * sin (theta) * exp (1i * phi), 1e-14);
%! C = zeros (4);  C(4, 2) = 1;        # (1, -1), sequence position 13
%! assert (ylminverse (C), sqrt (3 / (8*pi)) * sin (theta) * exp (-1i * phi), 1e-14);

## B = 1: four equal samples f / sqrt(4 pi).
%!test
%! f = 2 - 3i;
%! F = ylminverse (f);
%! assert (size (F), [2 2]);
%! assert (F, repmat (f / sqrt (4*pi), 2, 2), 1e-14);

## An odd bandwidth: a 5 x 5 argument gives a 10 x 10 result, complex.
%!test
%! F = ylminverse (ones (5));
%! assert (size (F), [10 10]);
%! assert (iscomplex (F));

## Coefficients of a real function: f(l,0) real, f(l,-m) = (-1)^m conj f(l,m).
%!test
%! B = 9;
%! rand ("seed", 11);  randn ("seed", 11);
%! C = zeros (B);
%! for l = 0:B-1
%!   [r, c] = packed_cell (l, 0, B);
%!   C(r, c) = randn ();
%!   for m = 1:l
%!     z = randn () + 1i * randn ();
%!     [r, c] = packed_cell (l, m, B);   C(r, c) = z;
%!     [r, c] = packed_cell (l, -m, B);  C(r, c) = (-1)^m * conj (z);
%!   endfor
%! endfor
%! F = ylminverse (C);
%! assert (max (abs (real (F(:)))) > 0.1);
%! assert (max (abs (imag (F(:)))) < 1e-14);

## A real argument gives exactly the result of a zero imaginary part, and the
## caller's argument is left as it was.
%!test
%! randn ("seed", 3);
%! C = randn (6);
%! kept = C;
%! Z = complex (C, zeros (6));
%! assert (iscomplex (Z));
%! F = ylminverse (C);
%! G = ylminverse (Z);
%! assert (isequal (F, G));
%! assert (isequal (C, kept));
%! W = complex (randn (6), randn (6));
%! keptW = W;
%! ylminverse (W);
%! assert (isequal (W, keptW));

## Values are not inspected: a NaN coefficient gives NaN samples.
%!test
%! C = zeros (3);  C(1, 1) = NaN;
%! assert (all (isnan (ylminverse (C)(:))));
