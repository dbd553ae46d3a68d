% demo_cwt (outdir)
% The continuous wavelet transform of a measured map: Octave's penny.mat, the
% height map of a coin (128 x 128 samples), laid on the 128 x 128 sample grid
% of bandwidth B = 64 (rows: colatitudes, columns: longitudes).  wav_cwt
% takes it through the Mexican hat at three scales and through the second
% derivative of a Gaussian along the wavelet's first axis at eight
% orientations gamma = 2 pi k / 8 (the wavelet is the same turned by pi, so
% the first four, 0 to 135 degrees, are drawn).  The picture, Mollweide
% maps drawn by sphere_plot with their colour bars, goes to outdir/cwt.png.
function demo_cwt (outdir)
  data = load (fullfile (OCTAVE_HOME (), 'share', 'octave', OCTAVE_VERSION (), 'data', 'penny.mat'));
  F = double (data.P) / 255;
  B = rows (F) / 2;
  scales = [0.3 0.15 0.075];
  printf ('The wavelet transform of a map: penny.mat on the grid of B = %d\n', B);
  for a = scales
    [~, lost] = wav_coefficients ('hat', a, B);
    printf ('  Mexican hat, scale %5.3f: %.1e of its norm beyond degree %d\n', a, lost, B - 1);
  end
  % The smaller scales reach beyond the grid's degrees; wav_cwt says so, and
  % W is then the transform with the wavelet's band-limited part.
  state = warning ('off', 'wav_cwt:inexact');
  tic;
  W = wav_cwt (F, 'hat', scales);
  t_hat = toc;
  tic;
  V = wav_cwt (F, 'normal_uu', 0.15, 'orientations', 8);
  t_uu = toc;
  warning (state);
  printf ('  wav_cwt, Mexican hat, 3 scales: %s in %.2f s\n', mat2str (size (W)), t_hat);
  printf ('  wav_cwt, Gaussian second derivative, 8 orientations: %s in %.2f s\n', mat2str (size (V)), t_uu);

  % The map is a height (a magnitude: a sequential colour map), the
  % transforms are signed (a diverging one, zero in its middle).  Two rows
  % of four Mollweide maps, each with its colour bar.
  fig = figure ('visible', 'off', 'position', [0 0 1600 470]);
  panel (fig, 1, F, 'viridis', 'the map: penny.mat', 'height (0 to 1)');
  for s = 1:numel (scales)
    panel (fig, 1 + s, W(:, :, 1, s), 'diverging', sprintf ('Mexican hat, a = %.3f', scales(s)), ...
           'W (height units)');
  end
  for g = 1:4
    panel (fig, 4 + g, V(:, :, g), 'diverging', ...
           sprintf ('normal_uu, a = 0.15, gamma = %d deg', 45 * (g - 1)), 'W (height units)');
  end
  file = fullfile (outdir, 'cwt.png');
  print (fig, file, '-dpng', '-r80');
  close (fig);
  printf ('Picture of the transforms: %s\n', file);
end

% Panel K of the 2 x 4 figure: the map M as a Mollweide map of the whole
% sphere, centred on longitude 180 degrees, where the coin's middle column
% lies, with a colour bar labelled UNITS.  A signed map's colour limits are
% +-v for the 95th percentile v of |M|: the few larger values, where the
% coin's edge meets the poles, take the end colours and leave the coin's
% features their contrast.
function panel (fig, k, M, cmap, label, units)
  column = mod (k - 1, 4);
  row = floor ((k - 1) / 4);
  ax = axes ('parent', fig, 'position', [0.005 + 0.25 * column, 0.52 - 0.48 * row, 0.215, 0.4]);
  if strcmp (cmap, 'diverging')
    v = sort (abs (M(:)));
    limits = {'clim', v(ceil (0.95 * numel (v))) * [-1 1]};
  else
    limits = {};
  end
  sphere_plot (M, 'projection', 'mollweide', 'centre', [-1 0 0], 'parent', ax, ...
               'colormap', cmap, 'label', units, limits{:});
  title (ax, label, 'interpreter', 'none');
end
