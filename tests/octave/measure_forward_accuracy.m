## measure_forward_accuracy ([Bs], [trials])
## Worst coefficient error of ylmforward for random band-limited functions.
##
## For each bandwidth B (default [16 64 256]) and each of TRIALS random
## coefficient matrices (default 3; real and imaginary parts uniform in
## [-1, 1], every f(l,m) with l < B), the samples are summed directly from
## Octave's legendre (ylmforward_reference, no FFT, no cosine series) and
## transformed; the worst |ylmforward(F) - f| over all coefficients and trials
## is printed.  Beside it, "reference floor" is the worst error of a direct
## quadrature of the same samples with the same legendre values in Octave:
## a gauge of how accurate the reference itself is.  About two minutes in
## all, most of it legendre at B = 256.
##
## Run from the repository root after building:
##   octave-cli --no-gui --norc --path build/mex --path tests/octave \
##              --eval "measure_forward_accuracy"
function measure_forward_accuracy (Bs = [16 64 256], trials = 3)
  printf ("%6s %8s %22s %18s %10s\n", "B", "trials", "worst |error|", "reference floor", "seconds");
  for B = Bs
    worst = 0;
    floor_err = 0;
    tic;
    Pn = {};
    for trial = 1:trials
      rand ("seed", 1000 * B + trial);
      C = (2 * rand (B) - 1) + 1i * (2 * rand (B) - 1);
      if (isempty (Pn))
        [F, Pn] = ylmforward_reference (C);     # legendre once per B
      else
        F = ylmforward_reference (C, Pn);
      endif
      D = ylmforward (F);
      worst = max (worst, max (abs (D(:) - C(:))));
      Q = direct_quadrature (F, Pn);
      floor_err = max (floor_err, max (abs (Q(:) - C(:))));
    endfor
    printf ("%6d %8d %22.3e %18.3e %10.1f\n", B, trials, worst, floor_err, toc);
  endfor
endfunction

## The coefficient matrix by the quadrature as written, with the exact
## weights of the grid: f(l,m) = sum over t, j of w_t (2 pi / 2B) F(t,j)
## conj (Y_l^m(theta_t, phi_j)), in the packed layout.
function C = direct_quadrature (F, Pn)
  B = rows (F) / 2;
  t = (0:2*B-1)';
  k = 0:B-1;
  theta = (2*t + 1) * pi / (4*B);
  w = (2/B) * sin (theta) .* (sin ((2*t + 1) * (2*k + 1) * pi / (4*B)) * (1 ./ (2*k' + 1)));
  phi = 2 * pi * (0:2*B-1) / (2*B);
  H = F * exp (-1i * phi' * (-(B-1):B-1)) * (2*pi / (2*B)) / sqrt (2*pi);   # column m + B
  s = zeros (1, B*B);
  pos = zeros (1, B*B);
  n = 0;
  for m = [0:B-1, -(B-1):-1]
    u = abs (m);
    sgn = 1;
    if (m < 0)
      sgn = (-1)^u;
    endif
    for l = u:B-1
      n += 1;
      s(n) = sgn * sum (w .* Pn{l+1}(u+1, :).' .* H(:, m + B));
    endfor
  endfor
  C = reshape (s, B, B).';
endfunction
