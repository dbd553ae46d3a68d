## bench_grids (REPS)
## ylm_analysis and ylm_synthesis as a user calls them, one thread, on the
## grids of bench/grid_transforms beside the 2B x 2B grid of the same B, the
## two alternating (median of REPS calls each, real maps).  Prints
##   octave grids job=.. B=.. direction=.. grid_ms=.. square_ms=.. ratio=..
function bench_grids (reps)
  jobs = {"clenshaw_curtis_721x1440", "clenshaw_curtis", 721, 1440, 361, 0;
          "fejer1_180x360_phi0", "fejer1", 180, 360, 90, pi / 360;
          "gauss_1024x2048", "gauss", 1024, 2048, 1024, 0};
  rand ("state", 7);
  for j = 1:rows (jobs)
    [name, rule, nlat, nlon, B, p0] = jobs{j, :};
    F = rand (nlat, nlon);
    S = rand (2 * B);
    ## The first calls make the kept constants and plans.
    C = ylm_analysis (F, "grid", rule, "phi0", p0, "bandwidth", B, "threads", 1);
    Cs = ylm_analysis (S, "threads", 1);
    ylm_synthesis (C, "grid", rule, "size", [nlat nlon], "phi0", p0, "real", true, "threads", 1);
    ylm_synthesis (Cs, "real", true, "threads", 1);
    t = zeros (reps, 4);
    for r = 1:reps
      tic; ylm_analysis (F, "grid", rule, "phi0", p0, "bandwidth", B, "threads", 1); t(r, 1) = toc;
      tic; ylm_analysis (S, "threads", 1); t(r, 2) = toc;
      tic; ylm_synthesis (C, "grid", rule, "size", [nlat nlon], "phi0", p0, "real", true, "threads", 1); t(r, 3) = toc;
      tic; ylm_synthesis (Cs, "real", true, "threads", 1); t(r, 4) = toc;
    endfor
    m = median (t, 1);
    printf ("octave grids job=%s B=%d direction=analysis grid_ms=%.3f square_ms=%.3f ratio=%.2f\n", ...
            name, B, 1e3 * m(1), 1e3 * m(2), m(1) / m(2));
    printf ("octave grids job=%s B=%d direction=synthesis grid_ms=%.3f square_ms=%.3f ratio=%.2f\n", ...
            name, B, 1e3 * m(3), 1e3 * m(4), m(3) / m(4));
  endfor
endfunction
