## check_package (PREFIX, MODULES)
## After `pkg load sphaera` of the package installed under PREFIX: every
## module in the cell MODULES is a MEX file of that installation, has its
## help and answers a call with the value its mathematics gives; so do the
## index helpers.  Prints the failed checks and a summary line, and exits
## with status 1 if any check failed.
function check_package (prefix, modules)
  r = cell (0, 2);        # one row {passed, what} per check
  prefix = canonicalize_file_name (prefix);

  for i = 1:numel (modules)
    name = modules{i};
    file = which (name);
    [text, format] = get_help_text (name);
    r = note (r, exist (name) == 3, [name " is a MEX file on the path"]);
    r = note (r, strncmp (file, prefix, numel (prefix)), [name " comes from the package, not '" file "'"]);
    r = note (r, ! strcmp (format, "Not found") && numel (text) > 200, ["help " name " is there"]);
    r = note (r, ! isempty (regexp (text, [name " *\\("], "once")), ["help " name " shows a call form"]);
  endfor

  wavelets = modules(strncmp (modules, "wav_", 4) & ! ismember (modules, {"wav_cwt", "wav_coefficients", "wav_frame", "wav_icwt"}));
  for name = wavelets
    name = name{1};
    params = attempt (@() feval (name, []));
    r = note (r, iscell (params), [name " ([]) gives its parameter list"]);
    defaults = {};
    if (iscell (params))
      defaults = params(2:2:end);     # {name, default, name, default, ...}
    endif
    w = attempt (@() feval (name, [0 1], [0 0], [1 0], 0, 0, 1, 1, 0, defaults{:}));
    ok = isnumeric (w) && isequal (size (w), [1 2]) && all (isfinite (w(:)));
    r = note (r, ok, [name " evaluates at two points with its default parameters"]);
  endfor

  ## The constant 1 is sqrt (4 pi) Y_0^0: one coefficient, in the first cell.
  unit = zeros (4);
  unit(1, 1) = sqrt (4*pi);
  if (any (strcmp (modules, "ylmforward")))
    C = attempt (@() ylmforward (ones (8)));
    ok = isnumeric (C) && isequal (size (C), [4 4]) && max (abs (C(:) - unit(:))) < 1e-12;
    r = note (r, ok, "ylmforward (ones (8)) is sqrt (4 pi) at (l, m) = (0, 0)");
    text = get_help_text ("ylmforward");
    ok = ! isempty (regexp (text, '\(3, *-3\)', "once")) && ! isempty (regexp (text, '\(2, *-2\)', "once"));
    r = note (r, ok, "help ylmforward shows the coefficient order of B = 4");
  endif
  if (any (strcmp (modules, "ylminverse")))
    F = attempt (@() ylminverse (unit));
    ok = isnumeric (F) && isequal (size (F), [8 8]) && max (abs (F(:) - 1)) < 1e-12;
    r = note (r, ok, "ylminverse of sqrt (4 pi) at (l, m) = (0, 0) is the constant 1");
  endif

  if (any (strcmp (modules, "ylm_analysis")))
    C = attempt (@() ylm_analysis (ones (8, 8, 2), "threads", 2));
    ok = isnumeric (C) && isequal (size (C), [4 4 2]) && max (abs (C(:) - [unit(:); unit(:)])) < 1e-13;
    r = note (r, ok, "ylm_analysis of two maps of ones is sqrt (4 pi) at (l, m) = (0, 0) in each");
  endif
  if (any (strcmp (modules, "ylm_synthesis")))
    F = attempt (@() ylm_synthesis (unit, "real", true));
    ok = isnumeric (F) && isreal (F) && isequal (size (F), [8 8]) && max (abs (F(:) - 1)) < 1e-13;
    r = note (r, ok, "ylm_synthesis (..., 'real', true) of sqrt (4 pi) at (0, 0) is the real constant 1");
  endif

  if (any (strcmp (modules, "ylm_rotate")))
    G = attempt (@() ylm_rotate (unit, 0.3, 1.1, -0.7, "threads", 2));
    ok = isnumeric (G) && isequal (size (G), [4 4]) && max (abs (G(:) - unit(:))) < 1e-13;
    r = note (r, ok, "ylm_rotate leaves the constant as it is");
  endif
  if (any (strcmp (modules, "wav_cwt")))
    state = warning ("off", "sphaera:wav_cwt:inexact");
    W = attempt (@() wav_cwt (zeros (8), "normal_uu", [0.5 1], "orientations", 3));
    warning (state);
    ok = isnumeric (W) && isequal (size (W), [8 8 3 2]) && all (W(:) == 0);
    r = note (r, ok, "wav_cwt of a zero map is zero at every sample, orientation and scale");
  endif
  if (any (strcmp (modules, "wav_coefficients")))
    P = attempt (@() wav_coefficients ("hat", 0.3, 32));
    ok = isnumeric (P) && isequal (size (P), [32 32]) && abs (P(1, 1)) > 0;
    r = note (r, ok, "wav_coefficients of the Mexican hat of scale 0.3 at B = 32");
  endif

  [row, col] = ylm_index (3, -3, 4);
  r = note (r, isequal ([row col], [3 3]), "ylm_index (3, -3, 4) is row 3, column 3");
  [l, m] = ylm_degree_order (4, 2, 4);
  r = note (r, isequal ([l m], [1 -1]), "ylm_degree_order (4, 2, 4) is (1, -1)");
  [theta, phi] = ylm_grid (2);
  r = note (r, isequal (size (theta), [4 1]) && isequal (size (phi), [1 4]), "ylm_grid (2) sizes");
  [~, format] = get_help_text ("ylm_index");
  r = note (r, strcmp (format, "plain text"), "help ylm_index is there, in plain text");

  ok = [r{:, 1}];
  if (! all (ok))
    printf ("FAILED: %s\n", r{! ok, 2});
  endif
  printf ("package: %d passed, %d failed\n", sum (ok), sum (! ok));
  if (! all (ok))
    exit (1);
  endif
endfunction

function r = note (r, ok, what)
  r(end+1, :) = {ok, what};
endfunction

function value = attempt (f)
  ## The value of f (), or a struct with the error message.
  try
    value = f ();
  catch err
    value = struct ("error", err.message);
  end_try_catch
endfunction
