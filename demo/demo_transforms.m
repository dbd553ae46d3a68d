## demo_transforms (OUTDIR)
## A band-limited function built from a few spherical harmonics: its samples
## from ylminverse, its coefficients recovered with ylmforward, the round-trip
## error, and a picture of the function on the sphere and of its coefficient
## magnitudes by degree in OUTDIR/transforms.png, the function drawn by
## sphere_plot on the sphere and as a Mollweide map.
function demo_transforms (outdir)
  B = 32;
  ## A real function: f(l,-m) = (-1)^m conj (f(l,m)).
  terms = [0   0   1.0
           3   0   0.8
           5   2   0.5 - 0.4i
           12  7   0.3i
           31  16  0.2];
  C = coefficient_matrix (terms, B);

  F = ylminverse (C);
  K = ylmforward (F);
  err = max (abs (K(:) - C(:)));
  printf ("Spherical harmonic transforms, bandwidth B = %d (%d x %d samples):\n", B, 2*B, 2*B);
  printf ("  function: %s,\n", strjoin (arrayfun (@(k) sprintf ("(%s) Y_%d^%d", num2str (terms(k, 3)),
                                                  real (terms(k, 1)), real (terms(k, 2))),
                                         1:rows (terms), "uniformoutput", false), " + "));
  printf ("            plus the terms of negative order that make it real\n");
  printf ("  largest imaginary part of the samples: %.1e (a real function)\n", max (abs (imag (F(:)))));
  printf ("  round trip ylmforward (ylminverse (C)): max |error| = %.1e\n", err);
  printf ("  (rounding only: the grid's quadrature is exact for every degree below B)\n");

  ## Degree of every cell of the packed coefficient matrix.
  [row, col] = ndgrid (1:B);
  degree = ylm_degree_order (row, col, B);

  fig = figure ("visible", "off", "position", [0 0 1500 450]);
  ## The same coefficients in the packed matrix of a larger bandwidth give the
  ## same function on a finer grid, smooth enough to draw.
  fine = real (ylminverse (coefficient_matrix (terms, 128)));
  subplot (1, 3, 1);
  sphere_plot (fine, "centre", [cosd(35)*cosd(40), cosd(35)*sind(40), sind(35)]);
  title ("the function on the sphere");
  subplot (1, 3, 2);
  sphere_plot (fine, "projection", "mollweide");
  title ("the same, Mollweide projection");

  subplot (1, 3, 3);
  ## Coefficients that come back exactly zero are drawn at the bottom line.
  floor_value = 1e-17;
  semilogy (degree(:), max (abs (K(:)), floor_value), "o", "markersize", 3);
  xlim ([-1 B]);
  ylim ([floor_value 10]);
  set (gca, "ytick", 10.^(-16:4:0));
  xlabel ("degree l");
  ylabel ("|f(l,m)| recovered by ylmforward");
  title (sprintf ("coefficient magnitudes by degree: %d degrees, rounding elsewhere",
                  numel (unique (real (terms(:, 1))))));
  grid on;

  file = fullfile (outdir, "transforms.png");
  print (fig, file, "-dpng", "-r90");
  close (fig);
  printf ("Picture of the function and its coefficients: %s\n", file);
endfunction

## The B x B packed coefficient matrix of the real function with the terms
## [l, m, f(l,m)] (m >= 0): f(l,-m) = (-1)^m conj (f(l,m)).
function C = coefficient_matrix (terms, B)
  C = zeros (B);
  for k = 1:rows (terms)
    l = real (terms(k, 1));  m = real (terms(k, 2));  f = terms(k, 3);
    C = set_coefficient (C, l, m, f);
    if (m > 0)
      C = set_coefficient (C, l, -m, (-1)^m * conj (f));
    endif
  endfor
endfunction

## Puts f at the cell of coefficient (l, m).
function C = set_coefficient (C, l, m, f)
  [r, c] = ylm_index (l, m, rows (C));
  C(r, c) = f;
endfunction
