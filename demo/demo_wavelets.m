## demo_wavelets (OUTDIR)
## Evaluates the seven wavelets on the sphere, prints a few values of each
## with their meaning, and draws every wavelet as seen from far out along its
## centre direction (sphere_plot), a panel each, into OUTDIR/wavelets.png.
function demo_wavelets (outdir)
  centre = [1 1 1];                        # any length: the modules normalise it
  c = centre / norm (centre);
  C = num2cell (centre);
  gamma = pi / 6;                          # rotation of the directional wavelets
  z = {0, 0, 1};                           # the north pole, for the quoted values

  printf ("Wavelets centred on (1,1,1)/sqrt(3); values at the centre against their closed forms.\n");

  a = 0.4;
  printf ("\nwav_hat (Mexican hat), a = %g:\n", a);
  show ("at the centre", wav_hat (c(1), c(2), c(3), C{:}, a, 0), 2 / (a * sqrt (2*pi)),
        "2/(a sqrt(2 pi))");
  theta0 = 2 * atan (a / sqrt (2));
  p = cos (theta0) * c + sin (theta0) * [1 -1 0] / sqrt (2);
  printf ("  at %.1f degrees from it:    %+.1e  (the hat's zero crossing, 4 tan^2(theta/2) = 2 a^2)\n",
          theta0 * 180 / pi, wav_hat (p(1), p(2), p(3), C{:}, a, 0));
  printf ("  at the antipode:            %+g  (finite: the Gaussian factor underflows there)\n",
          wav_hat (-c(1), -c(2), -c(3), C{:}, a, 0));

  printf ("\nwav_normal (Gaussian), a = %g:\n", a);
  show ("at the centre, isl1 = 0", wav_normal (c(1), c(2), c(3), C{:}, a, 0, 0), 1 / a, "1/a");
  show ("at the centre, isl1 = 1", wav_normal (c(1), c(2), c(3), C{:}, a, 0, 1), 1 / a^2, "1/a^2");
  printf ("  (the plain dilation factor keeps the L2 norm under dilation, its square the integral)\n");
  printf ("  integral over the sphere with isl1 = 1 at a = 0.4 and at a = 1: %.6f and %.6f\n",
          over_sphere (@(t) wav_normal (sin (t), 0*t, cos (t), z{:}, 0.4, 0, 1)),
          over_sphere (@(t) wav_normal (sin (t), 0*t, cos (t), z{:}, 1, 0, 1)));

  a_d = 0.3;
  n2 = sqrt (4 / (3*pi));
  printf ("\nwav_normal_uu and wav_normal_uv (second derivatives of a Gaussian), a = %g, gamma = pi/6:\n", a_d);
  show ("uu at the centre", wav_normal_uu (c(1), c(2), c(3), C{:}, a_d, gamma), n2 / a_d,
        "sqrt(4/(3 pi))/a");
  f = first_axis (c, gamma);
  theta1 = 2 * atan (a_d / 2);             # rho = 2 tan(theta/2)/a = 1
  p = cos (theta1) * c + sin (theta1) * f;
  printf ("  uu on its first axis at rho = 1: %+.1e  (where it changes sign)\n",
          wav_normal_uu (p(1), p(2), p(3), C{:}, a_d, gamma));
  printf ("  uv at the same point:            %+.1e  (zero on both axes)\n",
          wav_normal_uv (p(1), p(2), p(3), C{:}, a_d, gamma));

  alpha = 1.25;
  printf ("\nwav_gaussdiff (difference of Gaussians), a = %g, alpha = %g, isl1 = 1:\n", a_d, alpha);
  show ("at the centre", wav_gaussdiff (c(1), c(2), c(3), C{:}, a_d, 0, alpha, 1),
        (1 - 1/alpha^2) / a_d^2, "(1 - 1/alpha^2)/a^2");
  printf ("  integral over the sphere:   %+.1e  (zero: both Gaussians have the same integral)\n",
          over_sphere (@(t) wav_gaussdiff (sin (t), 0*t, cos (t), z{:}, a_d, 0, alpha, 1)));

  k0 = 6;
  printf ("\nwav_modgauss (Morlet, complex), k_0 = %g:\n", k0);
  show ("at the centre, a = 0.3", wav_modgauss (c(1), c(2), c(3), C{:}, a_d, gamma, k0),
        1 / (2 * a_d), "1/(2a)");
  W = wav_modgauss ([1 0], [0 1], [0 0], z{:}, 1, 0, k0);
  printf ("  centre (0,0,1), a = 1, gamma = 0: at (1,0,0) %.3f%+.3fi, at (0,1,0) %.3f\n",
          real (W(1)), imag (W(1)), real (W(2)));
  printf ("  (exp(-1/2) exp(6i) on the wave's axis, exp(-1/2) across it)\n");

  printf ("\nwav_stretchedhat (elongated Mexican hat), e = 0.99, s = 2:\n");
  [~, ~, N] = stretched_variances (0.99, 2);
  show ("at the centre, a = 0.3", wav_stretchedhat (c(1), c(2), c(3), C{:}, a_d, gamma, 0.99, 2),
        2 * N / a_d, "s N/a");
  W = wav_stretchedhat ([1 0 0], [0 1 0], [0 0 -1], z{:}, 1, 0, 0.99, 2);
  printf ("  centre (0,0,1), a = 1, gamma = 0: at (1,0,0) %+.3f (along the long axis), at (0,1,0) %+.3f (across it)\n",
          W(1), W(2));
  printf ("  at the antipode (0,0,-1):   %+g  (its value along the long axis there)\n", W(3));

  draw (outdir, centre, c, gamma);
endfunction

function show (what, value, expected, formula)
  printf ("  %-27s %.6f  (%s = %.6f)\n", [what ":"], real (value), formula, expected);
endfunction

## The integral over the unit sphere of an isotropic function of the
## colatitude, given as a handle of theta.
function I = over_sphere (g)
  I = 2 * pi * quadgk (@(t) g (t) .* sin (t), 0, pi, "AbsTol", 1e-13, "RelTol", 1e-12);
endfunction

function [s1, s2, N] = stretched_variances (e, s)
  kappa = (1 - e^2)^(1/4);
  s1 = s / (1 + kappa);
  s2 = s - s1;
  N = 2 / sqrt (pi * sqrt (s1 * s2) * (2*s1*s2 + 3*s1^2 + 3*s2^2));
endfunction

## The directional wavelets' first axis at the unit centre c: the meridian
## direction away from the north pole, turned by gamma towards the east.
function f = first_axis (c, gamma)
  theta0 = acos (c(3));
  phi0 = atan2 (c(2), c(1));
  e_theta = [cos(theta0)*cos(phi0), cos(theta0)*sin(phi0), -sin(theta0)];
  e_phi = [-sin(phi0), cos(phi0), 0];
  f = cos (gamma) * e_theta + sin (gamma) * e_phi;
endfunction

function draw (outdir, centre, c, gamma)
  ## The wavelets on the grid of B = 128, drawn by sphere_plot on the
  ## hemisphere facing their centre: signed maps, in a diverging colour map
  ## whose middle is zero.
  [theta, phi] = ylm_grid (128);
  X = sin (theta) * cos (phi);
  Y = sin (theta) * sin (phi);
  Z = cos (theta) * ones (size (phi));
  C = num2cell (centre);
  g = sprintf ("gamma=pi/%d", round (pi / gamma));
  panels = {
    wav_hat(X, Y, Z, C{:}, 0.4, 0),                         "wav_hat", "a=0.4", false
    wav_normal(X, Y, Z, C{:}, 0.4, 0, 1),                   "wav_normal", "a=0.4, isl1=1", false
    wav_gaussdiff(X, Y, Z, C{:}, 0.3, 0, 1.25, 1),          "wav_gaussdiff", "a=0.3, alpha=1.25, isl1=1", false
    wav_normal_uu(X, Y, Z, C{:}, 0.3, gamma),               "wav_normal_uu", ["a=0.3, " g], true
    wav_normal_uv(X, Y, Z, C{:}, 0.3, gamma),               "wav_normal_uv", ["a=0.3, " g], true
    real(wav_modgauss(X, Y, Z, C{:}, 0.3, gamma, 6)),       "real(wav_modgauss)", ["a=0.3, " g ", k_0=6"], true
    wav_stretchedhat(X, Y, Z, C{:}, 0.3, gamma, 0.99, 2),   "wav_stretchedhat", ["a=0.3, " g ", e=0.99, s=2"], true
  };
  ## Where the directional wavelets' first axis points, in the picture:
  ## sphere_plot draws east at the centre to the right, north up.
  east = cross ([0 0 1], c);
  east = east / norm (east);
  north = cross (c, east);
  f = first_axis (c, gamma);
  arrow = 0.75 * [dot(f, east), dot(f, north)] / norm ([dot(f, east), dot(f, north)]);

  fig = figure ("visible", "off", "position", [0 0 1600 760]);
  for k = 1:rows (panels)
    [W, name, params, directional] = panels{k, :};
    column = mod (k - 1, 4);
    row = floor ((k - 1) / 4);
    ax = axes ("position", [0.01 + 0.25 * column, 0.54 - 0.49 * row, 0.2, 0.38]);
    sphere_plot (W, "parent", ax, "centre", centre, "colormap", "diverging",
                 "graticule", 30, "label", "wavelet value");
    hold (ax, "on");
    if (directional)
      plot (ax, [0 arrow(1)], [0 arrow(2)], "k-", "linewidth", 1.5);
      plot (ax, [0 -arrow(1)], [0 -arrow(2)], "k--", "linewidth", 1);
    endif
    ## One line per text: the headless plotting back end takes no line breaks.
    text (ax, 0, -1.08, params, "horizontalalignment", "center", "verticalalignment", "top",
          "interpreter", "none", "fontsize", 10);
    hold (ax, "off");
    title (ax, name, "interpreter", "none", "fontsize", 11);
  endfor
  axes ("position", [0.77 0.05 0.2 0.38]);
  axis off;
  notes = {"Each disk: the hemisphere facing the", ...
           "centre (1,1,1)/sqrt(3), seen from outside,", ...
           "north up, a graticule every 30 degrees.", ...
           "Black line: the first axis of a", ...
           "directional wavelet, turned by", ...
           "gamma = pi/6 about the centre.", ...
           "Colours: symmetric about 0."};
  for k = 1:numel (notes)
    text (0, 1 - 0.12 * k, notes{k}, "interpreter", "none", "fontsize", 10);
  endfor
  file = fullfile (outdir, "wavelets.png");
  print (fig, file, "-dpng", "-r100");
  close (fig);
  printf ("\nPicture of the seven wavelets on the sphere: %s\n", file);
endfunction

