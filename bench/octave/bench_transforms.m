## bench_transforms (B, REPS)
## Times ylmforward and ylminverse as a user calls them: tic/toc around each
## call, on random complex data of bandwidth B, REPS times each (the two
## alternate).  With REPS omitted or 0, the count is chosen from a first
## timed call so that each transform takes about 3 s, with at least 3 and at
## most 51 repetitions.  Prints one line per transform:
##   ours forward B=.. reps=.. median=.. min=.. max=..   (seconds)
function bench_transforms (B, reps)
  if (nargin < 2)
    reps = 0;
  endif
  randn ("state", B);
  side = 2 * B;
  grid = randn (side) + 1i * randn (side);
  coeffs = randn (B) + 1i * randn (B);

  ## The first calls load the modules and settle the caches; they are not
  ## counted, but give the time of one call for the repetition count.
  c = ylmforward (grid);
  g = ylminverse (coeffs);
  t0 = tic (); c = ylmforward (grid); one_f = toc (t0);
  t0 = tic (); g = ylminverse (coeffs); one_i = toc (t0);
  if (reps <= 0)
    reps = min (51, max (3, ceil (3 / max (one_f, one_i))));
    reps += 1 - mod (reps, 2);   # odd, so the median is one of the timings
  endif

  tf = zeros (reps, 1);
  ti = zeros (reps, 1);
  for r = 1:reps
    t0 = tic (); c = ylmforward (grid); tf(r) = toc (t0);
    t0 = tic (); g = ylminverse (coeffs); ti(r) = toc (t0);
  endfor
  report ("forward", B, tf);
  report ("inverse", B, ti);
endfunction

function report (name, B, t)
  printf ("ours %s B=%d reps=%d median=%.6e min=%.6e max=%.6e\n", name, B, numel (t),
          median (t), min (t), max (t));
endfunction
