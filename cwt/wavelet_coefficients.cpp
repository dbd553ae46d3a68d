#include "cwt/wavelet_coefficients.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

#include "core/quadrature.h"
#include "wigner/coefficient_layout.h"

namespace sphaera::cwt {

// The analysis of bandwidth F takes the degrees l < B of a function from its
// degrees below about 2F - B: twice B leaves every degree below 3B exact, and
// at least 64 keeps the broad wavelets a small B meets exact too (their
// spectra fall slowly, from the flattening towards the antipode).
std::size_t fine_bandwidth(std::size_t B) { return std::max<std::size_t>(2 * B, 64); }

namespace {

// An axisymmetric wavelet has the order 0 alone, f_l0 = sqrt(2 pi) times the
// integral over x = cos(theta) of psi Pn_l(x): summed over the grid's 2F
// colatitudes with its quadrature weights, the same sum the analysis of the
// whole grid makes for a function that does not depend on the longitude,
// from 2F values of the wavelet instead of 4F^2.
Status axisymmetric_wavelet(const WaveletChoice& choice, std::size_t F, std::vector<double>& re,
                            std::vector<double>& im, std::vector<double>& weights) {
  const std::size_t side = 2 * F;
  const double pi = 3.141592653589793;
  std::vector<double> x(side), y(side, 0.0), z(side);
  for (std::size_t t = 0; t < side; ++t) {
    const double theta = static_cast<double>(2 * t + 1) * pi / static_cast<double>(4 * F);
    x[t] = std::sin(theta);
    z[t] = std::cos(theta);
  }
  WaveletCall call;
  call.count = side;
  call.x = x.data();
  call.y = y.data();
  call.z = z.data();
  call.scale = choice.scale;
  call.extra[0] = choice.extra[0];
  call.extra[1] = choice.extra[1];
  const bool complex_values = choice.wavelet->info->complex_output;
  std::vector<double> v_re(side), v_im(side, 0.0);
  choice.wavelet->info->evaluate(call, v_re.data(), complex_values ? v_im.data() : nullptr);
  if (weights.size() != 2 * side) {
    weights.assign(2 * side, 0.0);
    quadrature_weights(static_cast<int>(F), weights.data());
  }
  // P_l(z) by its recurrence l P_l = (2l - 1) z P_(l-1) - (l - 1) P_(l-2).
  std::vector<double> a(F + 1), b(F + 1);
  for (std::size_t l = 1; l <= F; ++l) {
    const double dl = static_cast<double>(l);
    a[l] = (2.0 * dl - 1.0) / dl;
    b[l] = (dl - 1.0) / dl;
  }
  std::vector<double> sum_re(F, 0.0), sum_im(F, 0.0);
  for (std::size_t t = 0; t < side; ++t) {
    double previous = 0.0, current = 1.0;
    const double wr = weights[t] * v_re[t], wi = weights[t] * v_im[t];
    for (std::size_t l = 0; l < F; ++l) {
      sum_re[l] += wr * current;
      sum_im[l] += wi * current;
      const double next = a[l + 1] * z[t] * current - b[l + 1] * previous;
      previous = current;
      current = next;
    }
  }
  re.assign(F * F, 0.0);
  im.assign(F * F, 0.0);
  for (std::size_t l = 0; l < F; ++l) {
    const double factor = std::sqrt(2.0 * pi) * std::sqrt((2.0 * static_cast<double>(l) + 1.0) / 2.0);
    const std::size_t at = wigner::host_offset(l, 0, F);
    re[at] = factor * sum_re[l];
    im[at] = factor * sum_im[l];
  }
  return Status::ok;
}

// The wavelet sampled on the grid of bandwidth F (column-major, like a host
// map) and analysed there: F x F host matrices.
Status analysed_wavelet(const WaveletChoice& choice, std::size_t F, std::vector<double>& re,
                        std::vector<double>& im, std::vector<double>& weights) {
  if (choice.wavelet->axisymmetric) return axisymmetric_wavelet(choice, F, re, im, weights);
  const std::size_t side = 2 * F;
  std::vector<double> x(side * side), y(side * side), z(side * side);
  const double pi = 3.141592653589793;
  for (std::size_t j = 0; j < side; ++j) {
    const double phi = 2.0 * pi * static_cast<double>(j) / static_cast<double>(side);
    for (std::size_t t = 0; t < side; ++t) {
      const double theta = static_cast<double>(2 * t + 1) * pi / static_cast<double>(4 * F);
      const std::size_t at = t + side * j;
      x[at] = std::sin(theta) * std::cos(phi);
      y[at] = std::sin(theta) * std::sin(phi);
      z[at] = std::cos(theta);
    }
  }
  WaveletCall call;
  call.count = side * side;
  call.x = x.data();
  call.y = y.data();
  call.z = z.data();
  call.x0 = 0.0;
  call.y0 = 0.0;
  call.z0 = 1.0;
  call.scale = choice.scale;
  call.angle = 0.0;
  call.extra[0] = choice.extra[0];
  call.extra[1] = choice.extra[1];
  const bool complex_values = choice.wavelet->info->complex_output;
  std::vector<double> v_re(side * side), v_im(complex_values ? side * side : 0);
  choice.wavelet->info->evaluate(call, v_re.data(), complex_values ? v_im.data() : nullptr);
  x = std::vector<double>();
  y = std::vector<double>();
  z = std::vector<double>();
  re.assign(F * F, 0.0);
  im.assign(F * F, 0.0);
  return analysis(F, v_re.data(), complex_values ? v_im.data() : nullptr, re.data(), im.data());
}

// The power of each degree l < F of an F x F coefficient matrix.
std::vector<long double> degree_power(const std::vector<double>& re, const std::vector<double>& im,
                                      std::size_t F) {
  std::vector<long double> power(F, 0.0L);
  wigner::for_each_coefficient(F, [&](std::size_t l, long, std::size_t at) {
    power[l] += static_cast<long double>(re[at]) * re[at] + static_cast<long double>(im[at]) * im[at];
  });
  return power;
}

// sqrt(power at degrees >= B / all power), 1 for values that are not finite.
double lost_fraction(const std::vector<long double>& power, std::size_t B) {
  long double kept = 0.0L, cut = 0.0L;
  for (std::size_t l = 0; l < power.size(); ++l) (l < B ? kept : cut) += power[l];
  const long double total = kept + cut;
  const double lost = total > 0.0L ? static_cast<double>(std::sqrt(cut / total)) : 0.0;
  return std::isfinite(lost) ? lost : 1.0;  // NaN or Inf in the wavelet's values
}

}  // namespace

Status north_pole_coefficients(const WaveletChoice& choice, std::size_t B, double* coef_re,
                               double* coef_im, double* lost, std::vector<double>* weights) {
  const std::size_t F = fine_bandwidth(B);
  try {
    std::vector<double> fine_re, fine_im, own_weights;
    const Status s = analysed_wavelet(choice, F, fine_re, fine_im, weights != nullptr ? *weights : own_weights);
    if (s != Status::ok) return s;
    wigner::for_each_coefficient(B, [&](std::size_t l, long m, std::size_t to) {
      const std::size_t at = wigner::host_offset(l, m, F);
      coef_re[to] = fine_re[at];
      coef_im[to] = fine_im[at];
    });
    *lost = lost_fraction(degree_power(fine_re, fine_im, F), B);
    return Status::ok;
  } catch (const std::bad_alloc&) {
    return Status::out_of_memory;
  }
}

std::size_t search_bandwidth(std::size_t B) {
  return std::min<std::size_t>(std::max<std::size_t>(8 * B, 64), 1024);
}

std::size_t sufficient_bandwidth(const WaveletChoice& choice, std::size_t B, double tolerance) {
  const std::size_t S = search_bandwidth(B);
  try {
    std::vector<double> re, im, weights;
    if (analysed_wavelet(choice, S, re, im, weights) != Status::ok) return 0;
    const std::vector<long double> power = degree_power(re, im, S);
    for (std::size_t b = 2 * B; 2 * b <= S; b *= 2)
      if (lost_fraction(power, b) <= tolerance) return b;
    return 0;
  } catch (const std::bad_alloc&) {
    return 0;
  }
}

}  // namespace sphaera::cwt
