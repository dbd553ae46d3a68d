// Elongated Mexican hat on the sphere: the negative Laplacian of a planar
// Gaussian with variances sigma1 along the frame's first axis and sigma2
// along its second, carried onto the sphere by stereographic projection.
// "e" sets the elongation (sigma2 / sigma1 = (1 - e^2)^(1/4)) and "s" the sum
// sigma1 + sigma2; the planar function has unit L2 norm and zero integral.
#include <cmath>

#include "wavelets/sphere_geometry.h"
#include "wavelets/wavelet_modules.h"

namespace sphaera {

namespace {

void evaluate_stretchedhat(const WaveletCall& call, double* out_re, double* /*out_im*/) {
  const DirectionalFrame frame = make_directional_frame(call.x0, call.y0, call.z0, call.angle);
  const double e = call.extra[0];
  const double sigma = call.extra[1];
  const double kappa = std::sqrt(std::sqrt(1.0 - e * e));
  const double sigma1 = sigma / (kappa + 1.0);
  const double sigma2 = sigma - sigma1;
  const double norm =
      2.0 / std::sqrt(std::sqrt(sigma2) * (std::sqrt(sigma1) * 3.141592653589793) *
                      (sigma2 * (sigma1 + sigma1) + (3.0 * sigma1 * sigma1 + 3.0 * sigma2 * sigma2)));
  const double a = call.scale;
  const double k = norm / a;
  const double a_sq = a * a;
  const double d = 2.0 * a_sq;
  const double sum = sigma2 + sigma1;
  const double ratio21 = sigma2 / sigma1;
  const double ratio12 = sigma1 / sigma2;
  const double inv1 = 1.0 / sigma1;
  const double inv2 = 1.0 / sigma2;
  for (std::size_t i = call.count; i-- > 0;) {
    const FramePoint p = frame_coordinates(frame, call.x[i], call.y[i], call.z[i]);
    const double dist_sq = clamp_chord_distance_sq(pole_distance_sq(p.u, p.v, p.w));
    const double r_sq = stereo_radius_sq(dist_sq);
    const double q = stereo_factor(r_sq);
    AzimuthCosSin azimuth = azimuth_cos_sin(p.u, p.v);
    // Away from the centre, a point with u = v = 0 (on the sphere: the
    // antipode) has no azimuth, and ca = sa = 0 would leave the Gaussian at 1
    // and the value near 3e10 while every neighbour is near 0.  Such points
    // take the limit along the frame's first axis instead.
    if (p.u == 0.0 && p.v == 0.0 && dist_sq != 0.0) azimuth = {1.0, 0.0};
    const double c = azimuth.ca * azimuth.ca;
    const double s = azimuth.sa * azimuth.sa;
    const double b = (ratio21 * c + ratio12 * s) * (r_sq / a_sq);
    const double gauss = std::exp(-((c * inv1 + s * inv2) * (r_sq / d)));
    out_re[i] = (sum - b) * (q * k) * gauss;
  }
}

}  // namespace

const WaveletModuleInfo wav_stretchedhat_module = {
    10, 2, {{"e", 0.99}, {"s", 2.0}}, false, evaluate_stretchedhat};

}  // namespace sphaera
