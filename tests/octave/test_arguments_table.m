## Every function with named arguments, modules and .m helpers alike,
## against one table of faults: a missing argument, an extra output, the
## wrong class, sparse, empty, the wrong size, NaN where a finite value is
## needed, an unknown option, an option without its value, an option given
## twice and an option name that is not text.  Each must come with the
## identifier sphaera:<function>:<fault> and a message that names the
## function, the argument and what was passed.  The modules' part is the
## table of tests/host/argument_table_test.cpp.

%!function [message, id] = fault_of (name, args, nout)
%!  message = '';
%!  id = '';
%!  out = cell (1, nout);
%!  try
%!    [out{:}] = feval (name, args{:});
%!  catch err
%!    message = err.message;
%!    id = err.identifier;
%!  end
%!endfunction

%!function args = subst (args, k, value)
%!  args(k) = value;
%!endfunction

%!function has (message, text)
%!  assert (! isempty (strfind (message, text)), sprintf ("'%s' not in: %s", text, message));
%!endfunction

%!shared functions
%! warning ('off', 'sphaera:wav_cwt:inexact');
%! ## name, a call it answers, the arguments before the options, the last of
%! ## them, the results, the array argument the class and size rows change,
%! ## its name and size, a scalar that must be finite (0: the option value
%! ## below), its name, and the option the option rows use with a value it
%! ## takes ('' for a function without options).
%! functions = {
%!   'ylm_analysis',     {ones(4)},                 1, 'F',     1, 1, 'F',  [4 4], 0, 'option ''threads''', 'threads', 1;
%!   'ylm_synthesis',    {ones(2)},                 1, 'C',     1, 1, 'C',  [2 2], 0, 'option ''threads''', 'threads', 1;
%!   'ylm_rotate',       {ones(2), 0.1, 0.2, 0.3},  4, 'gamma', 1, 1, 'C',  [2 2], 3, 'beta',  'threads', 1;
%!   'wav_cwt',          {ones(4), 'hat', 0.5},     3, 'a',     1, 1, 'F',  [4 4], 3, 'the scales a', 'threads', 1;
%!   'wav_coefficients', {'hat', 0.5, 4},           3, 'B',     3, 2, 'the scales a', [1 1], 3, 'B', 'threads', 1;
%!   'wav_icwt',         {ones(4), 'hat', 0.5},     3, 'a',     2, 1, 'W',  [4 4], 3, 'the scales a', 'threads', 1;
%!   'wav_frame',        {'hat', 0.5, 4},           3, 'B',     3, 2, 'the scales a', [1 1], 3, 'B', 'threads', 1;
%!   'sphere_rotate',    {ones(4), 0.1, 0.2, 0.3},  4, 'gamma', 1, 1, 'F',  [4 4], 3, 'beta',  'threads', 1;
%!   'ylm_grid',         {4},                       1, 'B',     3, 1, 'B',  [1 1], 1, 'B',     'grid', 'gauss';
%!   'ylm_power',        {ones(2)},                 1, 'C',     1, 1, 'C',  [2 2], -1, '',     '', [];
%!   'ylm_resize',       {ones(2), 3},              2, 'B2',    1, 1, 'C',  [2 2], 2, 'B2',    '', [];
%!   'ylm_index',        {1, 0, 4},                 3, 'B',     3, 3, 'B',  [1 1], 3, 'B',     '', [];
%!   'ylm_degree_order', {1, 1, 4},                 3, 'B',     2, 3, 'B',  [1 1], 3, 'B',     '', []};

%!test
%! ## The good calls are answered.
%! for i = 1:rows (functions)
%!   [name, good, ~, ~, results] = functions{i, 1:5};
%!   [message, id] = fault_of (name, good, results);
%!   assert ({message, id}, {'', ''}, name);
%! end

%!test
%! for i = 1:rows (functions)
%!   [name, good, required, last, results, data, data_name, dims, finite, finite_name, ...
%!    option, value] = functions{i, :};
%!   n = numel (good);
%!   at = @(k) sprintf ('%d', k);
%!   ## fault, arguments, results asked for, texts the message must hold
%!   cases = {
%!     'nargin',  good(1:required-1), 1, {[last ' is missing (argument ' at(required) ')'], 'usage: '};
%!     'nargout', good, results + 1, {sprintf('gives %d result', results), sprintf('%d were asked for', results + 1)};
%!     'class',   subst(good, data, {cell(4)}), 1, {[data_name ' must be '], '; it is a 4 x 4 cell'};
%!     'class',   subst(good, data, {sparse(ones(dims))}), 1, {[data_name ' must be '], ...
%!                                                             sprintf(' %d x %d sparse double', dims)};
%!     'size',    subst(good, data, {[]}), 1, {[data_name ' must be '], '; it is a 0 x 0 double'};
%!     'size',    subst(good, data, {ones(2, 6)}), 1, {[data_name ' must be '], '; it is a 2 x 6 double'}};
%!   if any (strcmp (name, {'ylm_analysis', 'wav_cwt'}))
%!     ## Maps of any nlat x nlon are read: a 4-D array is the wrong size.
%!     cases(end, :) = {'size', subst(good, data, {ones(2, 6, 2, 2)}), 1, {[data_name ' must be '], '; it is a 2 x 6 x 2 x 2 double'}};
%!   end
%!   if strcmp (name, 'wav_icwt')
%!     ## W of any grid is read: the wrong size is a count of scales that is not a's.
%!     cases(end, :) = {'size', subst(good, data, {ones(4, 4, 1, 2)}), 1, {'W must ', '; it is a 4 x 4 x 1 x 2 double'}};
%!   end
%!   if finite > 0
%!     cases(end+1, :) = {'value', subst(good, finite, {NaN}), 1, {[finite_name ' must be '], '; it is NaN'}};
%!   elseif finite == 0
%!     cases(end+1, :) = {'value', [good {option, NaN}], 1, {[finite_name ' must be '], '; it is NaN'}};
%!   end
%!   if isempty (option)
%!     ## Without options, anything after the arguments is one too many.
%!     for extra = {{'bogus', 1}, {'threads'}, {3, 1}}
%!       cases(end+1, :) = {'nargin', [good extra{1}], 1, ...
%!                          {sprintf('takes %d argument', n), sprintf('%d were given', n + numel (extra{1}))}};
%!     end
%!   else
%!     cases(end+1:end+4, :) = {
%!       'option', [good {'bogus', 1}], 1, {['unknown option ''bogus'' (argument ' at(n+1) ')'], ...
%!                                          '; the options are ', ['''' option '''']};
%!       'option', [good {upper(option)}], 1, {['option ''' option ''' (argument ' at(n+1) ') needs a value after it']};
%!       'option', [good {option, value, upper(option), value}], 1, ...
%!                 {['option ''' option ''' is given twice (arguments ' at(n+1) ' and ' at(n+3) ')']};
%!       'option', [good {3, 1}], 1, {['argument ' at(n+1) ' must be an option name ('], '; it is a 1 x 1 double'}};
%!   end
%!   for k = 1:rows (cases)
%!     [fault, args, nout, texts] = cases{k, :};
%!     [message, id] = fault_of (name, args, nout);
%!     assert (id, ['sphaera:' name ':' fault], sprintf ('%s, case %d: %s', name, k, message));
%!     assert (strncmp (message, [name ': '], numel (name) + 2), message);
%!     for t = 1:numel (texts)
%!       has (message, texts{t});
%!     end
%!   end
%! end

%!function [printed, message, id] = evalc_fault (name, args)
%!  message = '';
%!  id = '';
%!  printed = '';
%!  try
%!    printed = evalc ('feval (name, args{:});');
%!  catch err
%!    message = err.message;
%!    id = err.identifier;
%!  end
%!endfunction

%!test
%! ## The modules of fixed texts keep them, and carry identifiers of the same
%! ## list (the usage line the transforms print first is not checked here).
%! z = zeros (2);
%! cases = {
%!   'ylmforward', {ones(4, 6)},          'size',   'Error: data must be a square matrix.';
%!   'ylmforward', {ones(3)},             'size',   'Error: rows must be even.';
%!   'ylmforward', {int32(ones(4))},      'class',  'Error: input data must be recorded as double (real or complex).';
%!   'ylminverse', {ones(3, 4)},          'size',   'Error: coeffs must be a square matrix.';
%!   'ylminverse', {int32(ones(4))},      'class',  'Error: input coeffs must be recorded as double (real or complex).';
%!   'wav_hat',    {1},                   'nargin', 'There are not enough parameters';
%!   'wav_hat',    {z, z, ones(3), 0, 0, 1, 1, 0}, 'size', '''X'', ''Y'' and ''Z'' must have the same size!';
%!   'wav_modgauss', {z, z, z, 0, 0, 1, 1}, 'nargin', 'There are not enough parameters'};
%! for k = 1:rows (cases)
%!   [name, args, fault, text] = cases{k, :};
%!   [~, message, id] = evalc_fault (name, args);
%!   assert (id, ['sphaera:' name ':' fault]);
%!   assert (message, [name ': ' text]);
%! end

