function s = requirement (spec)
% s = requirement (spec)
%
% What the argument must be, as every message about it says it: "a
% positive integer at most 1024", "a finite real scalar", "one of 'fejer1',
% 'gauss' or 'driscoll_healy'" ... (spec from argument_spec).

  most = '';
  if spec.largest ~= 0
    most = sprintf (' at most %d', spec.largest);
  end
  switch spec.kind
    case 'count'
      s = ['a positive integer' most];
    case 'flag'
      s = 'true or false (a logical or real scalar)';
    case 'real'
      s = ['a finite real scalar' bounds(spec)];
    case 'choice'
      s = ['one of ' quoted(spec.choices)];
    case 'pair'
      s = 'a pair of positive integers';
      if spec.largest ~= 0
        s = [s ', each' most];
      end
    case 'cell'
      s = 'a cell array';
    case 'vector'
      s = ['a nonempty real vector of finite values' bounds(spec)];
  end
end

% " from -3 to 3", " at least 0", " above 0", " at most 10", "".
function s = bounds (spec)
  low = isfinite (spec.least);
  high = isfinite (spec.most);
  if low && high && ~spec.above
    s = [' from ' number_text(spec.least) ' to ' number_text(spec.most)];
    return;
  end
  s = '';
  if low
    if spec.above
      s = [' above ' number_text(spec.least)];
    else
      s = [' at least ' number_text(spec.least)];
    end
  end
  if low && high
    s = [s ' and'];
  end
  if high
    s = [s ' at most ' number_text(spec.most)];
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
