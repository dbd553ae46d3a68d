## sphere_rotate against the definition g(w) = f(R^-1 w), R = Rz(alpha)
## Ry(beta) Rz(gamma): the rotated point of every grid sample, and f there
## summed from its harmonics directly (legendre), independent of the
## transforms.

%!function f = harmonics_at (C, theta, phi)
%!  ## sum f(l,m) Y_l^m (theta, phi) for the packed B x B matrix C, at points
%!  ## of any shape; Y_l^m orthonormal with the factor (-1)^m, which
%!  ## legendre's "norm" leaves out; Y_l^-u = (-1)^u conj (Y_l^u).
%!  B = rows (C);
%!  x = cos (theta(:)');
%!  f = zeros (size (x));
%!  for l = 0:B-1
%!    P = legendre (l, x, "norm") .* (-1).^(0:l)' / sqrt (2*pi);
%!    for m = -l:l
%!      [r, c] = ylm_index (l, m, B);
%!      u = abs (m);
%!      Y = P(u+1, :) .* exp (1i * m * phi(:)');
%!      if (m < 0)
%!        Y *= (-1)^u;
%!      endif
%!      f += C(r, c) * Y;
%!    endfor
%!  endfor
%!  f = reshape (f, size (theta));
%!endfunction

%!function R = rotation (alpha, beta, gamma)
%!  Rz = @(t) [cos(t) -sin(t) 0; sin(t) cos(t) 0; 0 0 1];
%!  Ry = @(t) [cos(t) 0 sin(t); 0 1 0; -sin(t) 0 cos(t)];
%!  R = Rz (alpha) * Ry (beta) * Rz (gamma);
%!endfunction

## Random functions of bandwidth B, real (c(l,-m) = (-1)^m conj c(l,m)) and
## complex, odd and even B, angles of every quadrant: G at each grid point w
## against f at R^-1 w.
%!test
%! cases = {5,  [0.3 1.1 -0.8],  "complex"
%!          8,  [-2.0 2.9 1.7],  "real"
%!          8,  [4.0 -0.6 0.0],  "complex"
%!          13, [1.0 0.5 3.0],   "real"};
%! randn ("state", 12);
%! for k = 1:rows (cases)
%!   [B, angles, kind] = cases{k, :};
%!   C = randn (B) + 1i * randn (B);
%!   if (strcmp (kind, "real"))
%!     for l = 0:B-1
%!       [r, c] = ylm_index (l, 0, B);  C(r, c) = real (C(r, c));
%!       for m = 1:l
%!         [r, c] = ylm_index (l, m, B);  [rn, cn] = ylm_index (l, -m, B);
%!         C(rn, cn) = (-1)^m * conj (C(r, c));
%!       endfor
%!     endfor
%!   endif
%!   [theta, phi] = ylm_grid (B);
%!   theta = theta * ones (size (phi));
%!   phi = ones (rows (theta), 1) * phi;
%!   F = harmonics_at (C, theta, phi);
%!   if (strcmp (kind, "real"))
%!     F = real (F);
%!   endif
%!   G = sphere_rotate (F, angles(1), angles(2), angles(3));
%!   assert (isreal (G), strcmp (kind, "real"));
%!   w = [sin(theta(:)) .* cos(phi(:)), sin(theta(:)) .* sin(phi(:)), cos(theta(:))]';
%!   v = rotation (angles(1), angles(2), angles(3)) \ w;
%!   expected = harmonics_at (C, reshape (acos (max (min (v(3, :), 1), -1)), size (theta)),
%!                            reshape (atan2 (v(2, :), v(1, :)), size (theta)));
%!   if (strcmp (kind, "real"))
%!     expected = real (expected);
%!   endif
%!   err = max (abs (G(:) - expected(:))) / max (abs (F(:)));
%!   assert (err < 1e-13, sprintf ("B = %d, %s: error %g", B, kind, err));
%! endfor

## A closed form: the linear function f(w) = a . w rotates to
## g(w) = a . (R^-1 w) = (R a) . w; with a along z, what f has at the north
## pole g has at colatitude beta, longitude alpha.
%!test
%! B = 6;
%! [theta, phi] = ylm_grid (B);
%! X = sin (theta) * cos (phi);  Y = sin (theta) * sin (phi);  Z = cos (theta) * ones (size (phi));
%! a = [0.3; -1.2; 2.0];
%! F = a(1) * X + a(2) * Y + a(3) * Z;
%! for angles = [0.5 2.0 -1.0; 0 pi/2 0; pi 0.1 -pi/3]'
%!   b = rotation (angles(1), angles(2), angles(3)) * a;
%!   G = sphere_rotate (F, angles(1), angles(2), angles(3));
%!   assert (G, b(1) * X + b(2) * Y + b(3) * Z, 1e-14 * norm (a));
%! endfor
