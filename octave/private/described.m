function s = described (x)
% s = described (x)
%
% What was passed, by class and size, as the messages say it: "a 3 x 4
% double", "an 8 x 8 x 2 complex single", "a 4 x 4 sparse double", "a 1 x 5
% char", "a 1 x 1 struct".

  dims = sprintf (' x %d', size (x));
  dims = dims(4:end);
  kind = class (x);
  if isnumeric (x) && ~isreal (x)
    kind = ['complex ' kind];
  end
  if (isnumeric (x) || islogical (x)) && issparse (x)
    kind = ['sparse ' kind];
  end
  s = [article(size (x, 1)) ' ' dims ' ' kind];
end

% "an" before a number read aloud that starts with a vowel sound: 8, 11, 18,
% 80 to 89, 800 to 899, and the same in thousands, millions ...
function a = article (n)
  while n >= 1000
    n = floor (n / 1000);
  end
  if n == 8 || n == 11 || n == 18 || (n >= 80 && n <= 89) || (n >= 800 && n <= 899)
    a = 'an';
  else
    a = 'a';
  end
end
