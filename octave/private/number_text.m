function s = number_text (v)
% s = number_text (v)
%
% A number as users typed it: "2.5", "-3", "NaN", "Inf", "-Inf", "1e+300";
% the shortest of 15 or 17 significant digits that gives the value back.

  v = double (v);
  if isnan (v)
    s = 'NaN';
  elseif isinf (v)
    if v > 0
      s = 'Inf';
    else
      s = '-Inf';
    end
  else
    s = sprintf ('%.15g', v);
    if str2double (s) ~= v
      s = sprintf ('%.17g', v);
    end
  end
end
