% demo_spin (outdir)
% Spin-weighted transforms at work: the gradient of a scalar map as the
% spin-1 synthesis of sqrt(l(l+1)) times its coefficients, checked against
% the derivatives of the map along its rings, and a polarisation field Q, U
% made of E and B coefficients and taken back to them.  Prints what it
% finds; the map and its gradient's two components go to
% outdir/spin_gradient.png.
function demo_spin (outdir)
  printf ('Spin-weighted transforms: ylm_analysis and ylm_synthesis with ''spin''\n');

  % A smooth real map: random coefficients of a real function, falling
  % off with the degree.
  B = 64;
  randn ('seed', 7);
  [R, K] = ndgrid (1:B);
  [l, m] = ylm_degree_order (R, K, B);
  C = ylm_analysis (ylm_synthesis (complex (randn (B), randn (B)) ./ (1 + l).^2.5, 'real', true));
  F = real (ylm_synthesis (C));
  [theta, phi] = ylm_grid (B);
  theta = theta .* ones (size (phi));

  % Its gradient: edth f = -(df/dtheta + (i/sin(theta)) df/dphi).
  G = ylm_synthesis (sqrt (l .* (l + 1)) .* C, 'spin', 1);
  south = -real (G);    % df/dtheta
  east = -imag (G);     % df/dphi / sin(theta)
  % Against the derivative along each ring by its own Fourier series
  % (exact for a map of degrees below B).
  k = [0:B-1, 0, -(B-1):-1];
  d = real (ifft (1i * k .* fft (F, [], 2), [], 2));
  printf ('  B = %d: the gradient''s eastward component against the rings'' own derivatives:\n', B);
  printf ('    largest difference %.1e of its largest value %.2f\n', ...
          max (abs (east(:) - d(:) ./ sin (theta(:)))), max (abs (east(:))));

  % Polarisation: E and B coefficients of degrees 2 and up, Q + iU of spin 2
  % (healpy's definitions of E and B), and back.
  E = ylm_analysis (ylm_synthesis (complex (randn (B), randn (B)) ./ (1 + l).^2, 'real', true)) .* (l >= 2);
  Bm = ylm_analysis (ylm_synthesis (complex (randn (B), randn (B)) ./ (1 + l).^2, 'real', true)) .* (l >= 2);
  tic;
  P = ylm_synthesis (-(E + 1i*Bm), 'spin', 2);
  t_syn = toc;
  Q = real (P);  U = imag (P);
  tic;
  a2 = ylm_analysis (Q + 1i*U, 'spin', 2);
  t_ana = toc;
  % The spin -2 coefficients of the real field follow from the spin 2 ones.
  am2 = zeros (B);
  for ll = 2:B-1
    for mm = -ll:ll
      [r, c] = ylm_index (ll, mm, B);
      [r2, c2] = ylm_index (ll, -mm, B);
      am2(r, c) = (-1)^mm * conj (a2(r2, c2));
    end
  end
  E2 = -(a2 + am2) / 2;
  B2 = 1i * (a2 - am2) / 2;
  printf ('  Q, U from E, B (one spin-2 synthesis, %.3f s) and back (one spin-2 analysis, %.3f s):\n', t_syn, t_ana);
  printf ('    largest error of E %.1e, of B %.1e\n', max (abs (E2(:) - E(:))), max (abs (B2(:) - Bm(:))));

  fig = figure ('visible', 'off', 'position', [0 0 1500 400]);
  subplot (1, 3, 1);
  show (F, 'the map f', 'f');
  subplot (1, 3, 2);
  show (south, 'df/dtheta (southward)', 'per radian');
  subplot (1, 3, 3);
  show (east, 'df/dphi / sin(theta) (eastward)', 'per radian');
  file = fullfile (outdir, 'spin_gradient.png');
  print (fig, file, '-dpng', '-r80');
  close (fig);
  printf ('Picture of the gradient: %s\n', file);
end

function show (M, label, units)
  % Signed maps: diverging colours about zero, each with its colour bar.
  c = max (abs (M(:)));
  sphere_plot (M, 'projection', 'mollweide', 'parent', gca (), 'colormap', 'diverging', ...
               'clim', [-c c], 'colorbar', true, 'label', units, 'title', label);
end
