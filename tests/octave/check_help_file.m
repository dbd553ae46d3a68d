function check_help_file (name)
% check_help_file (name)
%
% The help file NAME.m on the path, as both hosts read it: Octave's help
% shows it as plain text whose first line is the usage line, it holds no
% Texinfo and no '#' comments, its code (if any) is in the language both
% hosts run, and 'test NAME' runs its test blocks, all passing.  Prints the
% failed checks and exits with a nonzero status when any failed.

  failed = {};
  file = file_in_loadpath ([name '.m']);
  if isempty (file)
    fprintf ('FAILED: %s.m is not on the path\n', name);
    exit (1);
  end

  [text, format] = get_help_text (name);
  if ~strcmp (format, 'plain text')
    failed{end+1} = sprintf ('help %s is ''%s'', not plain text', name, format);
  end
  lines = strsplit (text, char (10));
  lines = lines(~cellfun (@isempty, strtrim (lines)));
  usage = ['^ *(\[[A-Za-z_0-9, ]+\]|[A-Za-z_0-9]+) = ' name ' \(.*\)$'];
  if isempty (lines) || isempty (regexp (lines{1}, usage, 'once'))
    failed{end+1} = sprintf ('the first help line of %s is not its usage line', name);
  end
  texinfo = '-\*- texinfo|@(deftypefnx?|end|var|code|math|example|group|table|item|seealso|noindent|dots)\>';
  if ~isempty (regexp (text, texinfo, 'once'))
    failed{end+1} = sprintf ('help %s still holds Texinfo', name);
  end

  % Every line is a '%' comment, blank, or code both hosts run.
  source = strsplit (fileread (file), char (10));
  octave_only = {'\<end(if|for|function|while|switch|_try_catch|_unwind_protect)\>', ...
                 '!', '"', '#', '(\+|-|\*|/)=', '\<(printf|print_usage|size_equal|unwind_protect)\>'};
  for i = 1:numel (source)
    line = source{i};
    if ~isempty (regexp (line, '^\s*#', 'once'))
      failed{end+1} = sprintf ('%s.m:%d is a ''#'' comment', name, i);
      continue;
    end
    if ~isempty (regexp (line, '^\s*%', 'once')) || isempty (strtrim (line))
      continue;
    end
    code = regexprep (line, '%.*$', '');   % the helpers' strings hold no '%'
    for j = 1:numel (octave_only)
      if ~isempty (regexp (code, octave_only{j}, 'once'))
        failed{end+1} = sprintf ('%s.m:%d is not in the language both hosts run: %s', name, i, strtrim (line));
        break;
      end
    end
  end

  [n_pass, n_total] = test (name, 'quiet', stdout);
  if n_total == 0 || n_pass ~= n_total
    failed{end+1} = sprintf ('test %s: %d of %d passed', name, n_pass, n_total);
  end

  for i = 1:numel (failed)
    fprintf ('FAILED: %s\n', failed{i});
  end
  fprintf ('%s: help and %d tests checked, %d failures\n', name, n_total, numel (failed));
  exit (~isempty (failed));
end
