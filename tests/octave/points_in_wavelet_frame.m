## [X, Y, Z] = points_in_wavelet_frame (C, GAMMA, THETA, ALPHA)
## Points of the unit sphere at angle THETA from the unit centre C and at
## azimuth ALPHA in the directional wavelets' frame: for GAMMA = 0 the first
## axis runs along the meridian away from the north pole and the second
## eastwards; GAMMA turns both about C, counterclockwise seen from outside.
## THETA and ALPHA are arrays of one size, and so are X, Y, Z.
function [X, Y, Z] = points_in_wavelet_frame (c, gamma, theta, alpha)
  theta0 = acos (c(3));
  phi0 = atan2 (c(2), c(1));
  e_theta = [cos(theta0)*cos(phi0), cos(theta0)*sin(phi0), -sin(theta0)];
  e_phi = [-sin(phi0), cos(phi0), 0];
  f1 = cos (gamma) * e_theta + sin (gamma) * e_phi;
  f2 = -sin (gamma) * e_theta + cos (gamma) * e_phi;
  P = @(k) cos (theta) * c(k) + sin (theta) .* (cos (alpha) * f1(k) + sin (alpha) * f2(k));
  X = P (1);  Y = P (2);  Z = P (3);
endfunction
