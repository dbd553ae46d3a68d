function check_call (name, usage, inputs, outputs, nin, nout, most)
% check_call (name, usage, inputs, outputs, nin, nout, most)
%
% The nargin and nargout faults of a call with nin arguments and nout
% results asked for.  inputs names the required arguments, outputs the
% results (cells of text); most is the largest argument count (Inf when
% options may follow).  Messages:
%   "ylm_resize: B2 is missing (argument 2); usage: C2 = ylm_resize (C, B2)"
%   "ylm_resize: takes 2 arguments (C and B2); 3 were given; usage: ..."
%   "ylm_index: gives 3 results (row, col and k); 4 were asked for"

  if nin < numel (inputs)
    raise_fault (name, 'nargin', sprintf ('%s is missing (argument %d); usage: %s', ...
                                          inputs{nin + 1}, nin + 1, usage));
  end
  if nin > most
    raise_fault (name, 'nargin', sprintf ('takes %s (%s); %d were given; usage: %s', ...
                                          counted (most, 'argument'), joined (inputs), nin, usage));
  end
  if nout > numel (outputs) && nout > 1
    raise_fault (name, 'nargout', sprintf ('gives %s (%s); %d were asked for', ...
                                           counted (numel (outputs), 'result'), joined (outputs), nout));
  end
end

function s = counted (n, what)
  s = sprintf ('%d %s', n, what);
  if n ~= 1
    s = [s 's'];
  end
end

% "C", "C and B2", "row, col and k".
function s = joined (names)
  s = names{1};
  for i = 2:numel (names)
    if i == numel (names)
      s = [s ' and ' names{i}];
    else
      s = [s ', ' names{i}];
    end
  end
end
