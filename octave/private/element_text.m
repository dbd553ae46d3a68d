function s = element_text (x, k)
% s = element_text (x, k)
%
% Which element of x a message speaks of and its value: "it is 1.5" for a
% scalar, "element 3 is NaN" otherwise.

  if numel (x) == 1
    s = ['it is ' number_text(x(k))];
  else
    s = sprintf ('element %d is %s', k, number_text (x(k)));
  end
end
