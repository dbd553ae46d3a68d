function [text, cut] = cut_text (v, longest)
% [text, cut] = cut_text (v, longest)
%
% The text of a char row as messages show it: up to its first NUL and at
% most longest characters; cut tells whether anything was left out (a text
% holding a NUL is no name the toolbox knows).

  text = v(:)';
  cut = false;
  nul = find (text == char (0), 1);
  if ~isempty (nul)
    text = text(1:nul - 1);
    cut = true;
  end
  if numel (text) > longest
    text = text(1:longest);
    cut = true;
  end
end
