function s = requirement (form)
% s = requirement (form)
%
% What the argument must be, as every message about it says it: "a
% positive integer at most 1024", "a finite real scalar", "one of 'fejer1',
% 'gauss' or 'driscoll_healy'" ... (form from argument_form).

  most = '';
  if form.largest ~= 0
    most = sprintf (' at most %d', form.largest);
  end
  switch form.kind
    case 'count'
      s = ['a positive integer' most];
    case 'flag'
      s = 'true or false (a logical or real scalar)';
    case 'real'
      s = ['a finite real scalar' bounds(form)];
    case 'choice'
      s = ['one of ' quoted(form.choices)];
    case 'pair'
      s = 'a pair of positive integers';
      if form.largest ~= 0
        s = [s ', each' most];
      end
    case 'cell'
      s = 'a cell array';
    case 'vector'
      s = ['a nonempty real vector of finite values' bounds(form)];
  end
end

% " from -3 to 3", " at least 0", " above 0", " at most 10", "".
function s = bounds (form)
  low = isfinite (form.least);
  high = isfinite (form.most);
  if low && high && ~form.above
    s = [' from ' number_text(form.least) ' to ' number_text(form.most)];
    return;
  end
  s = '';
  if low
    if form.above
      s = [' above ' number_text(form.least)];
    else
      s = [' at least ' number_text(form.least)];
    end
  end
  if low && high
    s = [s ' and'];
  end
  if high
    s = [s ' at most ' number_text(form.most)];
  end
end

% "'a', 'b' or 'c'".
function s = quoted (names)
  s = ['''' names{1} ''''];
  for i = 2:numel (names)
    if i == numel (names)
      s = [s ' or ''' names{i} ''''];
    else
      s = [s ', ''' names{i} ''''];
    end
  end
end
