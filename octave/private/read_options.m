function [values, given] = read_options (name, args, position, forms)
% [values, given] = read_options (name, args, position, forms)
%
% Reads the name-value pairs args (a cell, args{1} being argument position
% of the call, 1-based) of the function name against forms, a cell of
% argument_form records.  Names match in any case.  values.(option) is the
% value read (read_value) or the default; given.(option) whether it was
% given.  Faults (identifier sphaera:<name>:option unless said otherwise):
%   "f: argument 3 must be an option name ('threads' or 'real'); it is a 1 x 1 double"
%   "f: unknown option 'thread' (argument 3); the options are 'threads' and 'real'"
%   "f: option 'threads' (argument 3) needs a value after it"
%   "f: option 'threads' is given twice (arguments 2 and 4)"
%   a value the option does not take: read_value's words with the subject
%   "option 'threads'", and its fault (class, size, value or range).

  names = cell (1, numel (forms));
  values = struct ();
  given = struct ();
  for i = 1:numel (forms)
    names{i} = forms{i}.name;
    values.(names{i}) = forms{i}.default;
    given.(names{i}) = false;
  end
  where_given = zeros (1, numel (forms));
  for k = 1:2:numel (args)
    where = position + k - 1;
    option = args{k};
    if ~(ischar (option) && ndims (option) == 2 && size (option, 1) <= 1)
      raise_fault (name, 'option', sprintf ('argument %d must be an option name (%s); it is %s', ...
                                            where, listed (names, 'or'), described (option)));
    end
    [text, cut] = cut_text (option, 63);
    found = [];
    if ~cut
      found = find (strcmpi (text, names), 1);
    end
    if isempty (found)
      if cut
        text = [text '...'];
      end
      raise_fault (name, 'option', sprintf ('unknown option ''%s'' (argument %d); the options are %s', ...
                                            text, where, listed (names, 'and')));
    end
    subject = ['option ''' names{found} ''''];
    if k == numel (args)
      raise_fault (name, 'option', sprintf ('%s (argument %d) needs a value after it', subject, where));
    end
    if where_given(found) ~= 0
      raise_fault (name, 'option', sprintf ('%s is given twice (arguments %d and %d)', ...
                                            subject, where_given(found), where));
    end
    where_given(found) = where;
    values.(names{found}) = read_value (name, subject, args{k + 1}, forms{found});
    given.(names{found}) = true;
  end
end

% "'a', 'b' and 'c'" (joined by last, 'and' or 'or').
function s = listed (names, last)
  s = ['''' names{1} ''''];
  for i = 2:numel (names)
    if i == numel (names)
      s = [s ' ' last ' ''' names{i} ''''];
    else
      s = [s ', ''' names{i} ''''];
    end
  end
end
