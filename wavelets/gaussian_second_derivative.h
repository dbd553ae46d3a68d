// What the two second-derivative-of-Gaussian wavelets share: both take each
// point into the wavelet's frame and read a planar Gaussian derivative at its
// stereographic radius; they differ only in the angular bracket.
#pragma once

#include <cmath>

#include "wavelets/sphere_geometry.h"
#include "wavelets/wavelet.h"

namespace sphaera {

// bracket(rho, azimuth) gives the planar derivative's polynomial factor at
// radius rho = r / a (in units of the scale) and the point's azimuth.
template <typename Bracket>
void evaluate_gaussian_second_derivative(const WaveletCall& call, double* out, Bracket bracket) {
  const DirectionalFrame frame = make_directional_frame(call.x0, call.y0, call.z0, call.angle);
  const double a = call.scale;
  const double norm = std::sqrt(0.4244131815783876);  // sqrt(4 / (3 pi)): unit L2 norm
  for (std::size_t i = call.count; i-- > 0;) {
    const FramePoint p = frame_coordinates(frame, call.x[i], call.y[i], call.z[i]);
    const double dist_sq = clamp_chord_distance_sq(pole_distance_sq(p.u, p.v, p.w));
    const double r = stereo_radius(dist_sq);
    const double rho = r / a;
    const AzimuthCosSin azimuth = azimuth_cos_sin(p.u, p.v);
    const double factor = (stereo_factor(r * r) / a) * norm;
    const double gauss = std::exp(rho * (-0.5 * rho));
    out[i] = bracket(rho, azimuth) * factor * gauss;
  }
}

}  // namespace sphaera
