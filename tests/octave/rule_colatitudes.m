## theta = rule_colatitudes (rule, n)
## The colatitudes of the n rows of a grid of each rule, from the north, by
## their definitions (the Gauss nodes as the eigenvalues of the Jacobi
## matrix of the Legendre polynomials): an independent reference for the
## grids the toolbox takes.
function theta = rule_colatitudes (rule, n)
  t = (0:n-1)';
  switch (rule)
    case "fejer1"
      theta = (t + 0.5) * pi / n;
    case "clenshaw_curtis"
      theta = t * pi / (n - 1);
    case "driscoll_healy"
      theta = t * pi / n;
    case "gauss"
      k = (1:n-1)';
      b = k ./ sqrt (4 * k.^2 - 1);
      x = sort (eig (diag (b, 1) + diag (b, -1)), "descend");
      theta = acos (max (min (x, 1), -1));
  endswitch
endfunction
