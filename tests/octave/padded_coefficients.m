% P = padded_coefficients (C, B2)
% The packed B x B coefficient matrix C as one of the larger bandwidth B2:
% the same coefficients, zeros at the degrees B .. B2-1.
function P = padded_coefficients (C, B2)
  B = rows (C);
  P = zeros (B2);
  for l = 0:B-1
    for m = -l:l
      [r, c] = ylm_index (l, m, B);
      [r2, c2] = ylm_index (l, m, B2);
      P(r2, c2) = C(r, c);
    end
  end
end
