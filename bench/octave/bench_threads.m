## bench_threads (B)
## Checks that ylmforward and ylminverse compute on the calling thread alone
## and leave Octave's own FFTW thread setting as they found it.
##
## For every thread of the process, the time it spent on a CPU is read from
## /proc/self/task/<tid>/schedstat (nanoseconds) before and after a call; a
## thread other than the caller that gained more than 1 ms, or a thread that
## appeared during the call, means the call computed on several threads.  As a
## control that the check can see threads at all, Octave's own fft, which
## runs with fftw ("threads") threads, is measured the same way; the
## transforms are measured once before it (no FFTW worker exists yet) and
## once after it (the workers exist and stay idle).  Prints lines
##   threads <what> B=.. fftw_threads=before/after threads=.. new=.. busy_others=.. others_ms=..
function bench_threads (B)
  randn ("state", B);
  grid = randn (2 * B) + 1i * randn (2 * B);
  coeffs = randn (B) + 1i * randn (B);
  big = randn (2048) + 1i * randn (2048);

  measure ("ylmforward", B, @() ylmforward (grid));
  measure ("ylminverse", B, @() ylminverse (coeffs));
  measure ("octave_fft_control", 2048, @() fft (big));
  measure ("ylmforward_after_control", B, @() ylmforward (grid));
  measure ("ylminverse_after_control", B, @() ylminverse (coeffs));
endfunction

function measure (what, B, job)
  nt0 = fftw ("threads");
  [tid0, ns0] = thread_times ();
  r = job ();
  [tid1, ns1] = thread_times ();
  nt1 = fftw ("threads");
  caller = getpid ();   # octave-cli interprets on its main thread
  others_ms = 0;
  busy = 0;
  for k = 1:numel (tid1)
    if (tid1(k) == caller)
      continue;
    endif
    j = find (tid0 == tid1(k));
    if (isempty (j))
      gained = ns1(k);          # a thread born during the call
    else
      gained = ns1(k) - ns0(j);
    endif
    others_ms += gained / 1e6;
    busy += gained > 1e6;
  endfor
  new = numel (setdiff (tid1, tid0));
  printf ("threads %s B=%d fftw_threads=%d/%d threads=%d new=%d busy_others=%d others_ms=%.1f\n",
          what, B, nt0, nt1, numel (tid1), new, busy, others_ms);
endfunction

function [tid, ns] = thread_times ()
  d = dir ("/proc/self/task");
  names = {d.name};
  names = names(! ismember (names, {".", ".."}));
  tid = zeros (numel (names), 1);
  ns = zeros (numel (names), 1);
  for k = 1:numel (names)
    tid(k) = str2double (names{k});
    s = fileread (["/proc/self/task/" names{k} "/schedstat"]);
    ns(k) = sscanf (s, "%f", 1);
  endfor
endfunction
