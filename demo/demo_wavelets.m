## demo_wavelets (OUTDIR)
## Evaluates the wavelets on the sphere, prints a few values with their
## meaning and draws the wavelet as seen from far out along its centre
## direction into OUTDIR/wavelets.png.
function demo_wavelets (outdir)
  centre = [1 1 1];                        # any length: the modules normalise it
  a = 0.4;                                 # scale
  c = centre / norm (centre);

  printf ("Mexican hat wavelet, scale a = %g, centred on (1,1,1)/sqrt(3):\n", a);
  printf ("  at the centre:            %.6f  (2/(a*sqrt(2*pi)) = %.6f)\n",
          wav_hat (c(1), c(2), c(3), centre(1), centre(2), centre(3), a, 0), 2 / (a * sqrt (2*pi)));
  theta0 = 2 * atan (a / sqrt (2));
  p = cos (theta0) * c + sin (theta0) * [1 -1 0] / sqrt (2);
  printf ("  at %.1f degrees from it:   %.1e  (the hat's zero crossing)\n",
          theta0 * 180 / pi, wav_hat (p(1), p(2), p(3), centre(1), centre(2), centre(3), a, 0));
  printf ("  at the antipode:          %g\n",
          wav_hat (-c(1), -c(2), -c(3), centre(1), centre(2), centre(3), a, 0));

  [X, Y, Z, u, v] = facing_hemisphere (c, 301);
  W = wav_hat (X, Y, Z, centre(1), centre(2), centre(3), a, 0);
  printf ("  on the hemisphere facing the centre: min %.4f, max %.4f\n", min (W(:)), max (W(:)));

  fig = figure ("visible", "off");
  imagesc (u, v, W);
  axis image; axis off; colorbar;
  title (sprintf ("wav_hat, a = %g", a), "interpreter", "none");
  file = fullfile (outdir, "wavelets.png");
  print (fig, file, "-dpng", "-r100");
  close (fig);
  printf ("Picture of the wavelet on the sphere: %s\n", file);
endfunction

## Points of the unit sphere seen from far out along the unit vector c, on an
## n x n image grid (u, v) of the disk; outside the disk they are NaN.
function [X, Y, Z, u, v] = facing_hemisphere (c, n)
  e1 = cross (c, [0 0 1]);
  if (norm (e1) < 1e-12)
    e1 = [1 0 0];
  endif
  e1 = e1 / norm (e1);
  e2 = cross (c, e1);
  u = linspace (-1, 1, n);
  v = linspace (1, -1, n);
  [U, V] = meshgrid (u, v);
  H = sqrt (1 - U.^2 - V.^2);
  H(imag (H) != 0 | U.^2 + V.^2 > 1) = NaN;
  H = real (H);
  X = U * e1(1) + V * e2(1) + H * c(1);
  Y = U * e1(2) + V * e2(2) + H * c(2);
  Z = U * e1(3) + V * e2(3) + H * c(3);
endfunction
