## measure_round_trip ()
## measure_round_trip (BANDWIDTHS, TRIALS)
## Prints, per bandwidth, the worst error of the two round trips over TRIALS
## random cases (default 3):
##   coeffs:  max |ylmforward (ylminverse (C)) - C|, C = complex (randn, randn);
##   samples: max |ylminverse (ylmforward (F)) - F| / max |F|, F the samples of
##            random coefficients summed directly from Octave's legendre
##            (up to B = 64; above, F = ylminverse (C)).
## Run from the repository with the modules on the path, e.g.
##   octave-cli --path build/mex --path tests/octave --eval measure_round_trip
function measure_round_trip (bandwidths, trials)
  if (nargin < 1)
    bandwidths = [1:12 31 64 256];
  endif
  if (nargin < 2)
    trials = 3;
  endif
  printf ("%5s  %12s  %12s\n", "B", "coeffs", "samples");
  for B = bandwidths
    worst_coeffs = 0;
    worst_samples = 0;
    for trial = 1:trials
      randn ("seed", 1000 * B + trial);
      C = complex (randn (B), randn (B));
      worst_coeffs = max (worst_coeffs, max (abs (ylmforward (ylminverse (C))(:) - C(:))));
      D = complex (randn (B), randn (B));
      if (B <= 64)
        F = band_limited_samples (D);
      else
        F = ylminverse (D);
      endif
      R = ylminverse (ylmforward (F));
      worst_samples = max (worst_samples, max (abs (R(:) - F(:))) / max (abs (F(:))));
    endfor
    printf ("%5d  %12.3e  %12.3e\n", B, worst_coeffs, worst_samples);
  endfor
endfunction
