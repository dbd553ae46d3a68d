// Mexican hat wavelet carried onto the sphere by stereographic dilation.
#include <cmath>

#include "wavelets/sphere_geometry.h"
#include "wavelets/wavelet_modules.h"

namespace sphaera {

namespace {

void evaluate_hat(const WaveletCall& call, double* out_re, double* /*out_im*/) {
  const NormalisedCentre centre = normalise_centre(call.x0, call.y0, call.z0);
  const double a = call.scale;
  const double a_sq = a * a;
  // With this constant the planar hat has unit L2 norm at any scale; stereo_factor below offsets
  // the projection's area change, so the norm carries over to the sphere.
  const double k = (1.0 / std::sqrt(6.283185307179586)) / a;
  const double d = 2.0 * a_sq;
  for (std::size_t i = call.count; i-- > 0;) {
    const double dist_sq =
        clamp_chord_distance_sq(chord_distance_sq(call.x[i], call.y[i], call.z[i], centre));
    const double r_sq = stereo_radius_sq(dist_sq);
    const double e = std::exp(-(r_sq / d));
    // Positive near the centre, zero at r_sq = 2 a^2, negative beyond; at a = 1 the centre gives
    // 2k, about 0.798.
    out_re[i] = ((2.0 - r_sq / a_sq) * (stereo_factor(r_sq) * k)) * e;
  }
}

}  // namespace

// The eighth argument, the angle, is still required though the hat depends on distance alone.
const WaveletModuleInfo wav_hat_module = {8, 0, {}, false, evaluate_hat};

}  // namespace sphaera
