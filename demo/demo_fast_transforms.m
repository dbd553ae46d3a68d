% demo_fast_transforms ()
% The fast transforms ylm_analysis and ylm_synthesis beside ylmforward and
% ylminverse: one call of each, the time it takes, how far the results are
% from each other and from the coefficients a map was made of, then a stack
% of maps and the same call on one thread and on all of them.  Prints only.
function demo_fast_transforms ()
  printf_line ('Fast transforms: ylm_analysis and ylm_synthesis');

  % A real map made of random coefficients of a real function, at B = 256:
  % c(l,-m) = (-1)^m conj(c(l,m)), so that the map is real.
  B = 256;
  randn ('seed', 2);
  C = complex (randn (B), randn (B));
  F = ylm_synthesis (C, 'real', true);       % the real part of the synthesis
  C = ylm_analysis (F);                      % the coefficients of that real map
  printf_line (sprintf ('A real map of bandwidth B = %d (%d x %d samples):', B, 2*B, 2*B));

  tic;  G = ylm_synthesis (C, 'real', true);  t_fast = toc;
  tic;  H = ylminverse (C);                   t_slow = toc;
  printf_line (sprintf ('  ylm_synthesis (C, ''real'', true)  %8.4f s', t_fast));
  printf_line (sprintf ('  real (ylminverse (C))            %8.4f s   (%.0f times longer)', ...
                        t_slow, t_slow / t_fast));
  printf_line (sprintf ('  largest difference of the two maps: %.1e', max (abs (G(:) - real (H(:))))));

  tic;  D = ylm_analysis (G);  t_fast = toc;
  tic;  E = ylmforward (G);    t_slow = toc;
  printf_line (sprintf ('  ylm_analysis (F)                 %8.4f s', t_fast));
  printf_line (sprintf ('  ylmforward (F)                   %8.4f s   (%.0f times longer)', ...
                        t_slow, t_slow / t_fast));
  printf_line (sprintf ('  round trip: max |ylm_analysis (ylm_synthesis (C)) - C| = %.1e', max (abs (D(:) - C(:)))));
  printf_line (sprintf ('              max |ylmforward (ylminverse (C)) - C|     = %.1e', max (abs (E(:) - C(:)))));

  % Many maps at once share the Legendre work; each gives what it gives
  % alone, bit for bit, and so does every thread count.
  K = 8;
  B = 512;
  M = complex (randn (2*B, 2*B, K), randn (2*B, 2*B, K));
  tic;  S = ylm_analysis (M, 'threads', 1);  t_one = toc;
  tic;  T = ylm_analysis (M);                t_all = toc;
  same = isequal (S, T) && isequal (S(:, :, 3), ylm_analysis (M(:, :, 3)));
  printf_line (sprintf ('A stack of %d complex maps at B = %d:', K, B));
  printf_line (sprintf ('  on one thread %.3f s, on every CPU %.3f s: %.1f times faster', ...
                        t_one, t_all, t_one / t_all));
  printf_line (sprintf ('  the same bits on one thread, on all, and for a map alone: %d', same));
end

function printf_line (text)
  fprintf ('%s\n', text);
end
