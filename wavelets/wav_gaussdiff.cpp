// Difference of Gaussians on the sphere: the Gaussian dilated to the scale a
// minus the same Gaussian dilated to alpha * a.  "isl1" = 0 keeps the
// dilation factors plain and weights the second term by 1/alpha; any other
// value squares both factors, so that each term keeps the Gaussian's
// integral and the difference integrates to zero.
#include <cmath>

#include "wavelets/sphere_geometry.h"
#include "wavelets/wavelet_modules.h"

namespace sphaera {

namespace {

void evaluate_gaussdiff(const WaveletCall& call, double* out_re, double* /*out_im*/) {
  const NormalisedCentre centre = normalise_centre(call.x0, call.y0, call.z0);
  const double a = call.scale;
  const double alpha = call.extra[0];
  const double a_sq = a * a;
  const double wide_sq = (a_sq * alpha) * alpha;  // (alpha a)^2
  const DilationConstants narrow = make_dilation(a);
  // The wide factor keeps the numerator 2a of the narrow one: it is the
  // dilation factor at alpha * a divided by alpha, which is the plain form's
  // 1/alpha weight.
  const DilationConstants wide = {narrow.two_a, 0.5 * (1.0 - wide_sq), 2.0 * wide_sq};
  // Anything but 0 squares (NaN included); this differs from the single
  // Gaussian, which squares for exactly 1 only.
  const bool squared = call.extra[1] != 0.0;
  for (std::size_t i = call.count; i-- > 0;) {
    const double dist_sq =
        clamp_chord_distance_sq(chord_distance_sq(call.x[i], call.y[i], call.z[i], centre));
    const double t = half_angle_tan_sq(dist_sq);
    const double lambda1 = dilation_factor(narrow, dist_sq);
    const double lambda2 = dilation_factor(wide, dist_sq);
    const double e1 = std::exp(-(t / a_sq));
    const double e2 = std::exp(-(t / wide_sq));
    out_re[i] = squared ? e1 * (lambda1 * lambda1) - e2 * ((alpha * alpha * lambda2) * lambda2)
                        : e1 * lambda1 - e2 * lambda2;
  }
}

}  // namespace

const WaveletModuleInfo wav_gaussdiff_module = {
    10, 2, {{"alpha", 1.25}, {"isl1", 0.0}}, false, evaluate_gaussdiff};

}  // namespace sphaera
