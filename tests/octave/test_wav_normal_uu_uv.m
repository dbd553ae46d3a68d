## The second derivatives of a Gaussian, wav_normal_uu and wav_normal_uv:
## closed forms in the wavelet's own frame, quarter and half turns, turning
## points and angle together, and special values.

%!shared n2
%! n2 = sqrt (4 / (3*pi));

%!test
%! [theta, alpha] = meshgrid ([0.05 0.3 0.8 1.4 2.1 2.9], linspace (0, 2*pi, 13));
%! for centre = {[2 -1 2], [0 0 1], [0 0 -1], [-1 0 0]}
%!   c = centre{1} / norm (centre{1});
%!   for gamma = [0 0.7 pi/2 -2.2]
%!     [X, Y, Z] = points_in_wavelet_frame (c, gamma, theta, alpha);
%!     for a = [0.3 1 2]
%!       t = tan (theta / 2);  rho = 2 * t / a;
%!       x = rho .* cos (alpha);  y = rho .* sin (alpha);
%!       common = (1 + t.^2) * n2 / a .* exp (-rho.^2 / 2);
%!       args = {centre{1}(1), centre{1}(2), centre{1}(3), a, gamma};
%!       assert (wav_normal_uu (X, Y, Z, args{:}), (1 - x.^2) .* common, 1e-11 / a);
%!       assert (wav_normal_uv (X, Y, Z, args{:}), -x .* y .* common, 1e-11 / a);
%!     endfor
%!   endfor
%! endfor

%!assert (wav_normal_uu (0, 0, 1, 0, 0, 1, 1, 0), sqrt (4 / (3*pi)), 1e-15)
%!assert (wav_normal_uu (0, -1, 0, 0, -2, 0, 0.5, 0.3), 2 * sqrt (4 / (3*pi)), 1e-15)
%!assert (wav_normal_uv (0, 0, 1, 0, 0, 1, 1, 0), 0)
%!assert (wav_normal_uu (0, 0, -1, 0, 0, 1, 1, 0), 0)

## Along the first axis: uv vanishes and uu changes sign where rho = 1.
%!test
%! a = 0.6;  theta0 = 2 * atan (a / 2);              # rho = 2 tan(theta/2)/a = 1
%! theta = theta0 + [-0.01 0 0.01];
%! uu = wav_normal_uu (sin (theta), zeros (1, 3), cos (theta), 0, 0, 1, a, 0);
%! assert (uu(1) > 0 && uu(3) < 0);
%! assert (uu(2), 0, 1e-12);
%! assert (wav_normal_uv (sin (theta), zeros (1, 3), cos (theta), 0, 0, 1, a, 0), zeros (1, 3), 1e-15);

## gamma + pi/2 changes the sign of uv; gamma + pi changes neither; turning
## the points and gamma together about the centre changes nothing.
%!test
%! X = [0.3 -0.7 0.05 1.4 -0.2];  Y = [-0.5 0.1 0.9 0.2 -0.3];  Z = [0.81 0.2 -0.3 0.6 0.4];
%! centre = [1 2 2];  c = centre / 3;
%! for f = {@wav_normal_uu, @wav_normal_uv}
%!   W = f{1} (X, Y, Z, centre(1), centre(2), centre(3), 0.8, 0.4);
%!   assert (f{1} (X, Y, Z, centre(1), centre(2), centre(3), 0.8, 0.4 + pi), W, 1e-12);
%!   for beta = [0.3 pi/2 2 -1.1]
%!     K = [0 -c(3) c(2); c(3) 0 -c(1); -c(2) c(1) 0];
%!     R = eye (3) + sin (beta) * K + (1 - cos (beta)) * K^2;   # counterclockwise about c
%!     P = R * [X; Y; Z];
%!     assert (f{1} (P(1,:), P(2,:), P(3,:), centre(1), centre(2), centre(3), 0.8, 0.4 + beta), W, 1e-12);
%!   endfor
%! endfor
%! uv = wav_normal_uv (X, Y, Z, centre(1), centre(2), centre(3), 0.8, 0.4);
%! assert (wav_normal_uv (X, Y, Z, centre(1), centre(2), centre(3), 0.8, 0.4 + pi/2), -uv, 1e-12);
