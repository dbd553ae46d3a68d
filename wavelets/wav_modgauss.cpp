// Morlet wavelet on the sphere: a Gaussian envelope times a complex plane
// wave of wave number "k_0" running along the first axis of the wavelet's
// frame.  The planar radius is tan(theta/2), half the stereographic radius.
#include <cmath>

#include "wavelets/sphere_geometry.h"
#include "wavelets/wavelet_modules.h"

namespace sphaera {

namespace {

void evaluate_modgauss(const WaveletCall& call, double* out_re, double* out_im) {
  const DirectionalFrame frame = make_directional_frame(call.x0, call.y0, call.z0, call.angle);
  const double a = call.scale;
  const double k0 = call.extra[0];
  const double a_sq = a * a;
  const DilationConstants dilation = make_dilation(a);
  for (std::size_t i = call.count; i-- > 0;) {
    const FramePoint p = frame_coordinates(frame, call.x[i], call.y[i], call.z[i]);
    const double dist_sq = clamp_chord_distance_sq(pole_distance_sq(p.u, p.v, p.w));
    const double t = half_angle_tan_sq(dist_sq);
    const double ca = azimuth_cos_sin(p.u, p.v).ca;
    const double lambda = dilation_factor(dilation, dist_sq);
    const double phase = ((std::sqrt(t) * k0) / a) * ca;
    const double amplitude = (t / a_sq + 1.0) * (lambda * 0.5);
    const double envelope = std::exp((t * (-0.5)) / a_sq);
    out_re[i] = (std::cos(phase) * amplitude) * envelope;
    out_im[i] = (std::sin(phase) * amplitude) * envelope;
  }
}

}  // namespace

const WaveletModuleInfo wav_modgauss_module = {9, 1, {{"k_0", 6.0}}, true, evaluate_modgauss};

}  // namespace sphaera
