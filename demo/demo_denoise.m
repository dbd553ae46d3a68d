% demo_denoise (outdir)
% Denoising a real map with the wavelet transform and its inverse.  Earth's
% land mask (data/land_mask_1deg.txt, the 1 degree cell-centred grid that
% demo_land_mask reads) is analysed on its own grid and its part below
% degree B = 64 laid on the 128 x 128 sample grid: the clean map.  Gaussian
% noise of standard deviation 0.5 (half the land-ocean contrast) is added to
% every sample.  The noisy map is analysed by wav_cwt with the Mexican hat at
% half-octave scales from 1 down to 1/64 (wav_frame shows they see every
% degree); at each scale the coefficients below three times the noise's own
% level there (the spread of the transform of a map of pure noise of the
% same deviation) are set to zero, and wav_icwt gives back the map whose
% transform is nearest to the thresholded one.  The errors before and after,
% as root mean squares over the sphere, are printed, beside that of the
% noisy map's own part below degree B (what band-limiting alone removes);
% the clean, noisy and denoised maps are drawn with sphere_plot, each with
% its colour bar, into outdir/denoise.png.
function demo_denoise (outdir)
  here = fileparts (mfilename ('fullpath'));
  L = read_mask (fullfile (here, 'data', 'land_mask_1deg.txt'));
  B = 64;
  sigma = 0.5;
  printf ('Denoising a real map: the land mask below degree %d, noise of deviation %.2f\n', B, sigma);
  C = ylm_resize (ylm_analysis (L, 'phi0', pi/360), B);
  clean = ylm_synthesis (C, 'real', true);         % 2B x 2B, the grid of wav_cwt

  rand ('seed', 1);
  randn ('seed', 1);
  noisy = clean + sigma * randn (size (clean));

  a = 2 .^ -(0:0.5:6);
  [A, lo, hi] = wav_frame ('hat', a, B);
  printf ('  %d Mexican hat scales from %g to %g: A_l from %.3g to %.3g over degrees 0 .. %d\n', ...
          numel (a), a(1), a(end), lo, hi, B - 1);

  state = warning ('off', 'sphaera:wav_cwt:inexact');
  tic;
  W = wav_cwt (noisy, 'hat', a);
  % The noise's level at each scale, from the transform of pure noise.
  level = squeeze (std (reshape (wav_cwt (sigma * randn (size (clean)), 'hat', a), [], numel (a))));
  t_cwt = toc;
  warning (state);
  for s = 1:numel (a)
    w = W(:, :, 1, s);
    t = 3 * level(s);
    W(:, :, 1, s) = w .* (abs (w) > t);
  end
  tic;
  [denoised, missing] = wav_icwt (W, 'hat', a);
  t_icwt = toc;
  if (! isempty (missing))
    printf ('  degrees the scales do not see, given as zero: %s\n', mat2str (missing));
  end
  projected = ylm_synthesis (ylm_analysis (noisy), 'real', true);

  % Root mean square over the sphere: the grid's quadrature of |F|^2,
  % divided by 4 pi.
  [~, ~, weights] = ylm_grid (B);
  rms = @(F) sqrt (sum (weights .* sum (F .^ 2, 2)) * (pi / B) / (4 * pi));
  printf ('  wav_cwt (map and noise) %.2f s, wav_icwt %.2f s\n', t_cwt, t_icwt);
  printf ('  rms error: noisy %.4f, its part below degree %d %.4f, denoised %.4f (clean map rms %.4f)\n', ...
          rms (noisy - clean), B, rms (projected - clean), rms (denoised - clean), rms (clean));

  fig = figure ('visible', 'off', 'position', [0 0 1500 400]);
  colormap (viridis (256));
  limits = [-0.3 1.3];
  maps = {clean, sprintf('The land mask below degree %d', B); ...
          noisy, sprintf('With noise of deviation %.2f', sigma); ...
          denoised, 'Denoised by thresholded wavelets'};
  for k = 1:3
    subplot (1, 3, k);
    sphere_plot (maps{k, 1}, 'projection', 'mollweide', 'clim', limits, 'colorbar', true, ...
                 'label', 'land (1), ocean (0)', 'title', maps{k, 2});
  end
  print (fig, fullfile (outdir, 'denoise.png'), '-dpng', '-r80');
  close (fig);
  printf ('  picture: %s\n', fullfile (outdir, 'denoise.png'));
end
