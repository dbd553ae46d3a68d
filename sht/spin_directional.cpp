#include "sht/spin_directional.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

#include "core/sample_grid.h"
#include "parallel/thread_pool.h"
#include "sht/spin.h"

namespace sphaera::sht {

namespace {

std::size_t host_at(int l, int m, int B) {
  const int p = packed_index(l, m, B);
  return static_cast<std::size_t>(p / B) + static_cast<std::size_t>(B) * static_cast<std::size_t>(p % B);
}

}  // namespace

void orientation_phases(long n, std::size_t orientations, double weight, double* c, double* s) {
  const long double pi = 3.141592653589793238462643383279502884L;
  const long Ng = static_cast<long>(orientations);
  for (long g = 0; g < Ng; ++g) {
    const long k = ((n * g) % Ng + Ng) % Ng;
    const long double angle = 2.0L * pi * static_cast<long double>(k) / static_cast<long double>(Ng);
    c[g] = weight * static_cast<double>(std::cos(angle));
    s[g] = weight * static_cast<double>(std::sin(angle));
  }
}

Status spin_directional(std::size_t B, const double* f_re, const double* f_im, const double* psi_re,
                        const double* psi_im, std::size_t band, std::size_t orientations, double* out_re,
                        double* out_im, const Execution& exec) {
  if (B == 0 || B > static_cast<std::size_t>(max_bandwidth)) return Status::invalid_size;
  return spin_directional(square_grid(B), B, f_re, f_im, psi_re, psi_im, band, orientations, out_re, out_im,
                          exec);
}

Status spin_directional(const Grid& grid, std::size_t B, const double* f_re, const double* f_im,
                        const double* psi_re, const double* psi_im, std::size_t band, std::size_t orientations,
                        double* out_re, double* out_im, const Execution& exec) {
  if (B == 0 || B > static_cast<std::size_t>(max_bandwidth) || orientations == 0 || band == 0 || band > B ||
      !valid_grid(grid))
    return Status::invalid_size;
  const int Bi = static_cast<int>(B);
  const int N = static_cast<int>(band);
  const bool real = out_im == nullptr;
  const std::size_t plane = grid.nlat * grid.nlon;
  const long double pi = 3.141592653589793238462643383279502884L;
  try {
    std::vector<double> g_re(B * B), g_im(B * B), s_re(plane), s_im(plane);
    std::fill(out_re, out_re + orientations * plane, 0.0);
    if (!real) std::fill(out_im, out_im + orientations * plane, 0.0);
    // sqrt(4 pi / (2l + 1)).
    std::vector<double> scale(B);
    for (std::size_t l = 0; l < B; ++l)
      scale[l] = static_cast<double>(std::sqrt(4.0L * pi / static_cast<long double>(2 * l + 1)));
    for (int n = real ? 0 : 1 - N; n < N; ++n) {
      // The coefficients of S_n.
      std::fill(g_re.begin(), g_re.end(), 0.0);
      std::fill(g_im.begin(), g_im.end(), 0.0);
      const int an = n < 0 ? -n : n;
      const double sign = (an % 2 != 0) ? -1.0 : 1.0;
      bool any = false;
      for (int l = an; l < Bi; ++l) {
        const std::size_t w = host_at(l, n, Bi);
        const double pr = psi_re[w], pi_ = psi_im != nullptr ? -psi_im[w] : 0.0;  // conj(psi_ln)
        if (pr == 0.0 && pi_ == 0.0) continue;
        any = true;
        const double c = sign * scale[static_cast<std::size_t>(l)];
        for (int m = -l; m <= l; ++m) {
          const std::size_t at = host_at(l, m, Bi);
          const double fr = f_re[at], fi = f_im != nullptr ? f_im[at] : 0.0;
          g_re[at] = c * (fr * pr - fi * pi_);
          g_im[at] = c * (fr * pi_ + fi * pr);
        }
      }
      if (!any) continue;
      // For a real map and wavelet S_0 is real: its real part alone, at
      // half the cost.
      const bool real_part = real && n == 0;
      if (const Status st = spin_synthesis(grid, B, 1, -n, g_re.data(), g_im.data(), s_re.data(),
                                           real_part ? nullptr : s_im.data(), exec);
          st != Status::ok)
        return st;
      if (real_part) std::fill(s_im.begin(), s_im.end(), 0.0);
      // W_g += e^(i n gamma_g) S_n (real: Re of it, twice for n > 0, S_-n
      // being conj(S_n)); the planes' samples in runs over the threads.
      const double weight = real && n > 0 ? 2.0 : 1.0;
      std::vector<double> cosines(orientations), sines(orientations);
      orientation_phases(n, orientations, weight, cosines.data(), sines.data());
      constexpr std::size_t run = 4096;
      const std::size_t runs = (plane + run - 1) / run;
      const parallel::Outcome o = parallel::run(
          runs, std::max(1u, exec.nthreads),
          [&](std::size_t r, unsigned) {
            const std::size_t a = r * run, b = std::min(plane, a + run);
            for (std::size_t g = 0; g < orientations; ++g) {
              const double c = cosines[g], s = sines[g];
              double* wr = out_re + g * plane;
              double* wi = real ? nullptr : out_im + g * plane;
              for (std::size_t i = a; i < b; ++i) {
                wr[i] += c * s_re[i] - s * s_im[i];
                if (wi != nullptr) wi[i] += c * s_im[i] + s * s_re[i];
              }
            }
            return true;
          },
          parallel::Poll{exec.interrupt_pending, exec.context});
      if (o == parallel::Outcome::interrupted) return Status::interrupted;
      if (o != parallel::Outcome::done) return Status::out_of_memory;
    }
  } catch (const std::bad_alloc&) {
    return Status::out_of_memory;
  }
  return Status::ok;
}

}  // namespace sphaera::sht
