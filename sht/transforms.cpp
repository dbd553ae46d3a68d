// The two transforms, in two stages each, both spread over the threads:
//
//   the rings:  for each block of ring pairs, the longitude FFTs of its
//               northern and southern rings, between the host's map layout
//               and the spectra, folded about the equator (analysis) or
//               unfolded (synthesis);
//   the orders: for each order u, the Legendre stage between the spectra's
//               bins u and -u and the coefficients of order +-u.
//
// A batch is done in chunks of maps whose spectra fit a fixed budget; the
// maps of a chunk share every Legendre value, and each map's arithmetic is
// the same as in a call of its own.
#include "sht/sht.h"

#include <fftw3.h>
#include <sys/mman.h>

#include <algorithm>
#include <cstdlib>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

#include "core/fftw_threads.h"
#include "core/planning_reserve.h"
#include "core/sample_grid.h"
#include "parallel/thread_pool.h"
#include "sht/cache.h"
#include "sht/kernels.h"

namespace sphaera::sht {

namespace {

using detail::block_doubles;
using detail::block_pairs;
using detail::Entry;
using detail::fft_rows;
using detail::OrderJob;
using detail::Tables;

static_assert(fft_rows == 2 * block_pairs, "a ring group is the two rings of every pair of a block");

constexpr double inv_sqrt_2pi = 0.398942280401432677939946059934381868;

// A chunk's spectra may take this many doubles (256 MB) unless one map
// needs more.
constexpr std::size_t spectra_budget = std::size_t{1} << 25;

struct FreeDoubles {
  void operator()(double* p) const { std::free(p); }
};
using Doubles = std::unique_ptr<double[], FreeDoubles>;

// Buffers aligned for the vectors (and alike for every FFTW plan and its
// arrays).  The large ones, the spectra, ask for huge pages: their first
// touch then costs a few hundred page faults instead of a few thousand.
Doubles allocate(std::size_t n) {
  if (n > std::numeric_limits<std::size_t>::max() / sizeof(double) - (std::size_t{1} << 21)) return Doubles();
  const std::size_t bytes = std::max<std::size_t>(n, 1) * sizeof(double);
  constexpr std::size_t huge = std::size_t{1} << 21;
  const bool large = bytes >= 2 * huge;
  void* p = nullptr;
  if (posix_memalign(&p, large ? huge : 64, bytes) != 0) return Doubles();
#ifdef MADV_HUGEPAGE
  if (large) madvise(p, bytes, MADV_HUGEPAGE);
#endif
  return Doubles(static_cast<double*>(p));
}

// The shape of one call.
struct Shape {
  int B = 0;
  int blocks = 0;
  std::size_t n = 0;           // 2B: rings, and samples per ring
  std::size_t map = 0;         // 4B^2 doubles per part of a map
  std::size_t coef = 0;        // B^2 doubles per part of a coefficient matrix
  std::size_t bins = 0;        // bins kept: 2B (complex maps) or B (real maps)
  std::size_t run = 0;         // doubles of one bin of one map: blocks * block_doubles
  std::size_t chunk = 1;       // maps per chunk
};

bool make_shape(std::size_t B, std::size_t K, bool real, Shape* s) {
  if (B == 0 || K == 0 || B > static_cast<std::size_t>(max_bandwidth)) return false;
  s->B = static_cast<int>(B);
  s->blocks = static_cast<int>((B + block_pairs - 1) / block_pairs);
  s->n = 2 * B;
  s->map = s->n * s->n;
  s->coef = B * B;
  if (K > std::numeric_limits<std::size_t>::max() / sizeof(double) / (2 * s->map)) return false;
  s->bins = real ? B : s->n;
  s->run = static_cast<std::size_t>(s->blocks) * block_doubles;
  s->chunk = std::max<std::size_t>(1, std::min(K, spectra_budget / (s->bins * s->run)));
  return true;
}

// The host positions of the run of order m (degrees |m| .. B-1) in the B x B
// coefficient matrix: the packed sequence read row by row, so each step
// moves one column right, or to the start of the next row.
class HostRun {
 public:
  // packed_index counts in int, which holds every position up to the
  // largest bandwidth the engine accepts.
  HostRun(int m, int B) : B_(static_cast<std::size_t>(B)) {
    const std::size_t p = static_cast<std::size_t>(packed_index(m < 0 ? -m : m, m, B));
    row_ = p / B_;
    col_ = p % B_;
  }
  std::size_t at() const { return row_ + B_ * col_; }
  void next() {
    if (++col_ == B_) {
      col_ = 0;
      ++row_;
    }
  }

 private:
  std::size_t B_, row_ = 0, col_ = 0;
};

// The threads worth starting for B: small transforms are over before a
// thread would have started.
unsigned threads_for(int B, unsigned asked) {
  if (asked == 0) asked = 1;
  const std::size_t b = static_cast<std::size_t>(B);
  const std::size_t useful = std::max<std::size_t>(1, b * b / 4096);
  return static_cast<unsigned>(std::min<std::size_t>(asked, useful));
}

// ------------------------------------------------------------------ plans

// The ring plans of this entry, made on first use on the calling thread
// (with FFTW's planner set to one thread, and set back afterwards).
const detail::RingPlans* ring_plans(Entry& e, bool real) {
  std::lock_guard<std::mutex> lock(detail::planner_mutex());
  detail::RingPlans& p = e.plans;
  if (real ? (p.real_forward != nullptr && p.real_backward != nullptr) : (p.forward != nullptr && p.backward != nullptr))
    return &p;
  const int n = 2 * e.tables.B;
  const int crow = detail::complex_row(n), rrow = detail::real_row(n), hrow = detail::half_row(n);
  // Estimated, never measured: a measured plan is chosen by timing, so two
  // sessions could round the same map differently, and a user's results
  // must repeat bit for bit from one session to the next.  Measuring would
  // win 0-3% of a call at B = 1024 and up to 14% at B = 256, and cost the
  // first call of each bandwidth 0.1-0.5 s.
  const unsigned flags = FFTW_ESTIMATE;
  // FFTW ends the process when one of its own allocations fails: room for
  // them is had first, and given back just before planning.  The reserve is
  // eight times what the nine modules' plans need, a margin for these
  // batched rows of 16 rings.
  void* reserve = std::malloc(8 * planning_reserve_bytes(e.tables.B));
  if (reserve == nullptr) return nullptr;
  const PlannerThreads saved = plan_single_threaded();
  if (real) {
    Doubles rows = allocate(static_cast<std::size_t>(fft_rows) * rrow);
    Doubles bins = allocate(static_cast<std::size_t>(fft_rows) * 2 * hrow);
    if (rows && bins) {
      fftw_complex* h = reinterpret_cast<fftw_complex*>(bins.get());
      std::free(reserve);
      reserve = nullptr;
      if (p.real_forward == nullptr)
        p.real_forward = fftw_plan_many_dft_r2c(1, &n, fft_rows, rows.get(), nullptr, 1, rrow, h, nullptr, 1, hrow, flags);
      if (p.real_backward == nullptr)
        p.real_backward = fftw_plan_many_dft_c2r(1, &n, fft_rows, h, nullptr, 1, hrow, rows.get(), nullptr, 1, rrow, flags);
    }
  } else {
    Doubles rows = allocate(static_cast<std::size_t>(fft_rows) * 2 * crow);
    if (rows) {
      fftw_complex* z = reinterpret_cast<fftw_complex*>(rows.get());
      std::free(reserve);
      reserve = nullptr;
      if (p.forward == nullptr)
        p.forward = fftw_plan_many_dft(1, &n, fft_rows, z, nullptr, 1, crow, z, nullptr, 1, crow, FFTW_FORWARD, flags);
      if (p.backward == nullptr)
        p.backward = fftw_plan_many_dft(1, &n, fft_rows, z, nullptr, 1, crow, z, nullptr, 1, crow, FFTW_BACKWARD, flags);
    }
  }
  std::free(reserve);
  restore_planner_threads(saved);
  const bool ok = real ? (p.real_forward != nullptr && p.real_backward != nullptr)
                       : (p.forward != nullptr && p.backward != nullptr);
  return ok ? &p : nullptr;
}

// ------------------------------------------------------- per-thread scratch

struct Scratch {
  // The ring stage: one group of rows (complex; or real and half spectra).
  Doubles rows, half;
  // The order stage.
  Doubles start, recurrence, values, acc;
  std::vector<int> scale;
};

bool prepare_rings(Scratch& s, const Shape& sh, bool real) {
  if (s.rows) return true;
  const int n = static_cast<int>(sh.n);
  s.rows = allocate(static_cast<std::size_t>(fft_rows) * (real ? detail::real_row(n) : 2 * detail::complex_row(n)));
  if (real) s.half = allocate(static_cast<std::size_t>(fft_rows) * 2 * detail::half_row(n));
  return s.rows && (!real || s.half);
}

bool prepare_orders(Scratch& s, const Shape& sh, std::size_t maps) {
  if (s.acc) return true;
  const std::size_t padded = static_cast<std::size_t>(sh.blocks) * block_pairs;
  s.start = allocate(padded);
  s.recurrence = allocate(detail::recurrence_doubles(sh.B));
  s.values = allocate(detail::order_scratch_doubles(sh.B, static_cast<int>(maps)));
  s.acc = allocate(detail::order_sums_doubles(sh.B, static_cast<int>(maps)));
  if (!s.start || !s.recurrence || !s.values || !s.acc) return false;
  s.scale.resize(padded);
  return true;
}

OrderJob order_job(const Tables& t, const Shape& sh, Scratch& s, int u, std::size_t maps, bool negative) {
  detail::order_start(t, u, s.start.get(), s.scale.data());
  detail::order_recurrence(t.B, u, s.recurrence.get());
  OrderJob job;
  job.B = t.B;
  job.u = u;
  job.blocks = t.blocks;
  job.x = t.x.data();
  job.cos2 = t.cos2.data();
  job.sin2 = t.sin2.data();
  job.start = s.start.get();
  job.scale = s.scale.data();
  job.recurrence = s.recurrence.get();
  job.maps = static_cast<int>(maps);
  job.negative = negative;
  job.map_stride = sh.run;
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

// Runs items 0 .. n-1 over the call's threads; `item(i, scratch)` returns
// false when it could not have its memory.
template <class Item>
Status run_items(std::size_t n, const Shape& sh, const Execution& exec, std::vector<Scratch>& scratch, Item&& item) {
  const unsigned threads = std::min<unsigned>(threads_for(sh.B, exec.nthreads), static_cast<unsigned>(n));
  if (scratch.size() < threads) {
    try {
      scratch.resize(threads);
    } catch (const std::bad_alloc&) {
      return Status::out_of_memory;
    }
  }
  const parallel::Outcome o = parallel::run(
      n, threads, [&](std::size_t i, unsigned worker) { return item(i, scratch[worker]); },
      parallel::Poll{exec.interrupt_pending, exec.context});
  return status_of(o);
}

// The ring of row r (< fft_rows) of block b, or -1 past the last pair.
inline std::ptrdiff_t ring_of(int b, int r, const Shape& sh) {
  const int pair = b * block_pairs + (r % block_pairs);
  if (pair >= sh.B) return -1;
  return r < block_pairs ? pair : static_cast<std::ptrdiff_t>(sh.n) - 1 - pair;
}

// What both directions set up before their stages: the shape, the cached
// entry and plans, the kernels, the spectra and the threads' scratch.
struct Call {
  Shape shape;
  std::shared_ptr<Entry> entry;
  const detail::RingPlans* plans = nullptr;
  const detail::KernelSet* kernels = nullptr;
  Doubles spectra;
  std::vector<Scratch> scratch;
  std::size_t crow = 0, rrow = 0, hrow = 0;  // the ring groups' row lengths (cache.h)
};

Status begin(std::size_t B, std::size_t K, bool real, Call* c) {
  if (!make_shape(B, K, real, &c->shape)) return Status::invalid_size;
  c->entry = detail::entry_for(c->shape.B);
  if (!c->entry) return Status::out_of_memory;
  c->plans = ring_plans(*c->entry, real);
  if (c->plans == nullptr) return Status::out_of_memory;
  c->kernels = &detail::kernel_set();
  c->spectra = allocate(c->shape.bins * c->shape.chunk * c->shape.run);
  if (!c->spectra) return Status::out_of_memory;
  const int n = static_cast<int>(c->shape.n);
  c->crow = static_cast<std::size_t>(detail::complex_row(n));
  c->rrow = static_cast<std::size_t>(detail::real_row(n));
  c->hrow = static_cast<std::size_t>(detail::half_row(n));
  return Status::ok;
}

}  // namespace

// ================================================================ analysis

Status analysis(std::size_t B, std::size_t K, const double* map_re, const double* map_im, double* coef_re,
                double* coef_im, const Execution& exec) {
  const bool real = map_im == nullptr;
  Call call;
  if (const Status st = begin(B, K, real, &call); st != Status::ok) return st;
  const Shape& sh = call.shape;
  const Tables& t = call.entry->tables;
  const detail::RingPlans* plans = call.plans;
  const detail::KernelSet& kernels = *call.kernels;
  std::vector<Scratch>& scratch = call.scratch;
  const std::size_t n = sh.n;
  const int Bi = sh.B;
  const std::size_t crow = call.crow, rrow = call.rrow, hrow = call.hrow;

  for (std::size_t first = 0; first < K; first += sh.chunk) {
    const std::size_t maps = std::min(sh.chunk, K - first);
    double* spectra = call.spectra.get();
    const auto bin_run = [&](std::size_t bin, std::size_t k) { return spectra + (bin * maps + k) * sh.run; };

    // The rings: FFTs of each block's 16 rings, folded and weighted.
    Status st = run_items(static_cast<std::size_t>(sh.blocks), sh, exec, scratch, [&](std::size_t item, Scratch& s) {
      if (!prepare_rings(s, sh, real)) return false;
      const int b = static_cast<int>(item);
      std::ptrdiff_t ring[fft_rows];
      for (int r = 0; r < fft_rows; ++r) ring[r] = ring_of(b, r, sh);
      for (std::size_t k = 0; k < maps; ++k) {
        const double* re = map_re + (first + k) * sh.map;
        const double* im = real ? nullptr : map_im + (first + k) * sh.map;
        double* rows = s.rows.get();
        // The samples of a ring are n apart in the host's layout; a block's
        // rings are adjacent there, so each longitude reads two short runs,
        // and a few longitudes at a time fill a few adjacent row elements.
        for (std::size_t j0 = 0; j0 < n; j0 += detail::copy_columns) {
          const std::size_t j1 = std::min<std::size_t>(n, j0 + detail::copy_columns);
          for (int r = 0; r < fft_rows; ++r) {
            const bool inside = ring[r] >= 0;
            const std::size_t from = inside ? static_cast<std::size_t>(ring[r]) : 0;
            if (real) {
              double* to = rows + static_cast<std::size_t>(r) * rrow;
              for (std::size_t j = j0; j < j1; ++j) to[j] = inside ? re[from + n * j] : 0.0;
            } else {
              double* to = rows + 2 * static_cast<std::size_t>(r) * crow;
              for (std::size_t j = j0; j < j1; ++j) {
                to[2 * j] = inside ? re[from + n * j] : 0.0;
                to[2 * j + 1] = inside ? im[from + n * j] : 0.0;
              }
            }
          }
        }
        const double* z;
        std::size_t stride;  // complex elements per row
        if (real) {
          fftw_execute_dft_r2c(plans->real_forward, rows, reinterpret_cast<fftw_complex*>(s.half.get()));
          z = s.half.get();
          stride = hrow;
        } else {
          fftw_execute_dft(plans->forward, reinterpret_cast<fftw_complex*>(rows), reinterpret_cast<fftw_complex*>(rows));
          z = rows;
          stride = crow;
        }
        for (std::size_t bin = 0; bin < sh.bins; ++bin) {
          if (!real && bin == static_cast<std::size_t>(Bi)) continue;  // no order reads it
          double* out = bin_run(bin, k) + static_cast<std::size_t>(b) * block_doubles;
          for (int lane = 0; lane < block_pairs; ++lane) {
            const int pair = b * block_pairs + lane;
            const double w = pair < Bi ? t.weight[static_cast<std::size_t>(pair)] : 0.0;
            const double* north = z + 2 * (static_cast<std::size_t>(lane) * stride + bin);
            const double* south = z + 2 * (static_cast<std::size_t>(lane + block_pairs) * stride + bin);
            out[lane] = (north[0] + south[0]) * w;
            out[block_pairs + lane] = (north[1] + south[1]) * w;
            out[2 * block_pairs + lane] = (north[0] - south[0]) * w;
            out[3 * block_pairs + lane] = (north[1] - south[1]) * w;
          }
        }
      }
      return true;
    });
    if (st != Status::ok) return st;

    // The orders.
    st = run_items(static_cast<std::size_t>(Bi), sh, exec, scratch, [&](std::size_t item, Scratch& s) {
      if (!prepare_orders(s, sh, maps)) return false;
      const int u = static_cast<int>(item);
      const bool negative = !real && u > 0;
      const int Q = negative ? 4 : 2;
      const OrderJob job = order_job(t, sh, s, u, maps, negative);
      const double* plus = bin_run(static_cast<std::size_t>(u), 0);
      const double* minus = negative ? bin_run(n - static_cast<std::size_t>(u), 0) : plus;
      double* acc = s.acc.get();
      kernels.analysis(job, plus, minus, acc);
      const double sign = (u % 2 == 1) ? -1.0 : 1.0;
      HostRun plus_run(u, Bi), minus_run(-u, Bi);
      for (int l = u; l < Bi; ++l, plus_run.next(), minus_run.next())
        for (std::size_t k = 0; k < maps; ++k) {
          const std::size_t i = static_cast<std::size_t>(l - u);
          const double* v = acc + (i * maps + k) * Q;
          double* cre = coef_re + (first + k) * sh.coef;
          double* cim = coef_im + (first + k) * sh.coef;
          const std::size_t p = plus_run.at();
          cre[p] = v[0];
          cim[p] = v[1];
          if (u == 0) continue;
          const std::size_t m = minus_run.at();
          if (real) {
            cre[m] = sign * cre[p];
            cim[m] = -sign * cim[p];
          } else {
            cre[m] = sign * v[2];
            cim[m] = sign * v[3];
          }
        }
      return true;
    });
    if (st != Status::ok) return st;
  }
  return Status::ok;
}

// =============================================================== synthesis

Status synthesis(std::size_t B, std::size_t K, const double* coef_re, const double* coef_im, double* map_re,
                 double* map_im, const Execution& exec) {
  const bool real = map_im == nullptr;
  Call call;
  if (const Status st = begin(B, K, real, &call); st != Status::ok) return st;
  const Shape& sh = call.shape;
  const Tables& t = call.entry->tables;
  const detail::RingPlans* plans = call.plans;
  const detail::KernelSet& kernels = *call.kernels;
  std::vector<Scratch>& scratch = call.scratch;
  const std::size_t n = sh.n;
  const int Bi = sh.B;
  const std::size_t crow = call.crow, rrow = call.rrow, hrow = call.hrow;

  for (std::size_t first = 0; first < K; first += sh.chunk) {
    const std::size_t maps = std::min(sh.chunk, K - first);
    double* spectra = call.spectra.get();
    const auto bin_run = [&](std::size_t bin, std::size_t k) { return spectra + (bin * maps + k) * sh.run; };

    // The orders: bins u and -u of every ring.
    Status st = run_items(static_cast<std::size_t>(Bi), sh, exec, scratch, [&](std::size_t item, Scratch& s) {
      if (!prepare_orders(s, sh, maps)) return false;
      const int u = static_cast<int>(item);
      const bool negative = !real && u > 0;
      const int Q = negative ? 4 : 2;
      const OrderJob job = order_job(t, sh, s, u, maps, negative);
      const double sign = (u % 2 == 1) ? -1.0 : 1.0;
      // The order's coefficients, with the harmonics' 1/sqrt(2 pi) (and the
      // (-1)^u of the negative order).
      double* coef = s.acc.get();
      HostRun plus_run(u, Bi), minus_run(-u, Bi);
      for (int l = u; l < Bi; ++l, plus_run.next(), minus_run.next())
        for (std::size_t k = 0; k < maps; ++k) {
          const std::size_t i = static_cast<std::size_t>(l - u);
          const double f = inv_sqrt_2pi;
          const double* cre = coef_re + (first + k) * sh.coef;
          const double* cim = coef_im != nullptr ? coef_im + (first + k) * sh.coef : nullptr;
          double* to = coef + (i * maps + k) * Q;
          const std::size_t p = plus_run.at();
          const double pre = cre[p];
          const double pim = cim != nullptr ? cim[p] : 0.0;
          if (u == 0) {
            to[0] = f * pre;
            to[1] = real ? 0.0 : f * pim;
            continue;
          }
          const std::size_t m = minus_run.at();
          const double mre = cre[m];
          const double mim = cim != nullptr ? cim[m] : 0.0;
          if (real) {
            // What of the orders +-u survives taking the real part.
            to[0] = f * (0.5 * (pre + sign * mre));
            to[1] = f * (0.5 * (pim - sign * mim));
          } else {
            to[0] = f * pre;
            to[1] = f * pim;
            to[2] = f * (sign * mre);
            to[3] = f * (sign * mim);
          }
        }
      double* plus = bin_run(static_cast<std::size_t>(u), 0);
      double* minus = negative ? bin_run(n - static_cast<std::size_t>(u), 0) : plus;
      kernels.synthesis(job, coef, plus, minus);
      return true;
    });
    if (st != Status::ok) return st;

    // The rings: unfolded spectra, FFTs, the host's layout.
    st = run_items(static_cast<std::size_t>(sh.blocks), sh, exec, scratch, [&](std::size_t item, Scratch& s) {
      if (!prepare_rings(s, sh, real)) return false;
      const int b = static_cast<int>(item);
      std::ptrdiff_t ring[fft_rows];
      for (int r = 0; r < fft_rows; ++r) ring[r] = ring_of(b, r, sh);
      const std::size_t stride = real ? hrow : crow;  // complex elements per row
      const std::size_t bins = real ? n / 2 + 1 : n;
      double* z = real ? s.half.get() : s.rows.get();
      for (std::size_t k = 0; k < maps; ++k) {
        for (std::size_t bin = 0; bin < bins; ++bin) {
          // Bin B (the alternating one) is reached by no order.
          const bool empty = bin == static_cast<std::size_t>(Bi);
          const double* from = empty ? nullptr : bin_run(bin, k) + static_cast<std::size_t>(b) * block_doubles;
          for (int r = 0; r < fft_rows; ++r) {
            double* to = z + 2 * (static_cast<std::size_t>(r) * stride + bin);
            const int h = r / block_pairs, lane = r % block_pairs;
            to[0] = empty ? 0.0 : from[2 * h * block_pairs + lane];
            to[1] = empty ? 0.0 : from[(2 * h + 1) * block_pairs + lane];
          }
        }
        double* rows = s.rows.get();
        if (real)
          fftw_execute_dft_c2r(plans->real_backward, reinterpret_cast<fftw_complex*>(z), rows);
        else
          fftw_execute_dft(plans->backward, reinterpret_cast<fftw_complex*>(z), reinterpret_cast<fftw_complex*>(z));
        double* re = map_re + (first + k) * sh.map;
        double* im = real ? nullptr : map_im + (first + k) * sh.map;
        for (std::size_t j0 = 0; j0 < n; j0 += detail::copy_columns) {
          const std::size_t j1 = std::min<std::size_t>(n, j0 + detail::copy_columns);
          // A longitude's samples of the group's rings go out together: the
          // host's cache line of eight rings is then filled in one go rather
          // than revisited once per ring.
          for (std::size_t j = j0; j < j1; ++j) {
            double* re_j = re + n * j;
            double* im_j = real ? nullptr : im + n * j;
            for (int r = 0; r < fft_rows; ++r) {
              if (ring[r] < 0) continue;
              const std::size_t to = static_cast<std::size_t>(ring[r]);
              if (real) {
                re_j[to] = rows[static_cast<std::size_t>(r) * rrow + j];
              } else {
                const double* from = rows + 2 * (static_cast<std::size_t>(r) * crow + j);
                re_j[to] = from[0];
                im_j[to] = from[1];
              }
            }
          }
        }
      }
      return true;
    });
    if (st != Status::ok) return st;
  }
  return Status::ok;
}

}  // namespace sphaera::sht
