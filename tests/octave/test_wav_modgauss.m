## The Morlet wavelet: the complex closed form in the wavelet's own frame,
## the quoted values, quarter and half turns, and k_0 = 0.

%!test
%! [theta, alpha] = meshgrid ([0.05 0.3 0.8 1.4 2.1 2.9], linspace (0, 2*pi, 13));
%! for centre = {[2 -1 2], [0 0 1], [0 0 -1]}
%!   c = centre{1} / norm (centre{1});
%!   for gamma = [0 0.7 -2.2]
%!     [X, Y, Z] = points_in_wavelet_frame (c, gamma, theta, alpha);
%!     for a = [0.3 1 2]
%!       for k0 = [6 2.5]
%!         t = tan (theta / 2);  rho = t / a;
%!         expected = (1 + t.^2) / (2*a) .* exp (-rho.^2 / 2) .* exp (i * k0 * rho .* cos (alpha));
%!         W = wav_modgauss (X, Y, Z, centre{1}(1), centre{1}(2), centre{1}(3), a, gamma, k0);
%!         assert (W, expected, 1e-11 / a);
%!       endfor
%!     endfor
%!   endfor
%! endfor

%!test
%! assert (wav_modgauss (0, 0, 1, 0, 0, 1, 1, 0, 6), 0.5, 1e-15);
%! assert (wav_modgauss (0, 0, 1, 0, 0, 1, 0.25, 0, 6), 2, 1e-15);
%! W = wav_modgauss ([1 0], [0 1], [0 0], 0, 0, 1, 1, 0, 6);
%! assert (iscomplex (W));
%! assert (W, exp (-0.5) * [exp(6i), 1], 1e-12);
%! assert (W, [0.582 - 0.169i, 0.607], 1e-3);
%! ## A quarter turn makes the wave run along Y: the two points exchange values.
%! assert (wav_modgauss ([1 0], [0 1], [0 0], 0, 0, 1, 1, pi/2, 6), fliplr (W), 1e-12);
%! assert (wav_modgauss (0, 0, -1, 0, 0, 1, 1, 0, 6), 0);

## A half turn conjugates; k_0 = 0 leaves no imaginary part at all.
%!test
%! X = [0.3 -0.7 0.05 1.4 -0.2];  Y = [-0.5 0.1 0.9 0.2 -0.3];  Z = [0.81 0.2 -0.3 0.6 0.4];
%! W = wav_modgauss (X, Y, Z, -1, 0.5, 0.3, 0.8, 0.4, 6);
%! assert (wav_modgauss (X, Y, Z, -1, 0.5, 0.3, 0.8, 0.4 + pi, 6), conj (W), 1e-12);
%! W0 = wav_modgauss (X, Y, Z, -1, 0.5, 0.3, 0.8, 0.4, 0);
%! assert (imag (W0), zeros (size (X)));
%! assert (real (W0), abs (W), 1e-15);

## Turning the points and gamma together about the centre changes nothing.
%!test
%! X = [0.3 -0.7 0.05 1.4 -0.2];  Y = [-0.5 0.1 0.9 0.2 -0.3];  Z = [0.81 0.2 -0.3 0.6 0.4];
%! c = [1 2 2] / 3;
%! W = wav_modgauss (X, Y, Z, 1, 2, 2, 0.6, 0.9, 6);
%! K = [0 -c(3) c(2); c(3) 0 -c(1); -c(2) c(1) 0];
%! for beta = [0.3 pi/2 2 -1.1]
%!   P = (eye (3) + sin (beta) * K + (1 - cos (beta)) * K^2) * [X; Y; Z];
%!   assert (wav_modgauss (P(1,:), P(2,:), P(3,:), 1, 2, 2, 0.6, 0.9 + beta, 6), W, 1e-12);
%! endfor
