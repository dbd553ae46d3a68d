## bench_memory (WHICH, B)
## Peak resident memory that one call of ylmforward (WHICH = "forward") or
## ylminverse ("inverse") adds to the Octave process, beyond its argument:
## the resident high-water mark is reset (Linux's /proc/self/clear_refs) just
## before the call and read just after it.  The result array, which outlives
## the call, is included.  Meant for a fresh octave-cli process, so that no
## memory freed by earlier calls is reused.  Prints
##   ours memory forward B=.. extra_kb=..
function bench_memory (which, B)
  randn ("state", B);
  ## Load the module with a tiny call first: its code is not the call's memory.
  if (strcmp (which, "forward"))
    ylmforward (zeros (4));
    arg = randn (2 * B) + 1i * randn (2 * B);
  else
    ylminverse (zeros (2));
    arg = randn (B) + 1i * randn (B);
  endif
  before = reset_peak_kb ();
  if (strcmp (which, "forward"))
    out = ylmforward (arg);
  else
    out = ylminverse (arg);
  endif
  peak = status_kb ("VmHWM");
  printf ("ours memory %s B=%d extra_kb=%d\n", which, B, peak - before);
endfunction

function kb = reset_peak_kb ()
  fid = fopen ("/proc/self/clear_refs", "w");
  if (fid >= 0)
    fputs (fid, "5");
    fclose (fid);
  endif
  kb = status_kb ("VmRSS");
endfunction

function kb = status_kb (field)
  s = fileread ("/proc/self/status");
  tok = regexp (s, [field ":\\s*(\\d+)"], "tokens", "once");
  kb = str2double (tok{1});
endfunction
