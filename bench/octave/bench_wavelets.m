## bench_wavelets (N, REPS)
## Points per second of each wavelet module on N points (default 10^6),
## beside the same wavelet written as vectorised Octave code, the fastest
## form a user would write by hand: whole-array operations, each per-call
## constant computed once, no loops.  Before timing, the two must agree to
## 1e-12 relative to the largest magnitude of the values.  Each is timed REPS
## times (default 7), median taken.  Prints one line per wavelet:
##   wavelet NAME points=.. module_pps=.. octave_pps=.. ratio=.. maxrelerr=..
function bench_wavelets (N, reps)
  if (nargin < 1)
    N = 1e6;
  endif
  if (nargin < 2)
    reps = 7;
  endif
  ## Random points of the unit sphere, as a 1000 x 1000 (for 10^6) matrix.
  rand ("state", 1);
  randn ("state", 1);
  side = round (sqrt (N));
  X = randn (side, N / side);
  Y = randn (side, N / side);
  Z = randn (side, N / side);
  n = sqrt (X.^2 + Y.^2 + Z.^2);
  X ./= n;  Y ./= n;  Z ./= n;
  clear n;
  c = [0.3, -0.5, 0.8];     # centre direction, not of unit length
  a = 0.7;                  # scale
  g = 0.4;                  # rotation angle

  cases = {
    "wav_hat",          {},           @vec_hat;
    "wav_normal",       {1},          @vec_normal;
    "wav_normal_uu",    {},           @vec_normal_uu;
    "wav_normal_uv",    {},           @vec_normal_uv;
    "wav_gaussdiff",    {1.25, 0},    @vec_gaussdiff;
    "wav_modgauss",     {6},          @vec_modgauss;
    "wav_stretchedhat", {0.99, 2},    @vec_stretchedhat;
  };
  for k = 1:rows (cases)
    name = cases{k, 1};
    extra = cases{k, 2};
    vec = cases{k, 3};
    if (exist (name) != 3)
      printf ("wavelet %s not-built\n", name);
      continue;
    endif
    module = str2func (name);
    args = {X, Y, Z, c(1), c(2), c(3), a, g, extra{:}};
    w_mod = module (args{:});
    w_vec = vec (args{:});
    err = max (abs (w_mod(:) - w_vec(:))) / max (abs (w_mod(:)));
    t_mod = zeros (reps, 1);
    t_vec = zeros (reps, 1);
    for r = 1:reps
      t0 = tic (); w_mod = module (args{:}); t_mod(r) = toc (t0);
      t0 = tic (); w_vec = vec (args{:}); t_vec(r) = toc (t0);
    endfor
    pps_mod = N / median (t_mod);
    pps_vec = N / median (t_vec);
    printf ("wavelet %s points=%d module_pps=%.4e octave_pps=%.4e ratio=%.2f maxrelerr=%.2e%s\n",
            name, N, pps_mod, pps_vec, pps_mod / pps_vec, err,
            ifelse_str (err <= 1e-12, "", " DISAGREE"));
  endfor
endfunction

function s = ifelse_str (cond, a, b)
  if (cond)
    s = a;
  else
    s = b;
  endif
endfunction

## Squared distance from the normalised centre, held short of 4 at the antipode.
function A = chord_sq (X, Y, Z, x0, y0, z0)
  n0 = sqrt (x0^2 + y0^2 + z0^2);
  A = (X - x0 / n0).^2 + (Y - y0 / n0).^2 + (Z - z0 / n0).^2;
  A(A >= 4) = 3.9999999999;
endfunction

## Frame coordinates u, v (centre at the pole, turned by -g), the clamped
## squared distance from the pole and the azimuth's cosine and sine.
function [A, ca, sa] = frame_sq (X, Y, Z, x0, y0, z0, g)
  n0 = sqrt (x0^2 + y0^2 + z0^2);
  cx = x0 / n0;  cy = y0 / n0;  cz = z0 / n0;
  th = atan2 (sqrt (cx^2 + cy^2), cz);
  ph = atan2 (cy, cx);
  ct = cos (th); st = sin (th); cp = cos (ph); sp = sin (ph); cg = cos (g); sg = sin (g);
  x1 = X * cp + Y * sp;
  y1 = Y * cp - X * sp;
  x2 = ct * x1 - st * Z;
  w = x1 * st + Z * ct;
  u = x2 * cg + y1 * sg;
  v = y1 * cg - x2 * sg;
  q = u.^2 + v.^2;
  A = (w - 1).^2 + q;
  A(A >= 4) = 3.9999999999;
  d = sqrt (q) + 1e-13;
  ca = u ./ d;
  sa = v ./ d;
endfunction

function W = vec_hat (X, Y, Z, x0, y0, z0, a, g)
  A = chord_sq (X, Y, Z, x0, y0, z0);
  r2 = 4 * A ./ (4 - A);
  W = (2 - r2 / a^2) .* (r2 * 0.25 + 1) .* exp (-r2 / (2 * a^2)) / (a * sqrt (2 * pi));
endfunction

function W = vec_normal (X, Y, Z, x0, y0, z0, a, g, isl1)
  A = chord_sq (X, Y, Z, x0, y0, z0);
  lam = (2 * a) ./ (A * ((1 - a^2) / 2) + 2 * a^2);
  if (isl1 == 1)
    lam = lam.^2;
  endif
  W = exp (-(A ./ (4 - A)) / a^2) .* lam;
endfunction

function W = vec_gaussdiff (X, Y, Z, x0, y0, z0, a, g, alpha, isl1)
  A = chord_sq (X, Y, Z, x0, y0, z0);
  t = A ./ (4 - A);
  b2 = (a * alpha)^2;
  lam1 = (2 * a) ./ (A * ((1 - a^2) / 2) + 2 * a^2);
  lam2 = (2 * a) ./ (A * ((1 - b2) / 2) + 2 * b2);
  if (isl1 == 0)
    W = exp (-t / a^2) .* lam1 - exp (-t / b2) .* lam2;
  else
    W = exp (-t / a^2) .* lam1.^2 - alpha^2 * exp (-t / b2) .* lam2.^2;
  endif
endfunction

function W = vec_normal_uu (X, Y, Z, x0, y0, z0, a, g)
  [A, ca] = frame_sq (X, Y, Z, x0, y0, z0, g);
  t = A ./ (4 - A);          # r^2 / 4
  rho2 = (4 / a^2) * t;      # (r / a)^2
  W = (1 - rho2 .* ca.^2) .* (t + 1) .* exp (-0.5 * rho2) * (sqrt (4 / (3 * pi)) / a);
endfunction

function W = vec_normal_uv (X, Y, Z, x0, y0, z0, a, g)
  [A, ca, sa] = frame_sq (X, Y, Z, x0, y0, z0, g);
  t = A ./ (4 - A);
  rho2 = (4 / a^2) * t;
  W = -(rho2 .* ca .* sa) .* (t + 1) .* exp (-0.5 * rho2) * (sqrt (4 / (3 * pi)) / a);
endfunction

function W = vec_modgauss (X, Y, Z, x0, y0, z0, a, g, k0)
  [A, ca] = frame_sq (X, Y, Z, x0, y0, z0, g);
  t = A ./ (4 - A);
  lam = (2 * a) ./ (A * ((1 - a^2) / 2) + 2 * a^2);
  W = ((t / a^2 + 1) .* lam .* exp (-0.5 * t / a^2) / 2) .* exp (1i * (k0 / a) * sqrt (t) .* ca);
endfunction

function W = vec_stretchedhat (X, Y, Z, x0, y0, z0, a, g, e, s)
  [A, ca, sa] = frame_sq (X, Y, Z, x0, y0, z0, g);
  kappa = sqrt (sqrt (1 - e^2));
  s1 = s / (kappa + 1);
  s2 = s - s1;
  N = 2 / sqrt (sqrt (s2) * sqrt (s1) * pi * (2 * s1 * s2 + 3 * s1^2 + 3 * s2^2));
  r2 = 4 * A ./ (4 - A);
  C = ca.^2;
  S = sa.^2;
  W = (s - (s2 / s1 * C + s1 / s2 * S) .* (r2 / a^2)) .* (r2 * 0.25 + 1) ...
      .* exp (-(C / s1 + S / s2) .* (r2 / (2 * a^2))) * (N / a);
endfunction
