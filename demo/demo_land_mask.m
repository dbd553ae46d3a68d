% demo_land_mask (outdir)
% A real map no one here made: Earth's land (1) and ocean (0) on the common
% 1 degree cell-centred grid, 180 rows from north to south and 360 columns
% eastward, the first column at longitude 0.5 degrees (data/land_mask_1deg.txt,
% made with GMT from the GSHHG shorelines; how, and their licence, are in
% the file's header).  ylm_analysis reads it on its own grid: Fejer's first
% rule in latitude (the rows are the cell centres (t + 1/2) degrees from the
% north pole), 360 longitudes from phi0 = pi/360, at the grid's largest exact
% bandwidth B = 90.  The land fraction from the coefficient f(0,0) is set
% against the direct area-weighted mean of the cells, the power per degree
% and the map with its band-limited part (both on their own grid, by
% sphere_plot) are drawn into outdir/land_mask.png.
function demo_land_mask (outdir)
  here = fileparts (mfilename ('fullpath'));
  L = read_mask (fullfile (here, 'data', 'land_mask_1deg.txt'));
  [nlat, nlon] = size (L);
  printf ('A real map: land and ocean on the %d x %d cell-centred grid (GSHHG via GMT)\n', nlat, nlon);

  tic;
  C = ylm_analysis (L, 'phi0', pi/360);      % fejer1 rows, B = 90
  t = toc;
  B = rows (C);
  printf ('  ylm_analysis (L, ''phi0'', pi/360): B = %d in %.4f s\n', B, t);

  % The land fraction: f(0,0) = integral of L times Y_0^0 = sqrt(1/(4 pi)),
  % so the mean over the sphere is f(0,0) / sqrt(4 pi); the cells' own mean,
  % each weighted by its area (between colatitudes t and t + 1 degrees, the
  % difference of their cosines), is the fraction of the mask itself.
  from_coefficient = real (C(1, 1)) / sqrt (4*pi);
  edges = (0:nlat)' * pi / nlat;
  area = cos (edges(1:end-1)) - cos (edges(2:end));
  direct = sum (area .* mean (L, 2)) / sum (area);
  printf ('  land fraction from f(0,0): %.6f; area-weighted mean of the cells: %.6f\n', ...
          from_coefficient, direct);

  % The same function synthesised back onto the map's own grid and
  % analysed again gives the coefficients back.
  G = ylm_synthesis (C, 'size', [nlat nlon], 'phi0', pi/360, 'real', true);
  D = ylm_analysis (G, 'phi0', pi/360);
  printf ('  round trip on the 180 x 360 grid: max |ylm_analysis (ylm_synthesis (C)) - C| = %.1e\n', ...
          max (abs (D(:) - C(:))));

  P = ylm_power (C);
  fig = figure ('visible', 'off', 'position', [0 0 1500 400]);
  subplot (1, 3, 1);
  semilogy (0:B-1, P, 'b.-');
  xlabel ('degree l');
  ylabel ('power  \Sigma_m |f_{lm}|^2');
  title ('Land mask: power per degree');
  grid on;
  subplot (1, 3, 2);
  % The map itself, on its own grid.
  sphere_plot (L, 'phi0', pi/360, 'projection', 'mollweide', 'colormap', 'viridis', ...
               'colorbar', true, 'label', 'land (1), ocean (0)', 'title', 'Land (1) and ocean (0)');
  subplot (1, 3, 3);
  % Its band-limited part, drawn on the same grid.
  sphere_plot (G, 'phi0', pi/360, 'projection', 'mollweide', 'clim', [-0.2 1.2], 'colormap', 'viridis', ...
               'colorbar', true, 'label', 'land (1), ocean (0)', 'title', sprintf ('The mask below degree %d', B));
  print (fig, fullfile (outdir, 'land_mask.png'), '-dpng', '-r80');
  close (fig);
  printf ('  picture: %s\n', fullfile (outdir, 'land_mask.png'));
end
