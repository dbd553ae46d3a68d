function form = argument_form (name, kind, default, extra)
% form = argument_form (name, kind, default, extra)
%
% What an argument or option may hold, for read_value and read_options:
%   'count'   a positive integer; extra, when given, the largest accepted
%   'flag'    true or false: a logical or real scalar, not NaN
%   'real'    a finite real scalar; extra, when given, [least most]
%   'choice'  text, one of the cell of texts extra, matched in any case
%   'pair'    two positive integers; extra, when given, the largest of each
%   'cell'    a cell array (its elements are the caller's to read)
%   'vector'  a nonempty real vector of finite values; extra 'positive' for
%             values above 0
%   'any'     any value, taken as it is (the caller checks it)
% Numbers may be of any real numeric class (double, single, int8 ...
% uint64) and come back as doubles; logical values only for a flag; char
% never counts as a number.  default is the value when an option is not
% given.

  if nargin < 3
    default = [];
  end
  if nargin < 4
    extra = [];
  end
  form = struct ('name', name, 'kind', kind, 'largest', 0, 'least', -Inf, 'most', Inf, ...
                 'above', false, 'choices', {{}}, 'default', {default});
  switch kind
    case {'count', 'pair'}
      if ~isempty (extra)
        form.largest = extra;
      end
    case 'real'
      if ~isempty (extra)
        form.least = extra(1);
        form.most = extra(2);
      end
    case 'choice'
      form.choices = extra;
    case 'vector'
      if strcmp (extra, 'positive')
        form.least = 0;
        form.above = true;
      end
  end
end
