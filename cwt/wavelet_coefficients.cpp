#include "cwt/wavelet_coefficients.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

#include <fftw3.h>

#include "core/fftw_threads.h"
#include "wigner/coefficient_layout.h"

namespace sphaera::cwt {

// The analysis of bandwidth F takes the degrees l < B of a function from its
// degrees below about 2F - B: twice B leaves every degree below 3B exact, and
// at least 64 keeps the broad wavelets a small B meets exact too (their
// spectra fall slowly, from the flattening towards the antipode).
std::size_t fine_bandwidth(std::size_t B) { return std::max<std::size_t>(2 * B, 64); }

namespace {

// Fejer's first rule on the n colatitudes (2t + 1) pi / (2n) of the grid,
// for the integral over x = cos(theta) in [-1, 1]:
//   w_t = (2/n) (1 - 2 sum_(j >= 1, 2j < n) cos(2j theta_t) / (4j^2 - 1)),
// the DCT-III of the sequence 1, 0, -1/3, 0, -1/15, ... (the interpolatory
// rule of these nodes, the one the grid's analysis sums with), in
// O(n log n).
bool fejer_weights(std::size_t n, std::vector<double>& w) {
  std::vector<double> x(n, 0.0);
  w.assign(n, 0.0);
  x[0] = 1.0;
  for (std::size_t j = 1; 2 * j < n; ++j) {
    const double dj = static_cast<double>(j);
    x[2 * j] = -1.0 / (4.0 * dj * dj - 1.0);
  }
  const PlannerThreads saved = plan_single_threaded();
  fftw_plan plan = fftw_plan_r2r_1d(static_cast<int>(n), x.data(), w.data(), FFTW_REDFT01, FFTW_ESTIMATE);
  if (plan != nullptr) {
    fftw_execute(plan);
    fftw_destroy_plan(plan);
  }
  restore_planner_threads(saved);
  if (plan == nullptr) return false;
  // FFTW's REDFT01 is x_0 + 2 sum_(j >= 1) x_j cos(pi j (2t + 1) / (2n)).
  for (double& v : w) v *= 2.0 / static_cast<double>(n);
  return true;
}

// The wavelet's coefficients on the grid of bandwidth F.  For an
// axisymmetric wavelet only the order 0 is there (`order_zero`, F values,
// re and im indexed by degree); otherwise re and im are the F x F host
// matrices of the grid's analysis.
struct FineWavelet {
  std::size_t F = 0;
  bool order_zero = false;
  std::vector<double> re, im;
};

// The north-pole wavelet (angle 0) at the given points, as its module
// evaluates it; im holds zeros for a real wavelet.
void evaluate_at_north_pole(const WaveletChoice& choice, const std::vector<double>& x,
                            const std::vector<double>& y, const std::vector<double>& z,
                            std::vector<double>& re, std::vector<double>& im) {
  WaveletCall call;
  call.count = x.size();
  call.x = x.data();
  call.y = y.data();
  call.z = z.data();
  call.scale = choice.scale;
  call.extra[0] = choice.extra[0];
  call.extra[1] = choice.extra[1];
  re.assign(x.size(), 0.0);
  im.assign(x.size(), 0.0);
  choice.wavelet->info->evaluate(call, re.data(), choice.wavelet->info->complex_output ? im.data() : nullptr);
}

// f_l0 = sqrt(2 pi) times the integral over x = cos(theta) of psi Pn_l(x),
// by Fejer's rule on the grid's 2F colatitudes: the same sum the analysis of
// the whole grid makes for a function that does not depend on the
// longitude, from 2F values of the wavelet instead of 4F^2.
Status order_zero_coefficients(const WaveletChoice& choice, std::size_t F, FineWavelet& out) {
  const std::size_t side = 2 * F;
  const double pi = 3.141592653589793;
  std::vector<double> x(side), y(side, 0.0), z(side);
  for (std::size_t t = 0; t < side; ++t) {
    const double theta = static_cast<double>(2 * t + 1) * pi / static_cast<double>(4 * F);
    x[t] = std::sin(theta);
    z[t] = std::cos(theta);
  }
  std::vector<double> v_re, v_im, weights;
  evaluate_at_north_pole(choice, x, y, z, v_re, v_im);
  if (!fejer_weights(side, weights)) return Status::out_of_memory;
  // P_l(z) by its recurrence l P_l = (2l - 1) z P_(l-1) - (l - 1) P_(l-2).
  std::vector<double> a(F + 1), b(F + 1);
  for (std::size_t l = 1; l <= F; ++l) {
    const double dl = static_cast<double>(l);
    a[l] = (2.0 * dl - 1.0) / dl;
    b[l] = (dl - 1.0) / dl;
  }
  out.F = F;
  out.order_zero = true;
  out.re.assign(F, 0.0);
  out.im.assign(F, 0.0);
  for (std::size_t t = 0; t < side; ++t) {
    double previous = 0.0, current = 1.0;
    const double wr = weights[t] * v_re[t], wi = weights[t] * v_im[t];
    for (std::size_t l = 0; l < F; ++l) {
      out.re[l] += wr * current;
      out.im[l] += wi * current;
      const double next = a[l + 1] * z[t] * current - b[l + 1] * previous;
      previous = current;
      current = next;
    }
  }
  for (std::size_t l = 0; l < F; ++l) {
    const double factor = std::sqrt(2.0 * pi) * std::sqrt((2.0 * static_cast<double>(l) + 1.0) / 2.0);
    out.re[l] *= factor;
    out.im[l] *= factor;
  }
  return Status::ok;
}

// The wavelet sampled on the grid of bandwidth F (column-major, like a host
// map) and analysed there.
Status analysed_wavelet(const WaveletChoice& choice, std::size_t F, FineWavelet& out,
                        const wigner::Execution& exec) {
  if (choice.wavelet->axisymmetric) return order_zero_coefficients(choice, F, out);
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
  std::vector<double> v_re, v_im;
  evaluate_at_north_pole(choice, x, y, z, v_re, v_im);
  const bool complex_values = choice.wavelet->info->complex_output;
  x = std::vector<double>();
  y = std::vector<double>();
  z = std::vector<double>();
  out.F = F;
  out.order_zero = false;
  out.re.assign(F * F, 0.0);
  out.im.assign(F * F, 0.0);
  return analysis(F, v_re.data(), complex_values ? v_im.data() : nullptr, out.re.data(), out.im.data(),
                  exec);
}

// The power of each degree l < F.
std::vector<long double> degree_power(const FineWavelet& w) {
  std::vector<long double> power(w.F, 0.0L);
  auto add = [&](std::size_t l, std::size_t at) {
    power[l] += static_cast<long double>(w.re[at]) * w.re[at] + static_cast<long double>(w.im[at]) * w.im[at];
  };
  if (w.order_zero)
    for (std::size_t l = 0; l < w.F; ++l) add(l, l);
  else
    wigner::for_each_coefficient(w.F, [&](std::size_t l, long, std::size_t at) { add(l, at); });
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
                               double* coef_im, double* lost, const wigner::Execution& exec) {
  try {
    FineWavelet fine;
    const Status s = analysed_wavelet(choice, fine_bandwidth(B), fine, exec);
    if (s != Status::ok) return s;
    const std::size_t F = fine.F;
    wigner::for_each_coefficient(B, [&](std::size_t l, long m, std::size_t to) {
      if (fine.order_zero) {
        coef_re[to] = m == 0 ? fine.re[l] : 0.0;
        coef_im[to] = m == 0 ? fine.im[l] : 0.0;
      } else {
        const std::size_t at = wigner::host_offset(l, m, F);
        coef_re[to] = fine.re[at];
        coef_im[to] = fine.im[at];
      }
    });
    *lost = lost_fraction(degree_power(fine), B);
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
    FineWavelet fine;
    if (analysed_wavelet(choice, S, fine, {}) != Status::ok) return 0;
    const std::vector<long double> power = degree_power(fine);
    for (std::size_t b = 2 * B; 2 * b <= S; b *= 2)
      if (lost_fraction(power, b) <= tolerance) return b;
    return 0;
  } catch (const std::bad_alloc&) {
    return 0;
  }
}

}  // namespace sphaera::cwt
