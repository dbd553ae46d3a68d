#include "sht/spin_directional.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

#include "core/sample_grid.h"
#include "parallel/thread_pool.h"
#include "sht/engine.h"
#include "sht/spin.h"

namespace sphaera::sht {

namespace {

// One order's part of an orientation: w += (c + i s) S over n samples
// (a real w: the real part only), S split.
template <std::size_t step>
void add_order(double c, double s, const double* sr, const double* si, std::size_t n, double* wr, double* wi) {
  for (std::size_t i = 0; i < n; ++i) {
    wr[step * i] += c * sr[i] - s * si[i];
    if (wi != nullptr) wi[step * i] += c * si[i] + s * sr[i];
  }
}

void add_order(double c, double s, const double* sr, const double* si, std::size_t n, const OutParts& w) {
  if (w.step == 2)
    add_order<2>(c, s, sr, si, n, w.re, w.im);
  else
    add_order<1>(c, s, sr, si, n, w.re, w.im);
}

// One orientation over n samples of a run: w = sum over the orders k of
// `live` (in their sequence, from zero) of (c_k + i s_k) S_k, S_k split at
// held + 2 k run (real and imaginary part); c_k, s_k `stride` apart.  The
// sums of a few samples at a time wait in a small buffer of their own, so
// that the compiler keeps them in vectors: the first order's terms are
// added to zero there (so that a zero sum has the sign W cleared and added
// to would give it), the last one's go out to w; each sum is add_order's.
template <std::size_t step>
void orientation(const double* c, const double* s, std::size_t stride, const std::vector<std::size_t>& live,
                 const double* held, std::size_t run, std::size_t n, double* wr, double* wi) {
  constexpr std::size_t few = 64;
  const std::size_t count = live.size();
  for (std::size_t i0 = 0; i0 < n; i0 += few) {
    const std::size_t m = std::min(few, n - i0);
    double* const to_re = wr + step * i0;
    double* const to_im = wi != nullptr ? wi + step * i0 : nullptr;
    if (count == 0) {
      for (std::size_t i = 0; i < m; ++i) to_re[step * i] = 0.0;
      if (to_im != nullptr)
        for (std::size_t i = 0; i < m; ++i) to_im[step * i] = 0.0;
      continue;
    }
    double re[few], im[few];
    for (std::size_t j = 0; j < count; ++j) {
      const std::size_t k = live[j];
      const double ck = c[k * stride], sk = s[k * stride];
      const double* sr = held + 2 * k * run + i0;
      const double* si = sr + run;
      const bool first = j == 0, last = j + 1 == count;
      if (first && !last) {
        for (std::size_t i = 0; i < m; ++i) {
          re[i] = 0.0 + (ck * sr[i] - sk * si[i]);
          im[i] = 0.0 + (ck * si[i] + sk * sr[i]);
        }
      } else if (!last) {
        for (std::size_t i = 0; i < m; ++i) {
          re[i] += ck * sr[i] - sk * si[i];
          im[i] += ck * si[i] + sk * sr[i];
        }
      } else if (first) {
        for (std::size_t i = 0; i < m; ++i) to_re[step * i] = 0.0 + (ck * sr[i] - sk * si[i]);
        if (to_im != nullptr)
          for (std::size_t i = 0; i < m; ++i) to_im[step * i] = 0.0 + (ck * si[i] + sk * sr[i]);
      } else {
        for (std::size_t i = 0; i < m; ++i) to_re[step * i] = re[i] + (ck * sr[i] - sk * si[i]);
        if (to_im != nullptr)
          for (std::size_t i = 0; i < m; ++i) to_im[step * i] = im[i] + (ck * si[i] + sk * sr[i]);
      }
    }
  }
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
  return spin_directional(grid, B, f_re, f_im, psi_re, psi_im, band, orientations, OutParts::split(out_re, out_im),
                          exec);
}

Status spin_directional(const Grid& grid, std::size_t B, const double* f_re, const double* f_im,
                        const double* psi_re, const double* psi_im, std::size_t band, std::size_t orientations,
                        const OutParts& out, const Execution& exec) {
  if (B == 0 || B > static_cast<std::size_t>(max_bandwidth) || orientations == 0 || band == 0 || band > B ||
      !valid_grid(grid))
    return Status::invalid_size;
  const int Bi = static_cast<int>(B);
  const int N = static_cast<int>(band);
  const bool real = out.real();
  const std::size_t plane = grid.nlat * grid.nlon;
  const long double pi = 3.141592653589793238462643383279502884L;
  try {
    // sqrt(4 pi / (2l + 1)).
    std::vector<double> scale(B);
    for (std::size_t l = 0; l < B; ++l)
      scale[l] = static_cast<double>(std::sqrt(4.0L * pi / static_cast<long double>(2 * l + 1)));
    const int first_n = real ? 0 : 1 - N;
    const std::size_t orders = static_cast<std::size_t>(N - first_n);
    // The phases of every order, weight e^(i n gamma_g) (real: Re of it,
    // twice for n > 0, S_-n being conj(S_n)).
    std::vector<double> cosines(orders * orientations), sines(orders * orientations);
    for (int n = first_n; n < N; ++n) {
      const std::size_t k = static_cast<std::size_t>(n - first_n);
      orientation_phases(n, orientations, real && n > 0 ? 2.0 : 1.0, cosines.data() + k * orientations,
                         sines.data() + k * orientations);
    }
    // Where S_n lives while the orders are made.  When W has room for every
    // S_n (Ng at least the orders' real or complex planes), in W's own
    // planes, and one pass over the samples then turns them into the
    // orientations; otherwise in one plane of its own, added into every
    // orientation at once.  Both add the orders in the same sequence.
    const std::size_t planes_needed = real ? 2 * orders - 1 : orders;
    const bool in_place = orientations >= planes_needed;
    std::vector<double> g_re(B * B), g_im(B * B), s_re(in_place ? 0 : plane), s_im(in_place ? 0 : plane);
    std::vector<double> conj_re(B), conj_im(B);  // conj(psi_ln) of the order n at hand, by l
    if (!in_place) parallel::clear_parts(orientations * plane, out);
    // Where S_n is made: the scratch plane, or W's plane k (complex W), or
    // W's real planes 2k - 1 and 2k (real W; one plane for the real S_0).
    const auto part = [&](std::size_t k) -> OutParts {
      if (!in_place) return OutParts::split(s_re.data(), s_im.data());
      if (!real) return out.from(k * plane);
      return OutParts::split(out.re + (k == 0 ? 0 : 2 * k - 1) * plane, k == 0 ? nullptr : out.re + 2 * k * plane);
    };
    const parallel::Poll poll{exec.interrupt_pending, exec.context};
    constexpr std::size_t run = 4096;
    const std::size_t runs = (plane + run - 1) / run;
    std::vector<std::size_t> live;  // the orders with any coefficient, in their sequence
    for (int n = first_n; n < N; ++n) {
      const std::size_t k = static_cast<std::size_t>(n - first_n);
      // The coefficients of S_n.
      std::fill(g_re.begin(), g_re.end(), 0.0);
      std::fill(g_im.begin(), g_im.end(), 0.0);
      const int an = n < 0 ? -n : n;
      const double sign = (an % 2 != 0) ? -1.0 : 1.0;
      bool any = false;
      {
        detail::HostRun psi_at(n, an, Bi);
        for (int l = an; l < Bi; ++l, psi_at.next()) {
          const std::size_t w = psi_at.at();
          conj_re[static_cast<std::size_t>(l)] = psi_re[w];
          conj_im[static_cast<std::size_t>(l)] = psi_im != nullptr ? -psi_im[w] : 0.0;  // conj(psi_ln)
          any = any || conj_re[static_cast<std::size_t>(l)] != 0.0 || conj_im[static_cast<std::size_t>(l)] != 0.0;
        }
      }
      if (!any) continue;
      // Order by order along the host's runs, the degrees l >= |n| of each.
      for (int m = 1 - Bi; m < Bi; ++m) {
        const int l0 = std::max(m < 0 ? -m : m, an);
        detail::HostRun run_at(m, l0, Bi);
        for (int l = l0; l < Bi; ++l, run_at.next()) {
          const double pr = conj_re[static_cast<std::size_t>(l)], pi_ = conj_im[static_cast<std::size_t>(l)];
          if (pr == 0.0 && pi_ == 0.0) continue;
          const double c = sign * scale[static_cast<std::size_t>(l)];
          const std::size_t at = run_at.at();
          const double fr = f_re[at], fi = f_im != nullptr ? f_im[at] : 0.0;
          g_re[at] = c * (fr * pr - fi * pi_);
          g_im[at] = c * (fr * pi_ + fi * pr);
        }
      }
      live.push_back(k);
      // For a real map and wavelet S_0 is real: its real part alone, at
      // half the cost.
      const bool real_part = real && n == 0;
      OutParts to = part(k);
      if (real_part) to.im = nullptr;
      if (const Status st = spin_synthesis(grid, B, 1, -n, InParts::split(g_re.data(), g_im.data()), to, exec);
          st != Status::ok)
        return st;
      if (in_place) continue;
      if (real_part) std::fill(s_im.begin(), s_im.end(), 0.0);
      const double* sr = s_re.data();
      const double* si = s_im.data();
      // W_g += phase S_n; the planes' samples in runs over the threads.
      const double* cn = cosines.data() + k * orientations;
      const double* sn = sines.data() + k * orientations;
      const parallel::Outcome o = parallel::run(
          runs, std::max(1u, exec.nthreads),
          [&](std::size_t r, unsigned) {
            const std::size_t a = r * run, b = std::min(plane, a + run);
            for (std::size_t g = 0; g < orientations; ++g)
              add_order(cn[g], sn[g], sr + a, si + a, b - a, out.from(g * plane + a));
            return true;
          },
          poll);
      if (o == parallel::Outcome::interrupted) return Status::interrupted;
      if (o != parallel::Outcome::done) return Status::out_of_memory;
    }
    if (!in_place) return Status::ok;
    // The orientations from the orders held in W's planes, a run of samples
    // at a time: the run's orders copied out, then every W_g summed over
    // the orders as above (from zero, in the orders' sequence).
    std::vector<std::vector<double>> held(std::max(1u, exec.nthreads));
    const std::size_t held_doubles = 2 * orders * run;
    const parallel::Outcome o = parallel::run(
        runs, std::max(1u, exec.nthreads),
        [&](std::size_t r, unsigned worker) {
          std::vector<double>& h = held[worker];
          if (h.size() < held_doubles) h.resize(held_doubles);
          const std::size_t a = r * run, b = std::min(plane, a + run), width = b - a;
          for (const std::size_t k : live) {
            double* hr = h.data() + 2 * k * run;
            parallel::copy_parts(part(k).from(a), width, OutParts::split(hr, hr + run));
          }
          for (std::size_t g = 0; g < orientations; ++g) {
            const OutParts w = out.from(g * plane + a);
            if (w.step == 2)
              orientation<2>(cosines.data() + g, sines.data() + g, orientations, live, h.data(), run, width, w.re,
                             w.im);
            else
              orientation<1>(cosines.data() + g, sines.data() + g, orientations, live, h.data(), run, width, w.re,
                             w.im);
          }
          return true;
        },
        poll);
    if (o == parallel::Outcome::interrupted) return Status::interrupted;
    if (o != parallel::Outcome::done) return Status::out_of_memory;
  } catch (const std::bad_alloc&) {
    return Status::out_of_memory;
  }
  return Status::ok;
}

}  // namespace sphaera::sht
