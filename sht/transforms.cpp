// The two transforms: longitude FFTs of the 2B rings, then the Legendre
// stage order by order (spread over threads), in one direction or the other.
//
// A batch is done in chunks of maps whose spectra fit a fixed budget; the
// maps of a chunk share every Legendre value, and each map's arithmetic is
// the same as in a call of its own.
#include "sht/sht.h"

#include <fftw3.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

#include "core/fftw_threads.h"
#include "core/sample_grid.h"
#include "parallel/thread_pool.h"
#include "sht/cache.h"
#include "sht/kernels.h"

namespace sphaera::sht {

namespace {

using detail::block_pairs;
using detail::Entry;
using detail::OrderJob;
using detail::Tables;

constexpr double inv_sqrt_2pi = 0.398942280401432677939946059934381868;

// A chunk's spectra may take this many doubles (256 MB) unless one map
// needs more.
constexpr std::size_t spectra_budget = std::size_t{1} << 25;

struct FreeDoubles {
  void operator()(double* p) const { fftw_free(p); }
};
using Doubles = std::unique_ptr<double[], FreeDoubles>;

Doubles allocate(std::size_t n) {
  if (n > std::numeric_limits<std::size_t>::max() / sizeof(double)) return Doubles();
  return Doubles(static_cast<double*>(fftw_malloc(std::max<std::size_t>(n, 1) * sizeof(double))));
}

// The shape of one call.
struct Shape {
  int B = 0;
  std::size_t side = 0;        // 2B
  std::size_t map = 0;         // 4B^2 doubles
  std::size_t coef = 0;        // B^2 doubles
  std::size_t bins = 0;        // spectra bins kept per ring: 2B, or B + 1 for real maps
  std::size_t spectrum = 0;    // bins * 2B doubles per part of one map
  std::size_t chunk = 1;       // maps per chunk
};

bool make_shape(std::size_t B, std::size_t K, bool real, Shape* s) {
  if (B == 0 || K == 0 || B > static_cast<std::size_t>(max_bandwidth)) return false;
  s->B = static_cast<int>(B);
  s->side = 2 * B;
  s->map = s->side * s->side;
  s->coef = B * B;
  if (K > std::numeric_limits<std::size_t>::max() / sizeof(double) / s->map) return false;
  s->bins = real ? B + 1 : s->side;
  s->spectrum = s->bins * s->side;
  s->chunk = std::max<std::size_t>(1, std::min(K, spectra_budget / (2 * s->spectrum)));
  return true;
}

// Position of (l, m) in the host's B x B coefficient matrix.
inline std::size_t host_position(int l, int m, int B) {
  const std::size_t b = static_cast<std::size_t>(B);
  std::size_t p;
  if (m >= 0) {
    const std::size_t u = static_cast<std::size_t>(m);
    p = u * b - (u == 0 ? 0 : u * (u - 1) / 2) + static_cast<std::size_t>(l - m);
  } else {
    const std::size_t u = static_cast<std::size_t>(-m);
    p = b * (b + 1) / 2 + (b - 1 - u) * (b - u) / 2 + static_cast<std::size_t>(l) - u;
  }
  return p / b + b * (p % b);
}

// The threads worth starting for B: small transforms are over before a
// thread would have started.
unsigned threads_for(int B, unsigned asked) {
  if (asked == 0) asked = 1;
  const std::size_t b = static_cast<std::size_t>(B);
  const std::size_t useful = std::max<std::size_t>(1, b * b / 4096);
  return static_cast<unsigned>(std::min<std::size_t>(asked, std::min<std::size_t>(useful, b)));
}

// ------------------------------------------------------------------ plans

enum class PlanKind { forward_complex, forward_real, backward_complex, backward_real };

fftw_plan& plan_slot(detail::RingPlans& p, PlanKind kind) {
  switch (kind) {
    case PlanKind::forward_complex: return p.forward_complex;
    case PlanKind::forward_real: return p.forward_real;
    case PlanKind::backward_complex: return p.backward_complex;
    case PlanKind::backward_real: return p.backward_real;
  }
  return p.forward_complex;
}

// The plan of `kind` for this entry, made (on the calling thread, with the
// planner set to one thread and set back afterwards) on first use from the
// call's arrays.  An estimating, unaligned plan reads and writes none of them
// while planning and runs on any arrays of its shape.
fftw_plan ring_plan(Entry& e, PlanKind kind, double* a, double* b, double* c, double* d) {
  std::lock_guard<std::mutex> lock(detail::planner_mutex());
  fftw_plan& slot = plan_slot(e.plans, kind);
  if (slot != nullptr) return slot;
  const int n = 2 * e.tables.B;
  fftw_iodim ring{n, n, n};       // along a ring: 2B apart in the map and in the spectra
  fftw_iodim rings{n, 1, 1};      // ring after ring: adjacent
  const unsigned flags = FFTW_ESTIMATE | FFTW_UNALIGNED;
  const PlannerThreads saved = plan_single_threaded();
  switch (kind) {
    case PlanKind::forward_complex:
      slot = fftw_plan_guru_split_dft(1, &ring, 1, &rings, a, b, c, d, flags);
      break;
    case PlanKind::forward_real:
      slot = fftw_plan_guru_split_dft_r2c(1, &ring, 1, &rings, a, c, d, flags);
      break;
    case PlanKind::backward_complex:
      slot = fftw_plan_guru_split_dft(1, &ring, 1, &rings, a, b, c, d, flags);
      break;
    case PlanKind::backward_real:
      slot = fftw_plan_guru_split_dft_c2r(1, &ring, 1, &rings, a, b, c, flags);
      break;
  }
  restore_planner_threads(saved);
  return slot;
}

// ------------------------------------------------------- per-thread scratch

struct Scratch {
  Doubles start, alpha, beta, data, acc, values;
  std::vector<int> scale;
  bool ready = false;
};

// Every buffer an order of this call may need (order 0 needs the most).
bool prepare(Scratch& s, const Tables& t, std::size_t chunk) {
  if (s.ready) return true;
  const std::size_t padded = static_cast<std::size_t>(t.blocks) * block_pairs;
  const std::size_t B = static_cast<std::size_t>(t.B);
  s.start = allocate(padded);
  s.alpha = allocate(B + 2);
  s.beta = allocate(B + 2);
  s.data = allocate(padded * chunk * 2 * 4);
  s.acc = allocate(B * chunk * 4);
  s.values = allocate(B * block_pairs);
  if (!s.start || !s.alpha || !s.beta || !s.data || !s.acc || !s.values) return false;
  s.scale.resize(padded);
  s.ready = true;
  return true;
}

OrderJob order_job(const Tables& t, Scratch& s, int u, int maps, int quantities) {
  detail::order_start(t, u, s.start.get(), s.scale.data());
  detail::order_recurrence(t.B, u, s.alpha.get(), s.beta.get());
  OrderJob job;
  job.B = t.B;
  job.u = u;
  job.blocks = t.blocks;
  job.x = t.x.data();
  job.start = s.start.get();
  job.scale = s.scale.data();
  job.alpha = s.alpha.get();
  job.beta = s.beta.get();
  job.maps = maps;
  job.quantities = quantities;
  job.scratch = s.values.get();
  return job;
}

Status status_of(parallel::Outcome o) {
  switch (o) {
    case parallel::Outcome::done: return Status::ok;
    case parallel::Outcome::interrupted: return Status::interrupted;
    case parallel::Outcome::failed: return Status::out_of_memory;
  }
  return Status::out_of_memory;
}

bool poll(const Execution& exec) {
  return exec.interrupt_pending != nullptr && exec.interrupt_pending(exec.context);
}

// Runs the orders 0 .. B-1 of one chunk over the threads.
template <class OrderFn>
Status run_orders(const Shape& s, const Execution& exec, std::vector<Scratch>& scratch, const Tables& t,
                  std::size_t chunk, OrderFn&& order) {
  const unsigned threads = threads_for(s.B, exec.nthreads);
  if (scratch.size() < threads) scratch.resize(threads);
  parallel::Poll p{exec.interrupt_pending, exec.context};
  const parallel::Outcome o = parallel::run(
      static_cast<std::size_t>(s.B), threads,
      [&](std::size_t item, unsigned worker) {
        Scratch& sc = scratch[worker];
        if (!prepare(sc, t, chunk)) return false;
        order(static_cast<int>(item), sc);
        return true;
      },
      p);
  return status_of(o);
}

}  // namespace

// ================================================================ analysis

Status analysis(std::size_t B, std::size_t K, const double* map_re, const double* map_im, double* coef_re,
                double* coef_im, const Execution& exec) {
  const bool real = map_im == nullptr;
  Shape s;
  if (!make_shape(B, K, real, &s)) return Status::invalid_size;
  const std::shared_ptr<Entry> entry = detail::entry_for(s.B);
  if (!entry) return Status::out_of_memory;
  const Tables& t = entry->tables;
  const detail::KernelSet& kernels = detail::kernel_set();

  Doubles spec_re = allocate(s.chunk * s.spectrum);
  Doubles spec_im = allocate(s.chunk * s.spectrum);
  if (!spec_re || !spec_im) return Status::out_of_memory;
  std::vector<Scratch> scratch;
  const std::size_t side = s.side;
  const int Bi = s.B;

  for (std::size_t first = 0; first < K; first += s.chunk) {
    const std::size_t maps = std::min(s.chunk, K - first);
    for (std::size_t k = 0; k < maps; ++k) {
      if (poll(exec)) return Status::interrupted;
      double* in_re = const_cast<double*>(map_re) + (first + k) * s.map;
      double* out_re = spec_re.get() + k * s.spectrum;
      double* out_im = spec_im.get() + k * s.spectrum;
      if (real) {
        fftw_plan plan = ring_plan(*entry, PlanKind::forward_real, in_re, nullptr, out_re, out_im);
        if (plan == nullptr) return Status::out_of_memory;
        fftw_execute_split_dft_r2c(plan, in_re, out_re, out_im);
      } else {
        double* in_im = const_cast<double*>(map_im) + (first + k) * s.map;
        fftw_plan plan = ring_plan(*entry, PlanKind::forward_complex, in_re, in_im, out_re, out_im);
        if (plan == nullptr) return Status::out_of_memory;
        fftw_execute_split_dft(plan, in_re, in_im, out_re, out_im);
      }
    }

    const Status st = run_orders(s, exec, scratch, t, maps, [&](int u, Scratch& sc) {
      const int Q = (real || u == 0) ? 2 : 4;
      const OrderJob job = order_job(t, sc, u, static_cast<int>(maps), Q);
      // The folded, weighted spectra of the order: bin u (and bin 2B - u).
      double* data = sc.data.get();
      const std::size_t bins[2] = {static_cast<std::size_t>(u), side - static_cast<std::size_t>(u)};
      for (int blk = 0; blk < t.blocks; ++blk)
        for (std::size_t k = 0; k < maps; ++k)
          for (int q = 0; q < Q; ++q) {
            const double* part = (q % 2 == 0 ? spec_re.get() : spec_im.get()) + k * s.spectrum + bins[q / 2] * side;
            double* even = data + (((static_cast<std::size_t>(blk) * maps + k) * 2 + 0) * Q + q) * block_pairs;
            double* odd = even + static_cast<std::size_t>(Q) * block_pairs;
            for (int lane = 0; lane < block_pairs; ++lane) {
              const int i = blk * block_pairs + lane;
              if (i >= Bi) {
                even[lane] = 0.0;
                odd[lane] = 0.0;
                continue;
              }
              const double north = part[i];
              const double south = part[side - 1 - static_cast<std::size_t>(i)];
              const double w = t.weight[static_cast<std::size_t>(i)];
              even[lane] = (north + south) * w;
              odd[lane] = (north - south) * w;
            }
          }
      double* acc = sc.acc.get();
      std::fill(acc, acc + static_cast<std::size_t>(Bi - u) * maps * Q, 0.0);
      kernels.analysis(job, data, acc);
      const double sign = (u % 2 == 1) ? -1.0 : 1.0;
      for (int l = u; l < Bi; ++l)
        for (std::size_t k = 0; k < maps; ++k) {
          const double* a = acc + (static_cast<std::size_t>(l - u) * maps + k) * Q;
          double* cre = coef_re + (first + k) * s.coef;
          double* cim = coef_im + (first + k) * s.coef;
          const std::size_t plus = host_position(l, u, Bi);
          cre[plus] = a[0];
          cim[plus] = a[1];
          if (u == 0) continue;
          const std::size_t minus = host_position(l, -u, Bi);
          if (real) {
            cre[minus] = sign * a[0];
            cim[minus] = -sign * a[1];
          } else {
            cre[minus] = sign * a[2];
            cim[minus] = sign * a[3];
          }
        }
    });
    if (st != Status::ok) return st;
  }
  return Status::ok;
}

// =============================================================== synthesis

Status synthesis(std::size_t B, std::size_t K, const double* coef_re, const double* coef_im, double* map_re,
                 double* map_im, const Execution& exec) {
  const bool real = map_im == nullptr;
  Shape s;
  if (!make_shape(B, K, real, &s)) return Status::invalid_size;
  const std::shared_ptr<Entry> entry = detail::entry_for(s.B);
  if (!entry) return Status::out_of_memory;
  const Tables& t = entry->tables;
  const detail::KernelSet& kernels = detail::kernel_set();

  Doubles spec_re = allocate(s.chunk * s.spectrum);
  Doubles spec_im = allocate(s.chunk * s.spectrum);
  if (!spec_re || !spec_im) return Status::out_of_memory;
  std::vector<Scratch> scratch;
  const std::size_t side = s.side;
  const int Bi = s.B;

  for (std::size_t first = 0; first < K; first += s.chunk) {
    const std::size_t maps = std::min(s.chunk, K - first);
    // Bin B (the alternating one) is not reached by any order.
    for (std::size_t k = 0; k < maps; ++k) {
      std::fill_n(spec_re.get() + k * s.spectrum + B * side, side, 0.0);
      std::fill_n(spec_im.get() + k * s.spectrum + B * side, side, 0.0);
    }

    const Status st = run_orders(s, exec, scratch, t, maps, [&](int u, Scratch& sc) {
      const int Q = (real || u == 0) ? 2 : 4;
      const OrderJob job = order_job(t, sc, u, static_cast<int>(maps), Q);
      const double sign = (u % 2 == 1) ? -1.0 : 1.0;
      // The order's coefficients, with the harmonics' 1/sqrt(2 pi) (and the
      // (-1)^u of the negative order).
      double* c = sc.acc.get();
      for (int l = u; l < Bi; ++l)
        for (std::size_t k = 0; k < maps; ++k) {
          const double* cre = coef_re + (first + k) * s.coef;
          const double* cim = coef_im != nullptr ? coef_im + (first + k) * s.coef : nullptr;
          double* to = c + (static_cast<std::size_t>(l - u) * maps + k) * Q;
          const std::size_t plus = host_position(l, u, Bi);
          const double pre = cre[plus];
          const double pim = cim != nullptr ? cim[plus] : 0.0;
          if (u == 0) {
            to[0] = pre * inv_sqrt_2pi;
            to[1] = real ? 0.0 : pim * inv_sqrt_2pi;
            continue;
          }
          const std::size_t minus = host_position(l, -u, Bi);
          const double mre = cre[minus];
          const double mim = cim != nullptr ? cim[minus] : 0.0;
          if (real) {
            // The part of this order that survives taking the real part.
            to[0] = (0.5 * (pre + sign * mre)) * inv_sqrt_2pi;
            to[1] = (0.5 * (pim - sign * mim)) * inv_sqrt_2pi;
          } else {
            to[0] = pre * inv_sqrt_2pi;
            to[1] = pim * inv_sqrt_2pi;
            to[2] = (sign * mre) * inv_sqrt_2pi;
            to[3] = (sign * mim) * inv_sqrt_2pi;
          }
        }
      double* out = sc.data.get();
      kernels.synthesis(job, c, out);
      const std::size_t bins[2] = {static_cast<std::size_t>(u), side - static_cast<std::size_t>(u)};
      for (int blk = 0; blk < t.blocks; ++blk)
        for (std::size_t k = 0; k < maps; ++k)
          for (int h = 0; h < 2; ++h)
            for (int q = 0; q < Q; ++q) {
              double* part = (q % 2 == 0 ? spec_re.get() : spec_im.get()) + k * s.spectrum + bins[q / 2] * side;
              const double* from = out + (((static_cast<std::size_t>(blk) * maps + k) * 2 + h) * Q + q) * block_pairs;
              for (int lane = 0; lane < block_pairs; ++lane) {
                const int i = blk * block_pairs + lane;
                if (i >= Bi) break;
                const std::size_t ring = h == 0 ? static_cast<std::size_t>(i) : side - 1 - static_cast<std::size_t>(i);
                part[ring] = from[lane];
              }
            }
      // A complex order 0 has no negative twin; its imaginary part is zero
      // for a real map.
    });
    if (st != Status::ok) return st;

    for (std::size_t k = 0; k < maps; ++k) {
      if (poll(exec)) return Status::interrupted;
      double* in_re = spec_re.get() + k * s.spectrum;
      double* in_im = spec_im.get() + k * s.spectrum;
      double* out_re = map_re + (first + k) * s.map;
      if (real) {
        fftw_plan plan = ring_plan(*entry, PlanKind::backward_real, in_re, in_im, out_re, nullptr);
        if (plan == nullptr) return Status::out_of_memory;
        fftw_execute_split_dft_c2r(plan, in_re, in_im, out_re);
      } else {
        double* out_im = map_im + (first + k) * s.map;
        // The backward transform is the forward one with the real and
        // imaginary parts exchanged on both sides.
        fftw_plan plan = ring_plan(*entry, PlanKind::backward_complex, in_im, in_re, out_im, out_re);
        if (plan == nullptr) return Status::out_of_memory;
        fftw_execute_split_dft(plan, in_im, in_re, out_im, out_re);
      }
    }
  }
  return Status::ok;
}

}  // namespace sphaera::sht
