// Gaussian on the sphere, dilated by stereographic dilation.  "isl1" = 1
// squares the dilation factor (its Jacobian), which keeps the integral under
// dilation; any other value keeps the plain factor and with it the L2 norm.
#include <cmath>

#include "wavelets/sphere_geometry.h"
#include "wavelets/wavelet_modules.h"

namespace sphaera {

namespace {

void evaluate_normal(const WaveletCall& call, double* out_re, double* /*out_im*/) {
  const NormalisedCentre centre = normalise_centre(call.x0, call.y0, call.z0);
  const double a = call.scale;
  const double a_sq = a * a;
  const DilationConstants dilation = make_dilation(a);
  // Only exactly 1 selects the squared factor.
  const bool squared = call.extra[0] == 1.0;
  for (std::size_t i = call.count; i-- > 0;) {
    const double dist_sq =
        clamp_chord_distance_sq(chord_distance_sq(call.x[i], call.y[i], call.z[i], centre));
    const double t = half_angle_tan_sq(dist_sq);
    double lambda = dilation_factor(dilation, dist_sq);
    if (squared) lambda = lambda * lambda;
    out_re[i] = std::exp(-(t / a_sq)) * lambda;
  }
}

}  // namespace

const WaveletModuleInfo wav_normal_module = {9, 1, {{"isl1", 0.0}}, false, evaluate_normal};

}  // namespace sphaera
