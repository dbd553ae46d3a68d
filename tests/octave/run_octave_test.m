## run_octave_test (FILE)
## Runs the %!test, %!assert and %!error blocks of FILE with Octave's own test
## framework against the modules on the path, prints the outcome and exits
## with a nonzero status when any block fails, so that ctest sees it.
function run_octave_test (file)
  [n_pass, n_total] = test (file, "quiet", stdout);
  printf ("%s: %d passed, %d failed\n", file, n_pass, n_total - n_pass);
  if (n_total == 0 || n_pass != n_total)
    exit (1);
  endif
  exit (0);
endfunction
