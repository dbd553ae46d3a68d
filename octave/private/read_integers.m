function x = read_integers (name, subject, x, must)
% x = read_integers (name, subject, x, must)
%
% An array of integers of any real numeric class (full, not logical), as
% doubles.  must is the requirement the messages state ("an array of
% integers"); a fault raises "<name>: <subject> must be <must>; it is a 1 x
% 1 char" (class) or "...; element 2 is 1.5" (value: NaN, Inf or a
% fraction; "it is 1.5" for a scalar).

  if ~(isnumeric (x) && isreal (x) && ~issparse (x))
    raise_fault (name, 'class', [subject ' must be ' must '; it is ' described(x)]);
  end
  x = double (x);
  bad = find (~isfinite (x) | x ~= fix (x), 1);
  if ~isempty (bad)
    raise_fault (name, 'value', [subject ' must be ' must '; ' element_text(x, bad)]);
  end
end
