## bench_coefficients (B, REPS)
## wav_coefficients for one scale beside one ylm_analysis of the same B, as
## a user calls them, one thread, alternating (median of REPS calls each).
## Every wavelet at its default parameters, at scales from broad to the
## smallest whose lost at B is still below 1e-10.  Prints
##   octave coefficients name=.. a=.. B=.. lost=.. coefficients_s=.. analysis_s=.. ratio=..
function bench_coefficients (B, reps)
  if (nargin < 1)
    B = 1024;
  endif
  if (nargin < 2)
    reps = 3;
  endif
  names = {"hat", "normal", "normal_uu", "normal_uv", "gaussdiff", "modgauss", "stretchedhat"};
  scales = [0.3, 0.03, 10 / B];
  rand ("state", 3);
  F = rand (2 * B);
  ylm_analysis (F, "threads", 1);  # its kept constants and plans
  for k = 1:numel (names)
    for a = scales
      [~, lost] = wav_coefficients (names{k}, a, B, "threads", 1);
      t = zeros (reps, 2);
      for r = 1:reps
        tic; wav_coefficients (names{k}, a, B, "threads", 1); t(r, 1) = toc;
        tic; ylm_analysis (F, "threads", 1); t(r, 2) = toc;
      endfor
      m = median (t, 1);
      printf ("octave coefficients name=%s a=%g B=%d lost=%.1e coefficients_s=%.4f analysis_s=%.4f ratio=%.2f\n",
              names{k}, a, B, lost, m(1), m(2), m(1) / m(2));
    endfor
  endfor
endfunction
