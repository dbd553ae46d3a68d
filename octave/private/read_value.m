function v = read_value (name, subject, v, form)
% v = read_value (name, subject, v, form)
%
% Checks the value v of an argument or option of the function name against
% form (argument_form) and gives it back as the function uses it: numbers as
% doubles, a choice as spelt in the list, a flag as a logical.  subject is
% how messages name it ("B2", "option 'threads'").  A fault raises
%   "<name>: <subject> must be <requirement>; it is <what was passed>"
% under sphaera:<name>:<fault>: class and size faults say the class and size
% ("it is a 1 x 2 double"), value and range faults the value ("it is NaN",
% "it is 0"; "element 2 is -1" for a vector).

  if strcmp (form.kind, 'any')
    return;
  end
  must = [subject ' must be ' requirement(form) '; '];
  switch form.kind
    case 'cell'
      if ~iscell (v)
        raise_fault (name, 'class', [must 'it is ' described(v)]);
      end
      return;
    case 'choice'
      if ~ischar (v)
        raise_fault (name, 'class', [must 'it is ' described(v)]);
      end
      if ~(ndims (v) == 2 && size (v, 1) <= 1)
        raise_fault (name, 'size', [must 'it is ' described(v)]);
      end
      [text, cut] = cut_text (v, 256);
      k = find (strcmpi (text, form.choices), 1);
      if cut || isempty (k)
        if cut
          text = [text '...'];
        end
        raise_fault (name, 'value', [must 'it is ''' text '''']);
      end
      v = form.choices{k};
      return;
  end

  % Every other kind holds numbers: a real, full array of a numeric class.
  if ~(isnumeric (v) || (strcmp (form.kind, 'flag') && islogical (v))) || ~isreal (v) || issparse (v)
    raise_fault (name, 'class', [must 'it is ' described(v)]);
  end
  if any (strcmp (form.kind, {'vector', 'pair'}))
    if ~(ndims (v) == 2 && any (size (v) == 1)) || isempty (v) || (strcmp (form.kind, 'pair') && numel (v) ~= 2)
      raise_fault (name, 'size', [must 'it is ' described(v)]);
    end
    v = double (v(:)');
    for i = 1:numel (v)
      if numel (v) > 1
        what = sprintf ('element %d is %s', i, number_text (v(i)));
      else
        what = ['it is ' number_text(v(i))];
      end
      if strcmp (form.kind, 'pair')
        if ~isfinite (v(i)) || v(i) ~= fix (v(i))
          raise_fault (name, 'value', [must what]);
        end
        if v(i) < 1 || (form.largest ~= 0 && v(i) > form.largest)
          raise_fault (name, 'range', [must what]);
        end
      else
        if ~isfinite (v(i))
          raise_fault (name, 'value', [must what]);
        end
        if ~within (form, v(i))
          raise_fault (name, 'range', [must what]);
        end
      end
    end
    return;
  end

  % Scalars.
  if numel (v) ~= 1
    raise_fault (name, 'size', [must 'it is ' described(v)]);
  end
  v = double (v);
  what = ['it is ' number_text(v)];
  switch form.kind
    case 'flag'
      if isnan (v)
        raise_fault (name, 'value', [must what]);
      end
      v = v ~= 0;
    case 'count'
      if ~isfinite (v) || v ~= fix (v)
        raise_fault (name, 'value', [must what]);
      end
      if v < 1 || (form.largest ~= 0 && v > form.largest) || v > 2^53
        raise_fault (name, 'range', [must what]);
      end
    case 'real'
      if ~isfinite (v)
        raise_fault (name, 'value', [must what]);
      end
      if ~within (form, v)
        raise_fault (name, 'range', [must what]);
      end
  end
end

function ok = within (form, v)
  if form.above
    ok = v > form.least && v <= form.most;
  else
    ok = v >= form.least && v <= form.most;
  end
end
