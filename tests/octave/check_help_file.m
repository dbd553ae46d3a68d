## check_help_file (NAME)
## The help file NAME.m on the path, as both hosts read it: Octave's help
## shows it as plain text whose first line is the usage line, it holds no
## Texinfo and no '#' comments, its code (if any) is in the language both
## hosts run, and `test NAME` runs its test blocks, all passing.  Prints the
## failed checks and exits with a nonzero status when any failed.
function check_help_file (name)
  failed = {};
  file = file_in_loadpath ([name ".m"]);
  if (isempty (file))
    printf ("FAILED: %s.m is not on the path\n", name);
    exit (1);
  endif

  [text, format] = get_help_text (name);
  if (! strcmp (format, "plain text"))
    failed{end+1} = sprintf ("help %s is '%s', not plain text", name, format);
  endif
  lines = strsplit (text, "\n");
  lines = lines(! cellfun (@isempty, strtrim (lines)));
  usage = ['^ *(\[[A-Za-z_0-9, ]+\]|[A-Za-z_0-9]+) = ' name ' \(.*\)$'];
  if (isempty (lines) || isempty (regexp (lines{1}, usage, "once")))
    failed{end+1} = sprintf ("the first help line of %s is not its usage line", name);
  endif
  texinfo = '-\*- texinfo|@(deftypefnx?|end|var|code|math|example|group|table|item|seealso|noindent|dots)\>';
  if (! isempty (regexp (text, texinfo, "once")))
    failed{end+1} = sprintf ("help %s still holds Texinfo", name);
  endif

  ## Every line is a '%' comment, blank, or code both hosts run.
  source = strsplit (fileread (file), "\n");
  octave_only = {'^\s*#', '\<end(if|for|function|while|switch|_try_catch|_unwind_protect)\>', ...
                 '!', '"', '(\+|-|\*|/)=', '\<(printf|print_usage|size_equal|unwind_protect)\>'};
  for i = 1:numel (source)
    line = source{i};
    if (! isempty (regexp (line, '^\s*#', "once")))
      failed{end+1} = sprintf ("%s.m:%d is a '#' comment", name, i);
      continue;
    endif
    if (! isempty (regexp (line, '^\s*%', "once")) || isempty (strtrim (line)))
      continue;
    endif
    code = regexprep (line, '%.*$', '');       # no '%' inside the helpers' strings
    for j = 1:numel (octave_only)
      if (! isempty (regexp (code, octave_only{j}, "once")))
        failed{end+1} = sprintf ("%s.m:%d is not in the language both hosts run: %s", name, i, strtrim (line));
        break;
      endif
    endfor
  endfor

  [n_pass, n_total] = test (name, "quiet", stdout);
  if (n_total == 0 || n_pass != n_total)
    failed{end+1} = sprintf ("test %s: %d of %d passed", name, n_pass, n_total);
  endif

  for i = 1:numel (failed)
    printf ("FAILED: %s\n", failed{i});
  endfor
  printf ("%s: help and %d tests checked, %d failures\n", name, n_total, numel (failed));
  exit (! isempty (failed));
endfunction
