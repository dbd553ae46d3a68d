#include "wigner/rotate.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

#include "wigner/coefficient_layout.h"
#include "wigner/degree_threads.h"
#include "wigner/half_pi.h"
#include "wigner/half_pi_apply.h"

namespace sphaera::wigner {

namespace {

// e^(-i m angle) for m = 0 .. B-1.
struct Phases {
  std::vector<double> re, im;
  Phases(std::size_t B, double angle) : re(B), im(B) {
    // Angles of any size: reduced to one turn first, so that m times it
    // stays finite (and as exact as the angle).
    const double turn = std::remainder(angle, 6.283185307179586);
    for (std::size_t m = 0; m < B; ++m) {
      const double t = static_cast<double>(m) * turn;
      re[m] = std::cos(t);
      im[m] = -std::sin(t);
    }
  }
  // Multiplies (x, y) by i^q e^(-i m angle), m of either sign.
  void apply(long m, unsigned q, double& x, double& y) const {
    const std::size_t u = static_cast<std::size_t>(m < 0 ? -m : m);
    const double pr = re[u], pi = m < 0 ? -im[u] : im[u];
    double r = x * pr - y * pi;
    double s = x * pi + y * pr;
    switch (q & 3u) {
      case 1: { const double t = r; r = -s; s = t; break; }
      case 2: r = -r; s = -s; break;
      case 3: { const double t = r; r = s; s = -t; break; }
      default: break;
    }
    x = r;
    y = s;
  }
};

// i^m for m of either sign, as a quarter-turn count.
unsigned quarter_turns(long m) { return static_cast<unsigned>(((m % 4) + 4) % 4); }

// O(B) doubles per worker: the rows of the tables are made as they are used.
struct Worker {
  std::vector<double> scratch, a_re, a_im, b_re, b_im;
  explicit Worker(std::size_t B)
      : scratch(apply_scratch_doubles(B - 1)), a_re(2 * B), a_im(2 * B), b_re(2 * B), b_im(2 * B) {}
};

// The workers a rotation runs on: those asked for, but only as many as have
// each about 2^19 entries of the products to make (a quarter of a
// millisecond or more on one core), as starting a thread costs tens of
// microseconds.  The
// work of degree l grows as l^2, so the bandwidth's is about B^3 / 3.
unsigned rotation_workers(std::size_t B, const Execution& exec) {
  const double work = static_cast<double>(B) * static_cast<double>(B) * static_cast<double>(B) / 3.0;
  const double pay = std::max(1.0, std::floor(work / 524288.0));
  const unsigned asked = worker_count(B, exec);
  return pay < static_cast<double>(asked) ? static_cast<unsigned>(pay) : asked;
}

// Runs degree(l, worker, alpha, beta, gamma) for every degree l < B over the
// rotation's workers, with the angles' phases made once.
template <class Degree>
Status each_degree(std::size_t B, const EulerAngles& angles, const Execution& exec, Degree&& degree) {
  if (B == 0 || B > max_bandwidth) return Status::invalid_size;
  const unsigned workers = rotation_workers(B, exec);
  std::vector<Worker> pool;
  try {
    const Phases alpha(B, angles.alpha), beta(B, angles.beta), gamma(B, angles.gamma);
    pool.reserve(workers);
    for (unsigned w = 0; w < workers; ++w) pool.emplace_back(B);
    const bool done = for_each_degree(B, workers, exec, [&](std::size_t l, unsigned w) {
      degree(l, pool[w], alpha, beta, gamma);
    });
    return done ? Status::ok : Status::interrupted;
  } catch (const std::bad_alloc&) {
    return Status::out_of_memory;
  }
}

}  // namespace

// Per degree: a_n = i^n e^(-i n gamma) f_n; b = Delta^T a; c_k = (-1)^k
// e^(-i k beta) b_k; e = Delta^T c; g_m = i^m e^(-i m alpha) e_m.  This is
// the factorisation of half_pi.h, with Delta_{m,k} = (-1)^(m-k) Delta_{k,m}
// turning the second product into a transposed one as well.
Status rotate(std::size_t B, const InParts& in, const OutParts& out, const EulerAngles& angles,
              const Execution& exec) {
  return each_degree(B, angles, exec, [&](std::size_t l, Worker& k, const Phases& alpha, const Phases& beta,
                                          const Phases& gamma) {
    const long L = static_cast<long>(l);
    for (long n = -L; n <= L; ++n) {
      const std::size_t at = host_offset(l, n, B);
      double x = in.re[in.step * at], y = !in.real() ? in.im[in.step * at] : 0.0;
      gamma.apply(n, quarter_turns(n), x, y);
      k.a_re[n + L] = x;
      k.a_im[n + L] = y;
    }
    prepare_degree(l, k.scratch.data());
    apply_transposed(l, k.a_re.data(), k.a_im.data(), k.b_re.data(), k.b_im.data(),
                     k.scratch.data());
    for (long n = -L; n <= L; ++n) {
      double x = k.b_re[n + L], y = k.b_im[n + L];
      beta.apply(n, (n & 1) ? 2u : 0u, x, y);
      k.b_re[n + L] = x;
      k.b_im[n + L] = y;
    }
    apply_transposed(l, k.b_re.data(), k.b_im.data(), k.a_re.data(), k.a_im.data(),
                     k.scratch.data());
    for (long m = -L; m <= L; ++m) {
      double x = k.a_re[m + L], y = k.a_im[m + L];
      alpha.apply(m, quarter_turns(m), x, y);
      const std::size_t at = host_offset(l, m, B);
      out.re[out.step * at] = x;
      out.im[out.step * at] = y;
    }
  });
}

Status rotate(std::size_t B, const double* in_re, const double* in_im, double* out_re,
              double* out_im, const EulerAngles& angles, const Execution& exec) {
  return rotate(B, InParts::split(in_re, in_im), OutParts::split(out_re, out_im), angles, exec);
}

// The same steps over the orders m >= 0 alone: every vector of them keeps
// v_-m = (-1)^m conj(v_m), which the products of half_pi_apply.h take as
// x_m = 2 Re v_m, y_m = 2 Im v_m (x_0 = v_0).
Status rotate_real(std::size_t B, const InParts& in, const OutParts& out, const EulerAngles& angles,
                   const Execution& exec) {
  return each_degree(B, angles, exec, [&](std::size_t l, Worker& k, const Phases& alpha, const Phases& beta,
                                          const Phases& gamma) {
    double* x = k.a_re.data();
    double* y = k.a_im.data();
    for (std::size_t n = 0; n <= l; ++n) {
      const long sn = static_cast<long>(n);
      const std::size_t at = host_offset(l, sn, B);
      double re = in.re[in.step * at], im = !in.real() && n > 0 ? in.im[in.step * at] : 0.0;
      gamma.apply(sn, quarter_turns(sn), re, im);
      x[n] = n == 0 ? re : 2.0 * re;
      y[n] = 2.0 * im;
    }
    prepare_degree(l, k.scratch.data());
    apply_transposed_real(l, x, y, k.b_re.data(), k.b_im.data(), k.scratch.data());
    for (std::size_t n = 0; n <= l; ++n) {
      const long sn = static_cast<long>(n);
      double re = k.b_re[n], im = k.b_im[n];
      beta.apply(sn, (n & 1) ? 2u : 0u, re, im);
      x[n] = n == 0 ? re : 2.0 * re;
      y[n] = 2.0 * im;
    }
    apply_transposed_real(l, x, y, k.b_re.data(), k.b_im.data(), k.scratch.data());
    for (std::size_t m = 0; m <= l; ++m) {
      const long sm = static_cast<long>(m);
      double re = k.b_re[m], im = k.b_im[m];
      alpha.apply(sm, quarter_turns(sm), re, im);
      const std::size_t at = host_offset(l, sm, B);
      out.re[out.step * at] = re;
      out.im[out.step * at] = m == 0 ? 0.0 : im;
      if (m > 0) {
        const std::size_t minus = out.step * host_offset(l, -sm, B);
        out.re[minus] = (m & 1) ? -re : re;
        out.im[minus] = (m & 1) ? im : -im;
      }
    }
  });
}

Status rotate_real(std::size_t B, const double* in_re, const double* in_im, double* out_re,
                   double* out_im, const EulerAngles& angles, const Execution& exec) {
  return rotate_real(B, InParts::split(in_re, in_im), OutParts::split(out_re, out_im), angles, exec);
}

}  // namespace sphaera::wigner
