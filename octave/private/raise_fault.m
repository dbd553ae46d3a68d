function raise_fault (name, fault, text)
% raise_fault (name, fault, text)
%
% Raises the error "<name>: <text>" under the identifier
% sphaera:<name>:<fault>, the fault one of nargin, nargout, class, size,
% value, range, option, memory, interrupted: the words and identifiers every
% function of the toolbox uses (the modules raise the same).

  error (['sphaera:' name ':' fault], '%s', [name ': ' text]);
end
