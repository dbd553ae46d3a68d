## bench_gateways (B, T, REPS)
## ylm_analysis and ylm_synthesis as a user calls them, on T threads, for a
## real and a complex map of bandwidth B on the 2B x 2B grid (median of REPS
## calls each, after one call that makes the kept constants and plans).
## Beside the engine's own time of the same jobs (fast_transforms time) it
## shows what the host's side of a call costs: the conversions of the
## arguments and the results, and the first touch of a fresh result.  Then
## what the host alone charges for a result of each job's size
## (bench_host_return: the call's time less the module's own).
## Prints
##   octave gateway B=.. threads=.. kind=real|complex dir=analysis|synthesis ms=..
##   octave host B=.. threads=.. kind=real|complex dir=analysis|synthesis ms=..
function bench_gateways (B, T, reps)
  rand ("state", 11);
  maps = {"real", rand(2 * B) - 0.5;
          "complex", complex(rand (2 * B) - 0.5, rand (2 * B) - 0.5)};
  for k = 1:rows (maps)
    [kind, F] = maps{k, :};
    real_map = strcmp (kind, "real");
    C = ylm_analysis (F, "threads", T);
    ylm_synthesis (C, "real", real_map, "threads", T);
    t = zeros (reps, 2);
    for r = 1:reps
      tic; C = ylm_analysis (F, "threads", T); t(r, 1) = toc;
      tic; G = ylm_synthesis (C, "real", real_map, "threads", T); t(r, 2) = toc;
      clear G;
    endfor
    m = median (t, 1);
    printf ("octave gateway B=%d threads=%d kind=%s dir=analysis ms=%.3f\n", B, T, kind, 1e3 * m(1));
    printf ("octave gateway B=%d threads=%d kind=%s dir=synthesis ms=%.3f\n", B, T, kind, 1e3 * m(2));
    ## The results' sizes: B x B complex coefficients, the 2B x 2B map.
    sizes = [B, 1; 2 * B, ! real_map];
    dirs = {"analysis", "synthesis"};
    for d = 1:2
      n = sizes(d, 1);
      A = bench_host_return (n, n, sizes(d, 2) == 1);
      clear A;
      h = zeros (reps, 1);
      for r = 1:reps
        tic; [A, inside] = bench_host_return (n, n, sizes(d, 2) == 1); h(r) = toc - inside;
        clear A;
      endfor
      printf ("octave host B=%d threads=%d kind=%s dir=%s ms=%.3f\n", B, T, kind, dirs{d}, 1e3 * median (h));
    endfor
  endfor
endfunction
