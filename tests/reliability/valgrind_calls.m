## valgrind_calls ()
## A small set of calls of every module, successful and failing, for the
## memcheck run of valgrind.sh: each module's code runs through its argument
## checks, its allocations, its arithmetic and its error paths.
function valgrind_calls ()
  [X, Y, Z] = sphere (7);
  p = {X, Y, Z, 0.3, -0.5, 0.8, 0.7, 0.4};
  values = {wav_hat(p{:}), wav_normal(p{:}, 1), wav_normal_uu(p{:}), ...
            wav_normal_uv(p{:}), wav_gaussdiff(p{:}, 1.25, 0), wav_modgauss(p{:}, 6), ...
            wav_stretchedhat(p{:}, 0.99, 2)};
  names = {"wav_hat", "wav_normal", "wav_normal_uu", "wav_normal_uv", ...
           "wav_gaussdiff", "wav_modgauss", "wav_stretchedhat"};
  for w = 1:numel (names)
    f = str2func (names{w});
    list = f ([]);
    try
      f (X, Y(:, 1:3), Z, 0, 0, 1, 0.5, 0, list{2:2:end});
    catch
    end_try_catch
    try
      f (X, Y, Z, 0, 0, 1, [], 0, list{2:2:end});
    catch
    end_try_catch
  endfor

  c = complex (rand (8) - 0.5, rand (8) - 0.5);
  samples = {ylminverse(real (c)), ylminverse(c), ylminverse(c(1:5, 1:5))};
  coeffs = {ylmforward(real (samples{2})), ylmforward(samples{2}), ylmforward(rand (10))};
  failing = {@() ylminverse(ones(3, 4)), @() ylminverse(int32(ones(4))), ...
             @() ylminverse([]), @() ylminverse(sparse(ones(4))), @() ylminverse(ones(4, 2, 2)), ...
             @() ylmforward(ones(3)), @() ylmforward(ones(4, 6)), @() ylmforward(single(ones(4))), ...
             @() ylmforward([]), @() ylmforward(sparse(ones(4))), @() ylmforward(ones(4, 2, 2))};
  for k = 1:numel (failing)
    try
      evalc ("failing{k} ();");
    catch
    end_try_catch
  endfor
  evalc ("ylminverse ()");
  evalc ("ylmforward (1, 2)");

  ## The fast transforms: one map and stacks, real and complex, one thread
  ## and several; failing calls; and `clear`, which releases their caches.
  fast = {ylm_synthesis(c), ylm_synthesis(c(1:5, 1:5), "real", true), ...
          ylm_synthesis(cat (3, c, real (c)), "threads", 3)};
  fast = [fast, {ylm_analysis(fast{1}), ylm_analysis(real (fast{3}), "threads", 2), ...
                 ylm_analysis(fast{3}, "Threads", 1)}];
  failing = {@() ylm_analysis(ones(3)), @() ylm_analysis(ones(4), "threads", 0), ...
             @() ylm_analysis(single(ones(4))), @() ylm_synthesis(ones(4), "real"), ...
             @() ylm_synthesis(ones(4, 2, 2)), @() ylm_synthesis(sparse(ones(4))), @() ylm_synthesis()};
  for k = 1:numel (failing)
    try
      failing{k} ();
    catch
    end_try_catch
  endfor
  clear ylm_analysis ylm_synthesis
  fast{end + 1} = ylm_analysis (fast{1}, "threads", 2);
  values = [values, fast];

  ## Rotations and the wavelet transform: small calls of every path, failing
  ## calls, and `clear`, which releases the transforms' caches they use.
  state = warning ("off", "sphaera:wav_cwt:inexact");
  cwt = {ylm_rotate(c, 0.3, 1.1, -0.7), ylm_rotate(real (c), 1, 2, 3, "threads", 3), ...
         wav_cwt(real (samples{1}), "hat", [0.5 1]), ...
         wav_cwt(samples{1}, "normal_uu", 0.5, "orientations", 3, "threads", 2), ...
         wav_cwt(real (samples{1}), "modgauss", 0.7, "params", {3}), ...
         wav_coefficients("stretchedhat", [0.4 0.8], 6)};
  failing = {@() ylm_rotate(ones(3, 4), 0, 0, 0), @() ylm_rotate(ones(4), NaN, 0, 0), ...
             @() wav_cwt(ones(4), "none", 1), @() wav_cwt(ones(4), "hat", -1), ...
             @() wav_cwt(ones(4), "gaussdiff", 1, "params", {1}), @() wav_coefficients("hat", 1, 0)};
  for k = 1:numel (failing)
    try
      failing{k} ();
    catch
    end_try_catch
  endfor
  clear wav_cwt wav_coefficients
  cwt{end + 1} = wav_cwt (real (samples{1}), "normal", 0.5);
  warning (state);
  values = [values, cwt];

  ## Reading every result makes memcheck look at every value a module wrote.
  finite = all (cellfun (@(v) all (isfinite (v(:))), [values, samples, coeffs]));
  round_trip = max (abs (coeffs{2}(:) - c(:)));
  printf ("valgrind calls: all results finite %d, round trip error %.1e\n", finite, round_trip);
endfunction
