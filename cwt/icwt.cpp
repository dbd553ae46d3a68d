/*
 * Rebuilds a map from its wavelet transform by applying the adjoint and then dividing each degree
 * by the frame operator's diagonal. The adjoint works through the scales and, within each, through
 * the wavelet's orders: it sums the orientations into one plane, analyses that plane with spin -n
 * and adds the result, weighted by the wavelet's coefficients, to the output. The shorter
 * overloads only choose the square grid or wrap split arrays before reaching the full versions. A
 * diagonal passed to the reconstruction must come from the same prepared scales as the transform,
 * or the division does not undo the adjoint.
 */
#include "cwt/icwt.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "cwt/harmonic_transforms.h"
#include "parallel/thread_pool.h"
#include "sht/spin.h"
#include "sht/spin_directional.h"
#include "wigner/coefficient_layout.h"

namespace sphaera::cwt {

namespace {

// Long double, so that constants built from it are rounded to double only once, at the end.
constexpr long double pi_ld = 3.141592653589793238462643383279502884L;

// An Execution without a callback is never interrupted.
bool pending(const Execution& exec) {
  return exec.interrupt_pending != nullptr && exec.interrupt_pending(exec.context);
}

// V_n = weight sum_g e^(-i n gamma_g) V_g over the 2B x 2B planes of one
// scale; each sample's terms in increasing g, whatever the threads.
template <std::size_t step>
void add_orientation(double cg, double sg, const double* vr, const double* vi, std::size_t a, std::size_t b,
                     double* out_re, double* out_im) {
  // Each term is (cg - i sg)(vr + i vi): real part cg vr + sg vi, imaginary part cg vi - sg vr.
  // The step applies to the input only; the output is always two dense arrays.
  if (vi != nullptr) {
    for (std::size_t i = a; i < b; ++i) {
      out_re[i] += cg * vr[step * i] + sg * vi[step * i];
      if (out_im != nullptr) out_im[i] += cg * vi[step * i] - sg * vr[step * i];
    }
  } else {
    // With no imaginary input the vi terms drop out, yet the sum is still complex for n != 0.
    for (std::size_t i = a; i < b; ++i) {
      out_re[i] += cg * vr[step * i];
      if (out_im != nullptr) out_im[i] -= sg * vr[step * i];
    }
  }
}

Status orientation_coefficient(const parallel::InParts& V, std::size_t plane, std::size_t orientations, long n,
                               double weight, double* out_re, double* out_im, const Execution& exec) {
  // The transform's own phases of order n, taken conjugated below.
  std::vector<double> c(orientations), s(orientations);
  sht::orientation_phases(n, orientations, weight, c.data(), s.data());
  constexpr std::size_t run = 4096;
  // Rounded up so the tail gets a run of its own: a plane of 10000 samples gives 3 runs, the last
  // covering 8192 to 10000.
  const std::size_t runs = (plane + run - 1) / run;
  const parallel::Outcome o = parallel::run(
      runs, std::max(1u, exec.nthreads),
      [&](std::size_t r, unsigned) {
        // Runs do not overlap, so threads write to separate samples and need no lock.
        const std::size_t a = r * run, b = std::min(plane, a + run);
        // add_orientation accumulates, and the caller reuses these buffers from order to order, so
        // they must be cleared first.
        std::fill(out_re + a, out_re + b, 0.0);
        if (out_im != nullptr) std::fill(out_im + a, out_im + b, 0.0);
        for (std::size_t g = 0; g < orientations; ++g) {
          // e^(-i angle) = cos - i sin.
          const parallel::InParts v = V.from(g * plane);
          if (v.step == 2)
            add_orientation<2>(c[g], s[g], v.re, v.im, a, b, out_re, out_im);
          else
            add_orientation<1>(c[g], s[g], v.re, v.im, a, b, out_re, out_im);
        }
        return true;
      },
      parallel::Poll{exec.interrupt_pending, exec.context});
  // An interruption keeps its own status; whatever else stops the run short is reported as lack of
  // memory.
  if (o == parallel::Outcome::interrupted) return Status::interrupted;
  if (o != parallel::Outcome::done) return Status::out_of_memory;
  return Status::ok;
}

}  // namespace

std::vector<double> frame_diagonal(const Prepared& p) {
  const std::size_t B = p.B;
  std::vector<long double> sum(B, 0.0L);
  for (const PreparedScale& s : p.scales) {
    const long N = static_cast<long>(std::min(s.azimuthal_band, B));
    for (std::size_t l = 0; l < B; ++l) {
      // Orders are bounded by the degree as well as by the band: with N = 2, degree 0 has n = 0
      // only, while degree 3 has n = -1, 0, 1.
      const long top = std::min(static_cast<long>(l), N - 1);
      for (long n = -top; n <= top; ++n) {
        const std::size_t at = wigner::host_offset(l, n, B);
        sum[l] += static_cast<long double>(s.re[at]) * s.re[at] + static_cast<long double>(s.im[at]) * s.im[at];
      }
    }
  }
  std::vector<double> A(B);
  for (std::size_t l = 0; l < B; ++l)
    A[l] = static_cast<double>(8.0L * pi_ld * pi_ld / static_cast<long double>(2 * l + 1) * sum[l]);
  return A;
}

std::vector<std::size_t> missing_degrees(const std::vector<double>& A) {
  double largest = 0.0;
  for (double a : A) largest = std::fmax(largest, a);
  std::vector<std::size_t> missing;
  // Written as a negated "greater than" so that an all-zero A marks every degree (0 > 0 is false)
  // and a NaN entry counts as missing too. If the largest is 2, degrees at or below 2e-10 are
  // listed.
  for (std::size_t l = 0; l < A.size(); ++l)
    if (!(A[l] > missing_fraction * largest)) missing.push_back(l);
  return missing;
}

// The scales are taken together, as many as batch_scales at a time: per
// order n, their orientation sums V_n are analysed in one batch.  Batches
// of several scales measured no faster than one scale at a time and take
// more memory, so one it is.
constexpr std::size_t batch_scales = 1;

Status adjoint(const Prepared& p, const double* V_re, const double* V_im, std::size_t orientations,
               double* coef_re, double* coef_im, const Execution& exec) {
  return adjoint(p, sht::square_grid(p.B), V_re, V_im, orientations, coef_re, coef_im, exec);
}

Status adjoint(const Prepared& p, const sht::Grid& grid, const double* V_re, const double* V_im,
               std::size_t orientations, double* coef_re, double* coef_im, const Execution& exec) {
  return adjoint(p, grid, parallel::InParts::split(V_re, V_im), orientations, coef_re, coef_im, exec);
}

// The full version, to which the other overloads lead. It overwrites coef_re and coef_im, B * B
// doubles each, and accumulates straight into them, so after an interruption or a failure part-way
// they may hold a partial sum.
Status adjoint(const Prepared& p, const sht::Grid& grid, const parallel::InParts& V, std::size_t orientations,
               double* coef_re, double* coef_im, const Execution& exec) {
  const std::size_t B = p.B;
  if (B == 0 || orientations == 0 || !sht::valid_grid(grid)) return Status::invalid_size;
  const std::size_t plane = grid.nlat * grid.nlon;
  // Both real: the orders n > 0 stand for -n too (V_-n = conj(V_n)), their
  // terms taken twice and the result made the coefficients of a real map
  // at the end.
  const bool real = V.real() && !p.choice.wavelet->info->complex_output;
  try {
    // With no scales batch is 0, but the loop over scales then never starts and the result is all
    // zeros.
    const std::size_t batch = std::min(batch_scales, p.scales.size());
    // A single orientation can be analysed where V lies, so no plane buffers are set aside for it.
    const std::size_t copies = orientations == 1 ? 0 : batch * plane;
    std::vector<double> vn_re(copies), vn_im(copies), a_re(batch * B * B), a_im(batch * B * B);
    std::vector<double> root(B);  // sqrt(4 pi / (2l + 1))
    std::vector<double> factor_re(B), factor_im(B);  // one order and scale's products, per degree
    for (std::size_t l = 0; l < B; ++l)
      root[l] = static_cast<double>(std::sqrt(4.0L * pi_ld / static_cast<long double>(2 * l + 1)));
    std::fill(coef_re, coef_re + B * B, 0.0);
    std::fill(coef_im, coef_im + B * B, 0.0);
    // The quadrature weight of one orientation, 2 pi / Ng. It enters through weight below, which
    // is why the orientation sums are formed with weight 1.0.
    const double step = static_cast<double>(2.0L * pi_ld / static_cast<long double>(orientations));
    const sht::Execution e = exec;
    std::vector<std::size_t> members;
    for (std::size_t first = 0; first < p.scales.size(); first += batch) {
      const std::size_t last = std::min(p.scales.size(), first + batch);
      long N = 1;
      for (std::size_t k = first; k < last; ++k)
        N = std::max(N, static_cast<long>(std::min(p.scales[k].azimuthal_band, B)));
      // For N = 3 the real case visits 0, 1, 2 and the complex case -2 to 2.
      for (long n = real ? 0 : 1 - N; n < N; ++n) {
        const long an = n < 0 ? -n : n;
        // The scales with some of the wavelet at this order.
        members.clear();
        for (std::size_t k = first; k < last; ++k) {
          const PreparedScale& s = p.scales[k];
          if (an >= static_cast<long>(std::min(s.azimuthal_band, B))) continue;
          bool any = false;
          // Degrees below |n| have no coefficient of this order, so the search starts there. It
          // stops at the first nonzero value; an order that is exactly zero throughout is spared
          // its orientation sum and its analysis.
          for (std::size_t l = static_cast<std::size_t>(an); l < B && !any; ++l) {
            const std::size_t at = wigner::host_offset(l, n, B);
            any = s.re[at] != 0.0 || s.im[at] != 0.0;
          }
          if (any) members.push_back(k);
        }
        if (members.empty()) continue;
        const bool real_plane = real && n == 0;
        // With 5 orientations step is about 1.2566, and n > 0 in the real case takes 2.5133 to
        // cover -n. Order 0 has no partner and is not doubled.
        const double weight = real && n > 0 ? 2.0 * step : step;
        // One orientation: V_n is V itself, and a run of consecutive scales
        // is analysed where it lies.
        const bool in_place = orientations == 1 && members.back() - members.front() + 1 == members.size();
        // Any growth must come before source takes the buffers' addresses, since a resize may move
        // them.
        if (!in_place && vn_re.size() < batch * plane) {
          vn_re.resize(batch * plane);
          vn_im.resize(batch * plane);
        }
        parallel::InParts source = parallel::InParts::split(vn_re.data(), real_plane ? nullptr : vn_im.data());
        if (in_place) {
          source = V.from(members.front() * plane);  // real already when real_plane (V is real then)
        } else {
          for (std::size_t i = 0; i < members.size(); ++i) {
            const std::size_t k = members[i];
            // Scale k starts k * orientations planes into V, while its sum goes to slot i, so the
            // planes handed to the analysis are contiguous even when scales are skipped.
            const Status st =
                orientation_coefficient(V.from(k * orientations * plane), plane, orientations, n, 1.0,
                                        vn_re.data() + i * plane, real_plane ? nullptr : vn_im.data() + i * plane, exec);
            if (st != Status::ok) return st;
          }
        }
        const Status st = sht::spin_analysis(grid, B, members.size(), static_cast<int>(-n), source,
                                             parallel::OutParts::split(a_re.data(), a_im.data()), e);
        if (st != Status::ok) return st;
        // coef_lm += (-1)^n sqrt(4 pi / (2l + 1)) psi_ln a_lm, l >= |n|,
        // the scales in increasing order.
        const double sign = (an % 2 != 0) ? -1.0 : 1.0;
        for (std::size_t i = 0; i < members.size(); ++i) {
          const PreparedScale& s = p.scales[members[i]];
          const double* ar = a_re.data() + i * B * B;
          const double* ai = a_im.data() + i * B * B;
          // The factor does not depend on m, so it is formed once per degree. Entries below |n|
          // keep values from earlier orders, which is why the loop that follows must skip those
          // degrees.
          for (std::size_t l = static_cast<std::size_t>(an); l < B; ++l) {
            const std::size_t w = wigner::host_offset(l, n, B);
            const double c = weight * sign * root[l];
            factor_re[l] = c * s.re[w];
            factor_im[l] = c * s.im[w];
          }
          wigner::for_each_coefficient_by_memory(B, [&](std::size_t l, long, std::size_t at) {
            if (l < static_cast<std::size_t>(an)) return;
            const double pr = factor_re[l], pi = factor_im[l];
            coef_re[at] += pr * ar[at] - pi * ai[at];
            coef_im[at] += pr * ai[at] + pi * ar[at];
          });
        }
        // Polled once per order, in addition to the polling inside the orientation sum.
        if (pending(exec)) return Status::interrupted;
      }
    }
    if (real) {
      // c_lm and (-1)^m conj(c_l,-m) averaged: the real map's coefficients
      // (the orders n > 0 were taken twice, their -n partners not at all).
      for (std::size_t l = 0; l < B; ++l) {
        const std::size_t zero = wigner::host_offset(l, 0, B);
        // For m = 0 the symmetry makes the coefficient its own conjugate, hence real.
        coef_im[zero] = 0.0;
        for (long m = 1; m <= static_cast<long>(l); ++m) {
          // Both entries are read before either is written. With m = 1, plus = 3 + 2i and minus =
          // 1 + 4i, the average is 1 + 3i, and minus becomes -conj(1 + 3i) = -1 + 3i.
          const std::size_t plus = wigner::host_offset(l, m, B), minus = wigner::host_offset(l, -m, B);
          const double sign = (m % 2 != 0) ? -1.0 : 1.0;
          const double re = 0.5 * (coef_re[plus] + sign * coef_re[minus]);
          const double im = 0.5 * (coef_im[plus] - sign * coef_im[minus]);
          coef_re[plus] = re;
          coef_im[plus] = im;
          coef_re[minus] = sign * re;
          coef_im[minus] = -sign * im;
        }
      }
    }
    return Status::ok;
  } catch (const std::bad_alloc&) {
    return Status::out_of_memory;
  }
}

Status inverse_transform(const Prepared& p, const std::vector<double>& A, const double* V_re,
                         const double* V_im, std::size_t orientations, double* map_re, double* map_im,
                         const Execution& exec) {
  return inverse_transform(p, sht::square_grid(p.B), A, V_re, V_im, orientations, map_re, map_im, exec);
}

Status inverse_transform(const Prepared& p, const sht::Grid& grid, const std::vector<double>& A,
                         const double* V_re, const double* V_im, std::size_t orientations, double* map_re,
                         double* map_im, const Execution& exec) {
  return inverse_transform(p, grid, A, parallel::InParts::split(V_re, V_im), orientations,
                           parallel::OutParts::split(map_re, map_im), exec);
}

Status inverse_transform(const Prepared& p, const sht::Grid& grid, const std::vector<double>& A,
                         const parallel::InParts& V, std::size_t orientations, const parallel::OutParts& map,
                         const Execution& exec) {
  const std::size_t B = p.B;
  // A is indexed by degree up to B, so its length is checked before any work is done.
  if (A.size() != B) return Status::invalid_size;
  try {
    std::vector<double> c_re(B * B), c_im(B * B);
    Status st = adjoint(p, grid, V, orientations, c_re.data(), c_im.data(), exec);
    if (st != Status::ok) return st;
    std::vector<double> inverse(B);
    // This array serves to mark degrees: a zero A_l gives an infinity here, which the next loop
    // replaces by 0 because such a degree is always among the missing ones.
    for (std::size_t l = 0; l < B; ++l) inverse[l] = 1.0 / A[l];
    for (std::size_t l : missing_degrees(A)) inverse[l] = 0.0;
    wigner::for_each_coefficient_by_memory(B, [&](std::size_t l, long, std::size_t at) {
      // A division, not a product with the reciprocal: the result of a
      // transform comes back to rounding.
      c_re[at] = inverse[l] == 0.0 ? 0.0 : c_re[at] / A[l];
      c_im[at] = inverse[l] == 0.0 ? 0.0 : c_im[at] / A[l];
    });
    // The map is first touched here; an earlier error return leaves it as the caller had it.
    return synthesis(grid, B, c_re.data(), c_im.data(), map, exec);
  } catch (const std::bad_alloc&) {
    return Status::out_of_memory;
  }
}

}  // namespace sphaera::cwt
