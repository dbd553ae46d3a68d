#include "cwt/cwt.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "cwt/directional.h"
#include "wigner/coefficient_layout.h"
#include "wigner/half_pi.h"

namespace sphaera::cwt {

namespace {

std::size_t band_of(const PreparedScale& s, std::size_t B) {
  double largest = 0.0;
  for (std::size_t i = 0; i < B * B; ++i) largest = std::fmax(largest, std::hypot(s.re[i], s.im[i]));
  std::size_t band = 1;
  wigner::for_each_coefficient(B, [&](std::size_t, long n, std::size_t at) {
    const std::size_t u = static_cast<std::size_t>(n < 0 ? -n : n);
    if (u + 1 > band && std::hypot(s.re[at], s.im[at]) > azimuthal_tolerance * largest) band = u + 1;
  });
  return band;
}

// W_lm = sqrt(4 pi / (2l + 1)) f_lm conj(psi_l0), synthesised.
Status axisymmetric(std::size_t B, const std::vector<double>& f_re, const std::vector<double>& f_im,
                    const PreparedScale& s, double* out_re, double* out_im, const Execution& exec) {
  std::vector<double> w_re(B * B, 0.0), w_im(B * B, 0.0), factor_re(B), factor_im(B);
  const double four_pi = 4.0 * 3.141592653589793;
  for (std::size_t l = 0; l < B; ++l) {
    const std::size_t zero = wigner::host_offset(l, 0, B);
    const double factor = std::sqrt(four_pi / static_cast<double>(2 * l + 1));
    factor_re[l] = s.re[zero] * factor;
    factor_im[l] = -s.im[zero] * factor;
  }
  wigner::for_each_coefficient(B, [&](std::size_t l, long, std::size_t at) {
    const double pr = factor_re[l], pi = factor_im[l];
    w_re[at] = f_re[at] * pr - f_im[at] * pi;
    w_im[at] = f_re[at] * pi + f_im[at] * pr;
  });
  return synthesis(B, w_re.data(), w_im.data(), out_re, out_im, exec);
}

}  // namespace

Status prepare(std::size_t B, const WaveletChoice& choice, const double* scales,
               std::size_t scale_count, Prepared* out, const Execution& exec) {
  if (B == 0 || B > wigner::max_bandwidth || scale_count == 0) return Status::invalid_size;
  try {
    out->B = B;
    out->choice = choice;
    out->scales.assign(scale_count, PreparedScale());
    std::size_t widest = 1;
    for (std::size_t k = 0; k < scale_count; ++k) {
      PreparedScale& s = out->scales[k];
      s.scale = scales[k];
      s.re.assign(B * B, 0.0);
      s.im.assign(B * B, 0.0);
      WaveletChoice c = choice;
      c.scale = scales[k];
      const Status st = north_pole_coefficients(c, B, s.re.data(), s.im.data(), &s.lost, exec);
      if (st != Status::ok) return st;
      s.azimuthal_band = choice.wavelet->axisymmetric ? 1 : band_of(s, B);
      widest = std::max(widest, s.azimuthal_band);
    }
    out->default_orientations = 2 * widest - 1;
    return Status::ok;
  } catch (const std::bad_alloc&) {
    return Status::out_of_memory;
  }
}

Status transform(const Prepared& p, const double* map_re, const double* map_im,
                 std::size_t orientations, double* out_re, double* out_im, const Execution& exec,
                 bool directional_path) {
  const std::size_t B = p.B;
  const std::size_t plane = 4 * B * B;
  if (orientations == 0) return Status::invalid_size;
  try {
    std::vector<double> f_re(B * B), f_im(B * B);
    Status st = analysis(B, map_re, map_im, f_re.data(), f_im.data(), exec);
    if (st != Status::ok) return st;
    const bool real = out_im == nullptr;
    for (std::size_t k = 0; k < p.scales.size(); ++k) {
      const PreparedScale& s = p.scales[k];
      double* w_re = out_re + k * orientations * plane;
      double* w_im = real ? nullptr : out_im + k * orientations * plane;
      if (p.choice.wavelet->axisymmetric && !directional_path) {
        st = axisymmetric(B, f_re, f_im, s, w_re, w_im, exec);
        if (st != Status::ok) return st;
        // The same values at every orientation.
        for (std::size_t g = 1; g < orientations; ++g) {
          std::copy(w_re, w_re + plane, w_re + g * plane);
          if (w_im != nullptr) std::copy(w_im, w_im + plane, w_im + g * plane);
        }
      } else {
        // One spin-weighted synthesis per order of the wavelet.
        st = spin_directional(B, f_re.data(), f_im.data(), s.re.data(), s.im.data(), s.azimuthal_band,
                              orientations, w_re, w_im, exec);
        if (st != Status::ok) return st;
      }
      if (exec.interrupt_pending != nullptr && exec.interrupt_pending(exec.context))
        return Status::interrupted;
    }
    return Status::ok;
  } catch (const std::bad_alloc&) {
    return Status::out_of_memory;
  }
}

}  // namespace sphaera::cwt
