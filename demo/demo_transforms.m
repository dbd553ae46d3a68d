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

  ## Degree and order of every cell of the packed coefficient matrix.
  [row, col] = ndgrid (1:B);
  [degree, order] = ylm_degree_order (row, col, B);

  fig = figure ("visible", "off", "position", [0 0 1500 470]);
  ## The same coefficients in the packed matrix of a larger bandwidth give the
  ## same function on a finer grid, smooth enough to draw.  The function is
  ## signed: a diverging colour map, zero in its middle.
  fine = real (ylminverse (coefficient_matrix (terms, 128)));
  ax1 = axes ("position", [0.02 0.1 0.26 0.78]);
  sphere_plot (fine, "parent", ax1, "centre", [cosd(35)*cosd(40), cosd(35)*sind(40), sind(35)],
               "colormap", "diverging", "graticule", 30, "label", "f (dimensionless)",
               "title", "f on the sphere, seen from latitude 35, longitude 40");
  ax2 = axes ("position", [0.30 0.1 0.33 0.78]);
  sphere_plot (fine, "parent", ax2, "projection", "mollweide", "colormap", "diverging",
               "graticule", 30, "label", "f (dimensionless)",
               "title", "the same, Mollweide projection (graticule every 30 degrees)");

  ## The recovered coefficients by degree, coloured by |m| (a magnitude: a
  ## sequential colour map).  Those below the floor (rounding, or exactly
  ## zero) are drawn as open triangles on a dashed line at the floor, well
  ## above the panel's edge, not piled on it.  The axis is log10 of the
  ## magnitude, labelled in powers of ten (the headless plotting back end
  ## writes no ticks below 1e-15 on a logarithmic axis).
  ax3 = axes ("position", [0.70 0.14 0.23 0.74]);
  floor_exponent = -18;
  magnitude = abs (K(:));
  above = magnitude >= 10^floor_exponent;
  plot (ax3, [-1 B], floor_exponent * [1 1], "--", "color", [0.4 0.4 0.4]);
  hold (ax3, "on");
  scatter (ax3, degree(above), log10 (magnitude(above)), 70, abs (order(above)), "filled");
  plot (ax3, degree(! above), floor_exponent * ones (nnz (! above), 1), "v", "color", [0.3 0.3 0.3],
        "markersize", 5);
  hold (ax3, "off");
  colormap (ax3, viridis (256));
  set (ax3, "clim", [0, B - 1]);
  xlim (ax3, [-1 B]);
  ylim (ax3, [floor_exponent - 1.5, 1]);
  exponents = floor_exponent:3:0;
  set (ax3, "ytick", exponents,
       "yticklabel", arrayfun (@(e) sprintf ("10^{%d}", e), exponents, "uniformoutput", false));
  xlabel (ax3, "degree l");
  ylabel (ax3, "|f(l,m)| recovered by ylmforward");
  title (ax3, sprintf ("coefficients: %d terms and rounding; %d below 10^{%d} (triangles)",
                       rows (terms), nnz (! above), floor_exponent));
  cb = colorbar (ax3);
  ylabel (cb, "order |m|");
  grid (ax3, "on");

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
