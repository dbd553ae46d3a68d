## large_bandwidth_check (B)
## Run by large_bandwidth.sh in an Octave whose address space is limited to
## about 1 GiB above what it needs at rest.  A transform of bandwidth B needs
## far more than that (about 160 B^2 bytes besides its argument): each such
## call must end in an error that says memory could not be had, leave
## nothing behind, and leave this Octave running, so that calls that fit go
## on working.  Prints a closing "N passed, M failed" line; exits non-zero on
## any failure.
function large_bandwidth_check (B)
  failures = {};
  passed = 0;

  y00 = 1 / sqrt (4 * pi);
  coeffs = zeros (B);
  coeffs(1) = 1;
  grid = ones (2 * B);
  ## The fast synthesis needs its 2B x 2B complex result and its working
  ## buffers (about 80 B^2 bytes more): beyond the limit too.
  calls = {"ylminverse", @() ylminverse (coeffs);
           "ylmforward", @() ylmforward (grid);
           "ylm_synthesis", @() ylm_synthesis (coeffs, "threads", 2)};
  for i = 1:rows (calls)
    name = calls{i, 1};
    after = zeros (1, 3);
    for attempt = 1:3
      message = "";
      try
        calls{i, 2} ();
      catch err
        message = err.message;
      end_try_catch
      [passed, failures] = check (says_out_of_memory (message), passed, failures,
                                  sprintf ("%s at B = %d, attempt %d: '%s'", name, B, attempt, message));
      after(attempt) = address_space_kb ();
    endfor
    ## Failed calls do not pile up: the third leaves what the first left.
    [passed, failures] = check (after(3) - after(1) < 4096, passed, failures,
                                sprintf ("%s: %d kB more after three failed calls", name, after(3) - after(1)));
  endfor

  ## Octave still runs, and a bandwidth that fits works (the constant
  ## function 1 / sqrt(4 pi) and its single coefficient of degree 0).
  c = zeros (64);
  c(1) = 1;
  samples = ylminverse (c);
  [passed, failures] = check (isequal (size (samples), [128 128]) && max (abs (samples(:) - y00)) < 1e-13,
                              passed, failures, "ylminverse at B = 64 after the failures");
  f = ylmforward (y00 * ones (128));
  expected = zeros (64);
  expected(1) = 1;
  [passed, failures] = check (isequal (size (f), [64 64]) && max (abs (f(:) - expected(:))) < 1e-12,
                              passed, failures, "ylmforward at B = 64 after the failures");
  samples = ylm_synthesis (c, "real", true);
  [passed, failures] = check (isequal (size (samples), [128 128]) && max (abs (samples(:) - y00)) < 1e-13,
                              passed, failures, "ylm_synthesis at B = 64 after the failures");
  w = wav_hat (0, 0, 1, 0, 0, 1, 1, 0);
  [passed, failures] = check (isfinite (w), passed, failures, "wav_hat after the failures");

  for k = 1:numel (failures)
    printf ("FAILED: %s\n", failures{k});
  endfor
  printf ("large_bandwidth: %d passed, %d failed\n", passed, numel (failures));
  exit (numel (failures) > 0);
endfunction

function [passed, failures] = check (ok, passed, failures, what)
  if (ok)
    passed += 1;
  else
    failures{end + 1} = what;
  endif
endfunction

function kb = address_space_kb ()
  status = fileread ("/proc/self/status");
  kb = str2double (regexp (status, 'VmSize:\s*(\d+)', "tokens", "once"){1});
endfunction

## The module's own message, or Octave's when the host allocation fails.
function ok = says_out_of_memory (message)
  ok = strcmp (message, "Error in allocating memory") ...
       || ! isempty (strfind (message, "out of memory")) ...
       || ! isempty (regexp (message, 'failed to allocate \d+ bytes', "once"));
endfunction
