// The spin-weighted transforms, in two stages each, both spread over the
// threads:
//
//   the rings:  for each block of ring pairs, the longitude FFTs of its
//               northern and southern rings, between the maps and the
//               spectra (both rings of a pair kept apart: the spin-s
//               functions are not even or odd about the equator);
//   the orders: for each order u, the Wigner stage (spin_kernels.h) between
//               the spectra's bins u and -u and the coefficients of order
//               +-u.
//
// A batch is done in chunks of maps whose spectra fit a fixed budget; the
// maps of a chunk share every Wigner value, and each map's arithmetic is the
// same as in a call of its own.
#include "sht/spin.h"

#include <fftw3.h>
#include <sys/mman.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

#include "core/fftw_threads.h"
#include "core/planning_reserve.h"
#include "parallel/address_reserve.h"
#include "core/sample_grid.h"
#include "parallel/thread_pool.h"
#include "sht/cache.h"
#include "sht/kernels.h"
#include "sht/ring_copy.h"
#include "sht/spin_kernels.h"
#include "sht/spin_tables.h"
#include "sht/engine.h"

namespace sphaera::sht {

namespace {

using detail::allocate;
using detail::block_doubles;
using detail::block_pairs;
using detail::Doubles;
using detail::fft_rows;
using detail::TileRun;
using detail::ItemStretches;
using detail::SpinJob;
using detail::SpinTables;

static_assert(fft_rows == 2 * block_pairs, "a ring group is the two rings of every pair of a block");

constexpr double sqrt_2pi = 2.506628274631000502415765284811045253;
constexpr double inv_sqrt_2pi = 0.398942280401432677939946059934381868;

// A chunk's spectra may take this many doubles (256 MB) unless one map
// needs more.
constexpr std::size_t spectra_budget = std::size_t{1} << 25;

inline double parity(long long k) { return (k % 2 != 0) ? -1.0 : 1.0; }

// The factor e^(i u phi) of order u (its conjugate for order -u); none at
// phi = 0, so that the grids without an origin shift take no rounding.
struct Turn {
  bool any = false;
  double c = 1.0, s = 0.0;
};

Turn turn_of(int u, double phi) {
  Turn t;
  if (phi == 0.0 || u == 0) return t;
  t.any = true;
  // u phi in long double: the phase keeps phi's own accuracy.
  const long double angle = static_cast<long double>(u) * static_cast<long double>(phi);
  t.c = static_cast<double>(std::cos(angle));
  t.s = static_cast<double>(std::sin(angle));
  return t;
}

inline void rotate(double re, double im, const Turn& t, bool conjugate, double* out_re, double* out_im) {
  if (!t.any) {
    *out_re = re;
    *out_im = im;
    return;
  }
  const double s = conjugate ? -t.s : t.s;
  *out_re = re * t.c - im * s;
  *out_im = re * s + im * t.c;
}

// The threads worth starting for B, as for the spin-0 transforms, and no
// more than the items of a stage.
unsigned threads_for(int B, unsigned asked, std::size_t items) {
  const std::size_t b = static_cast<std::size_t>(B);
  return static_cast<unsigned>(
      std::min<std::size_t>(detail::threads_for(b * b, asked), std::max<std::size_t>(items, 1)));
}

// The FFTW plans of one call: fft_rows complex rows of nphi, in place.
class RowPlans {
 public:
  RowPlans() = default;
  RowPlans(const RowPlans&) = delete;
  RowPlans& operator=(const RowPlans&) = delete;
  ~RowPlans() {
    std::lock_guard<std::mutex> lock(detail::planner_mutex());
    if (forward != nullptr) fftw_destroy_plan(forward);
    if (backward != nullptr) fftw_destroy_plan(backward);
  }
  // Estimated plans (never measured: results repeat bit for bit from one
  // session to the next).  FFTW ends the process when its own allocation
  // fails, so room is had first and given back just before planning.
  bool make(int nphi, int crow, int B) {
    std::lock_guard<std::mutex> lock(detail::planner_mutex());
    void* reserve = std::malloc(8 * planning_reserve_bytes(B));
    if (reserve == nullptr) return false;
    Doubles rows = allocate(static_cast<std::size_t>(fft_rows) * 2 * static_cast<std::size_t>(crow));
    if (!rows) {
      std::free(reserve);
      return false;
    }
    const PlannerThreads saved = plan_single_threaded();
    std::free(reserve);
    fftw_complex* z = reinterpret_cast<fftw_complex*>(rows.get());
    forward = fftw_plan_many_dft(1, &nphi, fft_rows, z, nullptr, 1, crow, z, nullptr, 1, crow, FFTW_FORWARD,
                                 FFTW_ESTIMATE);
    backward = fftw_plan_many_dft(1, &nphi, fft_rows, z, nullptr, 1, crow, z, nullptr, 1, crow, FFTW_BACKWARD,
                                  FFTW_ESTIMATE);
    restore_planner_threads(saved);
    allocates = detail::allocates_when_run(forward) || detail::allocates_when_run(backward);
    return forward != nullptr && backward != nullptr;
  }
  fftw_plan forward = nullptr, backward = nullptr;
  bool allocates = true;  // whether running them may allocate
};

// The rings of one call as the kernels take them: pairs in blocks, padded.
struct Layout {
  int B = 0;
  int s = 0;
  int blocks = 0;
  std::size_t pairs = 0, padded = 0;
  std::size_t nrings = 0, nphi = 0, crow = 0;
  std::size_t map = 0, coef = 0;
  std::size_t slots = 0;  // bins kept: u = 0 .. B-1, then -u = -1 .. -(B-1)
  std::size_t run = 0;    // doubles of one bin of one map
  std::size_t chunk = 1;  // maps per chunk
  std::vector<double> x, x_low, weight_north, weight_south;
  std::vector<double> sin2;   // sin^2 theta of each pair's northern ring
  std::vector<double> sigma;  // and 1 - cos theta, from sin^2 / (1 + cos) in long double
  double weight_sum = 0.0;   // sum of |w| over every ring (the skipping's bound)
  std::vector<std::ptrdiff_t> north, south;
  // What is kept between calls for these pairs (null if not even its room
  // was had), `filling` while this call makes it; the tables each order's
  // constants are made from unless they are kept.
  std::shared_ptr<const detail::SpinOrders> orders;
  std::shared_ptr<detail::SpinOrders> filling;
  SpinTables tables;
  double phi0 = 0.0;
  // The order of slot q, and its FFT bin.
  int order(std::size_t q) const { return q < static_cast<std::size_t>(B) ? static_cast<int>(q) : B - 1 - static_cast<int>(q); }
  std::size_t bin(std::size_t q) const { return bin_of[q]; }
  // Per slot: its bin, and whether it is the first slot of that bin (the
  // synthesis sets the bin from it and adds the later ones); the bins no
  // order lands on.
  std::vector<std::size_t> bin_of;
  std::vector<char> first_in_bin;
  std::vector<std::size_t> empty_bins;
  std::size_t slot_minus(int u) const { return static_cast<std::size_t>(B - 1 + u); }
};

// false: sizes the engine does not take.  Throws std::bad_alloc.
bool make_layout(const SpinRings& rings, std::size_t B, std::size_t K, int s, Layout* L) {
  if (B == 0 || K == 0 || B > static_cast<std::size_t>(max_bandwidth)) return false;
  const long long as = s < 0 ? -static_cast<long long>(s) : s;
  if (static_cast<std::size_t>(as) >= B) return false;
  if (rings.pairs.empty() || rings.nrings == 0 || rings.nphi == 0 || !std::isfinite(rings.phi0)) return false;
  if (rings.nphi > static_cast<std::size_t>(std::numeric_limits<int>::max() / 2 - 8)) return false;
  if (rings.nrings > std::numeric_limits<std::size_t>::max() / sizeof(double) / 2 / rings.nphi) return false;
  L->B = static_cast<int>(B);
  L->s = s;
  L->pairs = rings.pairs.size();
  L->blocks = static_cast<int>((L->pairs + block_pairs - 1) / block_pairs);
  L->padded = static_cast<std::size_t>(L->blocks) * block_pairs;
  L->nrings = rings.nrings;
  L->nphi = rings.nphi;
  L->phi0 = rings.phi0;
  L->crow = static_cast<std::size_t>(detail::complex_row(static_cast<int>(rings.nphi)));
  L->map = rings.nrings * rings.nphi;
  L->coef = B * B;
  if (K > std::numeric_limits<std::size_t>::max() / sizeof(double) / (2 * std::max(L->map, L->coef))) return false;
  L->slots = 2 * B - 1;
  L->run = static_cast<std::size_t>(L->blocks) * block_doubles;
  L->chunk = std::max<std::size_t>(1, std::min(K, spectra_budget / (L->slots * L->run)));
  L->bin_of.resize(L->slots);
  L->first_in_bin.assign(L->slots, 0);
  std::vector<char> taken(L->nphi, 0);
  for (std::size_t q = 0; q < L->slots; ++q) {
    const std::size_t bin = detail::fourier_bin(L->order(q), L->nphi);
    L->bin_of[q] = bin;
    L->first_in_bin[q] = taken[bin] ? 0 : 1;
    taken[bin] = 1;
  }
  for (std::size_t k = 0; k < L->nphi; ++k)
    if (!taken[k]) L->empty_bins.push_back(k);

  L->x.assign(L->padded, 0.0);
  L->x_low.assign(L->padded, 0.0);
  L->weight_north.assign(L->padded, 0.0);
  L->weight_south.assign(L->padded, 0.0);
  L->sin2.assign(L->padded, 0.0);
  L->sigma.assign(L->padded, 1.0);
  L->north.assign(L->padded, -1);
  L->south.assign(L->padded, -1);
  std::vector<long double> c(L->pairs), sn(L->pairs);
  const double factor = sqrt_2pi / static_cast<double>(rings.nphi);
  for (std::size_t i = 0; i < L->pairs; ++i) {
    const SpinRings::Pair& p = rings.pairs[i];
    const auto valid = [&](std::ptrdiff_t r) { return r < 0 || static_cast<std::size_t>(r) < rings.nrings; };
    if (p.north < 0 || !valid(p.north) || !valid(p.south)) return false;
    c[i] = p.cos_theta;
    sn[i] = p.sin_theta;
    L->x[i] = static_cast<double>(p.cos_theta);
    // Near the poles (sin theta < 1/2) the recurrence is as sensitive to x
    // as l^2 / sin theta: the node is kept as x + x_low there (kernels.h),
    // which also marks the pairs whose walk takes the differences' form
    // (spin_kernels.h).
    if (p.sin_theta < 0.5L) L->x_low[i] = static_cast<double>(p.cos_theta - static_cast<long double>(L->x[i]));
    L->north[i] = p.north;
    L->south[i] = p.south;
    L->weight_north[i] = p.weight_north * factor;
    L->weight_south[i] = p.south < 0 ? 0.0 : p.weight_south * factor;
    L->sin2[i] = static_cast<double>(p.sin_theta * p.sin_theta);
    L->sigma[i] = static_cast<double>(p.sin_theta * p.sin_theta / (1.0L + p.cos_theta));
    L->weight_sum += std::fabs(p.weight_north) + (p.south < 0 ? 0.0 : std::fabs(p.weight_south));
  }
  L->orders = detail::kept_spin_orders(L->B, s, c.data(), sn.data(), L->pairs, L->padded, L->weight_sum);
  if (!L->orders) {
    L->filling = detail::new_spin_orders(L->B, s, c.data(), sn.data(), L->pairs, L->padded, L->weight_sum);
    L->orders = L->filling;
  }
  if (!L->orders || !L->orders->constants || L->filling)
    L->tables = detail::make_spin_tables(L->B, s, c.data(), sn.data(), L->pairs, L->padded);
  return true;
}

// Per-thread scratch.
struct Scratch {
  Doubles rows;
  // Room for what FFTW allocates while it runs a plan, lent to each run.
  parallel::AddressReserve reserve;
  Doubles start[2], a, c, e, k[2], values, acc, stage;
  std::vector<int> scale[2];
};

bool prepare_rings(Scratch& s, const Layout& L, const RowPlans& plans) {
  if (s.rows) return true;
  s.reserve = parallel::AddressReserve(detail::run_reserve_bytes(plans.allocates, L.nphi, fft_rows));
  if (!s.reserve.held()) return false;
  s.rows = allocate(static_cast<std::size_t>(fft_rows) * 2 * L.crow);
  return static_cast<bool>(s.rows);
}

bool kept_constants(const Layout& L) { return L.orders && L.orders->constants; }

// Room for an order's constants, unless every order's are kept.
bool prepare_constants(Scratch& s, const Layout& L) {
  if (kept_constants(L) || s.e) return true;
  const std::size_t B = static_cast<std::size_t>(L.B);
  for (int g = 0; g < 2; ++g) {
    s.start[g] = allocate(L.padded);
    if (!s.start[g]) return false;
    s.scale[g].resize(L.padded);
  }
  s.a = allocate(B + 2);
  s.c = allocate(B + 2);
  s.e = allocate(B + 2);
  for (Doubles& k : s.k) k = allocate(B + 2);
  return s.a && s.c && s.e && s.k[0] && s.k[1];
}

// G orders per item (orders_per_item), through the stage's tiles.
bool prepare_orders(Scratch& s, const Layout& L, std::size_t maps, int G) {
  if (s.acc) return true;
  s.stage = allocate(detail::stage_doubles(G, L.B, maps));
  if (!s.stage || !prepare_constants(s, L)) return false;
  const std::size_t B = static_cast<std::size_t>(L.B);
  s.values = allocate(B * 4 * block_pairs);
  s.acc = allocate(B * maps * 8 * 4);
  return s.values && s.acc;
}

// Order u's scales c (spin_order_recurrence) once its job has been made.
const double* order_scales(const Layout& L, const Scratch& s, int u) {
  return kept_constants(L) ? L.orders->c.data() + L.orders->at[static_cast<std::size_t>(u)] : s.c.get();
}

// Order u's job with its constants: the kept ones (made first while the
// set is being filled), else made into the scratch.
SpinJob order_job(const Layout& L, Scratch& s, int u) {
  SpinJob job;
  job.B = L.B;
  job.u = u;
  job.l0 = std::max(u, L.s < 0 ? -L.s : L.s);
  const std::size_t k = static_cast<std::size_t>(u);
  if (kept_constants(L)) {
    if (detail::SpinOrders* o = L.filling.get()) {
      detail::spin_order_start(L.tables, u, o->start[0].data() + k * L.padded, o->scale[0].data() + k * L.padded,
                               o->start[1].data() + k * L.padded, o->scale[1].data() + k * L.padded);
      detail::spin_order_recurrence(L.tables, u, o->a.data() + o->at[k], o->c.data() + o->at[k],
                                    o->e.data() + o->at[k], o->k_north.data() + o->at[k],
                                    o->k_south.data() + o->at[k]);
    }
    const detail::SpinOrders& o = *L.orders;
    for (int g = 0; g < 2; ++g) {
      job.start[g] = o.start[g].data() + k * L.padded;
      job.scale[g] = o.scale[g].data() + k * L.padded;
    }
    job.a = o.a.data() + o.at[k];
    job.e = o.e.data() + o.at[k];
    job.k[0] = o.k_north.data() + o.at[k];
    job.k[1] = o.k_south.data() + o.at[k];
  } else {
    detail::spin_order_start(L.tables, u, s.start[0].get(), s.scale[0].data(), s.start[1].get(), s.scale[1].data());
    detail::spin_order_recurrence(L.tables, u, s.a.get(), s.c.get(), s.e.get(), s.k[0].get(), s.k[1].get());
    for (int g = 0; g < 2; ++g) {
      job.start[g] = s.start[g].get();
      job.scale[g] = s.scale[g].data();
    }
    job.a = s.a.get();
    job.e = s.e.get();
    job.k[0] = s.k[0].get();
    job.k[1] = s.k[1].get();
  }
  job.blocks = L.blocks;
  job.x = L.x.data();
  job.x_low = L.x_low.data();
  job.sigma = L.sigma.data();
  return job;
}

int first_block(const Layout& L, const Scratch& s, const SpinJob& job) {
  return detail::spin_first_block(job, L.s, order_scales(L, s, job.u), L.sin2.data(), L.pairs, L.weight_sum);
}

SpinJob spin_job(const Layout& L, Scratch& s, int u, std::size_t maps, bool negative) {
  SpinJob job = order_job(L, s, u);
  job.maps = static_cast<int>(maps);
  job.negative = negative;
  job.map_stride = L.run;
  job.scratch = s.values.get();
  if (detail::pair_skipping())
    job.first_block = L.orders ? L.orders->first_block[static_cast<std::size_t>(u)] : first_block(L, s, job);
  return job;
}

// What both directions set up: the layout, the plans, the spectra, the
// threads' scratch.
struct Call {
  Layout layout;
  RowPlans plans;
  detail::SpectraLease spectra;
  std::vector<Scratch> scratch;
  unsigned threads = 1;
};

template <class Item>
Status run_items(std::size_t n, Call& call, const Execution& exec, Item&& item) {
  const unsigned threads = std::min<unsigned>(call.threads, static_cast<unsigned>(n));
  const parallel::Outcome o = parallel::run(
      n, threads, [&](std::size_t i, unsigned worker) { return item(i, call.scratch[worker]); },
      parallel::Poll{exec.interrupt_pending, exec.context});
  return parallel::status_of(o);
}

// Fills the set of orders this call made (every order's first block, and
// its constants when they are kept) on the call's threads, and keeps it.
Status fill_orders(Call& call, const Execution& exec) {
  Layout& L = call.layout;
  if (!L.filling) return Status::ok;
  const Status st = run_items(static_cast<std::size_t>(L.B), call, exec, [&](std::size_t u, Scratch& sc) {
    if (!prepare_constants(sc, L)) return false;
    const SpinJob job = order_job(L, sc, static_cast<int>(u));
    L.filling->first_block[u] = first_block(L, sc, job);
    return true;
  });
  if (st != Status::ok) return st;
  detail::keep_spin_orders(L.filling);
  L.filling.reset();
  return Status::ok;
}

Status begin(const SpinRings& rings, std::size_t B, std::size_t K, int s, const Execution& exec, Call* c) {
  try {
    if (!make_layout(rings, B, K, s, &c->layout)) return Status::invalid_size;
    const Layout& L = c->layout;
    c->threads = threads_for(L.B, exec.nthreads, std::max<std::size_t>(static_cast<std::size_t>(L.B),
                                                                         static_cast<std::size_t>(L.blocks)));
    c->scratch.resize(c->threads);
  } catch (const std::bad_alloc&) {
    return Status::out_of_memory;
  }
  const Layout& L = c->layout;
  if (!c->plans.make(static_cast<int>(L.nphi), static_cast<int>(L.crow), L.B)) return Status::out_of_memory;
  c->spectra = detail::SpectraLease(L.slots * L.chunk * L.run);
  if (!c->spectra) return Status::out_of_memory;
  return fill_orders(*c, exec);
}

// The ring of row r (< fft_rows) of block b, or -1.
inline std::ptrdiff_t ring_of(const Layout& L, int b, int r) {
  const std::size_t pair = static_cast<std::size_t>(b) * block_pairs + static_cast<std::size_t>(r % block_pairs);
  return r < block_pairs ? L.north[pair] : L.south[pair];
}

}  // namespace

SpinRings spin_rings(const Geometry& g) {
  SpinRings r;
  r.nrings = g.grid.nlat;
  r.nphi = g.grid.nlon;
  r.phi0 = g.grid.phi0;
  r.pairs.resize(g.pairs.size());
  for (std::size_t i = 0; i < g.pairs.size(); ++i) {
    const std::size_t t = g.pairs[i].north;
    SpinRings::Pair& p = r.pairs[i];
    p.cos_theta = g.cos_theta[t];
    p.sin_theta = g.sin_theta[t];
    p.north = static_cast<std::ptrdiff_t>(t);
    p.south = g.pairs[i].south;
    p.weight_north = g.weight[t];
    p.weight_south = p.south < 0 ? 0.0 : g.weight[static_cast<std::size_t>(p.south)];
  }
  return r;
}

// ================================================================ analysis

Status spin_analysis(const SpinRings& rings, std::size_t B, std::size_t K, int s, const InParts& map,
                     const OutParts& coef, const Execution& exec) {
  Call call;
  if (const Status st = begin(rings, B, K, s, exec, &call); st != Status::ok) return st;
  const Layout& L = call.layout;
  const int Bi = L.B;
  const double sign_s = parity(s);
  detail::advise_huge_pages(coef, K * L.coef);

  for (std::size_t first = 0; first < K; first += L.chunk) {
    const std::size_t maps = std::min(L.chunk, K - first);
    const detail::Spectra spectra{call.spectra.get(), L.run, maps};

    // The rings: FFTs of each block's 16 rings, weighted.
    Status st = run_items(static_cast<std::size_t>(L.blocks), call, exec, [&](std::size_t item, Scratch& sc) {
      if (!prepare_rings(sc, L, call.plans)) return false;
      const int b = static_cast<int>(item);
      std::ptrdiff_t ring[fft_rows];
      for (int r = 0; r < fft_rows; ++r) ring[r] = ring_of(L, b, r);
      const detail::GroupRows rows_of = detail::group_rows(ring);
      double* rows = sc.rows.get();
      for (std::size_t k = 0; k < maps; ++k) {
        detail::copy_to_rows(map.from((first + k) * L.map), L.nrings, L.nphi, ring, rows_of, true, rows, L.crow);
        // FFTW may allocate while it runs a plan, and ends the process when
        // that fails: the run gets the worker's reserve, to be had back after.
        if (!sc.reserve.lend([&] {
              fftw_execute_dft(call.plans.forward, reinterpret_cast<fftw_complex*>(rows),
                               reinterpret_cast<fftw_complex*>(rows));
            }))
          return false;
        for (std::size_t q = 0; q < L.slots; ++q) {
          const std::size_t bin = L.bin(q);
          double* out = spectra.at(q, k) + static_cast<std::size_t>(b) * block_doubles;
          for (int lane = 0; lane < block_pairs; ++lane) {
            const std::size_t pair = static_cast<std::size_t>(b) * block_pairs + static_cast<std::size_t>(lane);
            const double wn = L.weight_north[pair], ws = L.weight_south[pair];
            const double* n = rows + 2 * (static_cast<std::size_t>(lane) * L.crow + bin);
            const double* so = rows + 2 * (static_cast<std::size_t>(lane + block_pairs) * L.crow + bin);
            out[lane] = n[0] * wn;
            out[block_pairs + lane] = n[1] * wn;
            out[2 * block_pairs + lane] = so[0] * ws;
            out[3 * block_pairs + lane] = so[1] * ws;
          }
        }
      }
      return true;
    });
    if (st != Status::ok) return st;

    // The orders, G at a time, through the stage's tiles, which start at
    // zero: the cells of degrees below |s| come out zero, and the items'
    // tiles together write every cell of the matrices.
    const int G = detail::orders_per_item(Bi, maps);
    st = run_items(static_cast<std::size_t>((Bi + G - 1) / G), call, exec, [&](std::size_t item, Scratch& sc) {
      if (!prepare_orders(sc, L, maps, G)) return false;
      const ItemStretches its(item, G, Bi, maps, sc.stage.get());
      const std::size_t Lp = its.plus.size(), Lm = its.minus.size();
      std::fill(sc.stage.get(), sc.stage.get() + its.doubles(maps), 0.0);
      for (int u = its.u0; u < its.u1; ++u) {
        const bool negative = u > 0;
        const int Q = negative ? 4 : 2;
        const SpinJob job = spin_job(L, sc, u, maps, negative);
        const double* plus = spectra.at(static_cast<std::size_t>(u), 0);
        const double* minus = negative ? spectra.at(L.slot_minus(u), 0) : plus;
        double* acc = sc.acc.get();
        detail::spin_kernel_set().analysis(job, plus, minus, acc);
        const double* c = order_scales(L, sc, u);
        const double minus_north = parity(static_cast<long long>(u) + s);
        // The longitude origin: order u's coefficients turn by e^(-i u phi0).
        const Turn turn = turn_of(u, -L.phi0);
        const TileRun plus_start = its.plus.run(u, job.l0);
        TileRun plus_run = plus_start, minus_run = negative ? its.minus.run(-u, job.l0) : plus_start;
        for (int l = job.l0; l < Bi; ++l, plus_run.next(), minus_run.next()) {
          const std::size_t i = static_cast<std::size_t>(l - job.l0);
          // The kernel has signed the southern rings' terms by (-1)^(l+u);
          // order -u's northern term carries (-1)^(u+s) (spin_kernels.h).
          const double f = sign_s * c[i];
          const double g = f * minus_north;
          for (std::size_t k = 0; k < maps; ++k) {
            const double* v = acc + (i * maps + k) * static_cast<std::size_t>(Q);
            const std::size_t p = k * Lp + plus_run.at();
            rotate(f * v[0], f * v[1], turn, false, &its.plus_re[p], &its.plus_im[p]);
            if (!negative) continue;
            const std::size_t m = k * Lm + minus_run.at();
            rotate(g * v[2], g * v[3], turn, true, &its.minus_re[m], &its.minus_im[m]);
          }
        }
      }
      for (std::size_t k = 0; k < maps; ++k)
        its.scatter(k, coef.from((first + k) * L.coef));
      return true;
    });
    if (st != Status::ok) return st;
  }
  return Status::ok;
}

// =============================================================== synthesis

Status spin_synthesis(const SpinRings& rings, std::size_t B, std::size_t K, int s, const InParts& coef_in,
                      const OutParts& map, const Execution& exec) {
  if (map.real()) return Status::invalid_argument;  // spin-s maps are complex
  Call call;
  if (const Status st = begin(rings, B, K, s, exec, &call); st != Status::ok) return st;
  const Layout& L = call.layout;
  const int Bi = L.B;
  const double sign_s = parity(s);
  detail::advise_huge_pages(map, K * L.map);

  for (std::size_t first = 0; first < K; first += L.chunk) {
    const std::size_t maps = std::min(L.chunk, K - first);
    const detail::Spectra spectra{call.spectra.get(), L.run, maps};

    // The orders: bins u and -u of every ring, G orders at a time, their
    // coefficients gathered into the stage's tiles first.
    const int G = detail::orders_per_item(Bi, maps);
    Status st = run_items(static_cast<std::size_t>((Bi + G - 1) / G), call, exec, [&](std::size_t item, Scratch& sc) {
      if (!prepare_orders(sc, L, maps, G)) return false;
      const ItemStretches its(item, G, Bi, maps, sc.stage.get());
      const std::size_t Lp = its.plus.size(), Lm = its.minus.size();
      for (std::size_t k = 0; k < maps; ++k)
        its.gather(k, coef_in.from((first + k) * L.coef));
      for (int u = its.u0; u < its.u1; ++u) {
        const bool negative = u > 0;
        const std::size_t Q = negative ? 4 : 2;
        const SpinJob job = spin_job(L, sc, u, maps, negative);
        const double* c = order_scales(L, sc, u);
        const double minus_north = parity(static_cast<long long>(u) + s);
        // The order's coefficients with the harmonics' (-1)^s / sqrt(2 pi),
        // the recurrence's scale, the signs of the shared recurrences and the
        // longitude origin's e^(i u phi0).
        const Turn turn = turn_of(u, L.phi0);
        double* coef = sc.acc.get();
        const TileRun plus_start = its.plus.run(u, job.l0);
        TileRun plus_run = plus_start, minus_run = negative ? its.minus.run(-u, job.l0) : plus_start;
        for (int l = job.l0; l < Bi; ++l, plus_run.next(), minus_run.next()) {
          const std::size_t i = static_cast<std::size_t>(l - job.l0);
          // The kernel signs the southern rings' sums by (-1)^(l+u); order
          // -u's factor carries (-1)^(u+s) (spin_kernels.h).
          const double f = sign_s * c[i] * inv_sqrt_2pi;
          for (std::size_t k = 0; k < maps; ++k) {
            double* to = coef + (i * maps + k) * Q;
            const std::size_t p = k * Lp + plus_run.at();
            double pre, pim;
            rotate(f * its.plus_re[p], !coef_in.real() ? f * its.plus_im[p] : 0.0, turn, false, &pre, &pim);
            to[0] = pre;
            to[1] = pim;
            if (!negative) continue;
            const std::size_t m = k * Lm + minus_run.at();
            double mre, mim;
            rotate(f * its.minus_re[m], !coef_in.real() ? f * its.minus_im[m] : 0.0, turn, true, &mre, &mim);
            to[2] = minus_north * mre;
            to[3] = minus_north * mim;
          }
        }
        double* plus = spectra.at(static_cast<std::size_t>(u), 0);
        double* minus = negative ? spectra.at(L.slot_minus(u), 0) : plus;
        detail::spin_kernel_set().synthesis(job, coef, plus, minus);
      }
      return true;
    });
    if (st != Status::ok) return st;

    // The rings: spectra, FFTs, the maps.
    st = run_items(static_cast<std::size_t>(L.blocks), call, exec, [&](std::size_t item, Scratch& sc) {
      if (!prepare_rings(sc, L, call.plans)) return false;
      const int b = static_cast<int>(item);
      std::ptrdiff_t ring[fft_rows];
      for (int r = 0; r < fft_rows; ++r) ring[r] = ring_of(L, b, r);
      const detail::GroupRows rows_of = detail::group_rows(ring);
      double* rows = sc.rows.get();
      for (std::size_t k = 0; k < maps; ++k) {
        for (int r = 0; r < fft_rows; ++r) {
          double* z = rows + 2 * static_cast<std::size_t>(r) * L.crow;
          for (const std::size_t bin : L.empty_bins) z[2 * bin] = z[2 * bin + 1] = 0.0;
        }
        for (std::size_t q = 0; q < L.slots; ++q) {
          const std::size_t bin = L.bin(q);
          const bool first_in_bin = L.first_in_bin[q] != 0;
          const double* from = spectra.at(q, k) + static_cast<std::size_t>(b) * block_doubles;
          for (int r = 0; r < fft_rows; ++r) {
            double* to = rows + 2 * (static_cast<std::size_t>(r) * L.crow + bin);
            const int h = r / block_pairs, lane = r % block_pairs;
            const double re = from[2 * h * block_pairs + lane], im = from[(2 * h + 1) * block_pairs + lane];
            to[0] = first_in_bin ? re : to[0] + re;
            to[1] = first_in_bin ? im : to[1] + im;
          }
        }
        if (!sc.reserve.lend([&] {
              fftw_execute_dft(call.plans.backward, reinterpret_cast<fftw_complex*>(rows),
                               reinterpret_cast<fftw_complex*>(rows));
            }))
          return false;
        detail::copy_from_rows(rows, true, L.crow, ring, rows_of, L.nrings, L.nphi, map.from((first + k) * L.map));
      }
      return true;
    });
    if (st != Status::ok) return st;
  }
  return Status::ok;
}

// ================================================================ grids

namespace {

// The rings of a grid, from the geometry as the spin-0 transforms keep it;
// phi0 is the caller's.
Status rings_of(const Grid& grid, SpinRings* rings) {
  if (!valid_grid(grid)) return Status::invalid_size;
  try {
    const std::shared_ptr<const Geometry> geometry = detail::geometry_for(grid);
    if (!geometry) return Status::out_of_memory;
    *rings = spin_rings(*geometry);
    rings->phi0 = grid.phi0;
    return Status::ok;
  } catch (const std::bad_alloc&) {
    return Status::out_of_memory;
  }
}

}  // namespace

Status spin_analysis(const Grid& grid, std::size_t B, std::size_t K, int s, const InParts& map,
                     const OutParts& coef, const Execution& exec) {
  if (s == 0) return analysis(grid, B, K, map, coef, exec);
  SpinRings rings;
  if (const Status st = rings_of(grid, &rings); st != Status::ok) return st;
  return spin_analysis(rings, B, K, s, map, coef, exec);
}

Status spin_synthesis(const Grid& grid, std::size_t B, std::size_t K, int s, const InParts& coef,
                      const OutParts& map, const Execution& exec) {
  if (s == 0) return synthesis(grid, B, K, coef, map, exec);
  SpinRings rings;
  if (const Status st = rings_of(grid, &rings); st != Status::ok) return st;
  return spin_synthesis(rings, B, K, s, coef, map, exec);
}

Status spin_analysis(const SpinRings& rings, std::size_t B, std::size_t K, int s, const double* map_re,
                     const double* map_im, double* coef_re, double* coef_im, const Execution& exec) {
  return spin_analysis(rings, B, K, s, InParts::split(map_re, map_im), OutParts::split(coef_re, coef_im), exec);
}

Status spin_synthesis(const SpinRings& rings, std::size_t B, std::size_t K, int s, const double* coef_re,
                      const double* coef_im, double* map_re, double* map_im, const Execution& exec) {
  return spin_synthesis(rings, B, K, s, InParts::split(coef_re, coef_im), OutParts::split(map_re, map_im), exec);
}

Status spin_analysis(const Grid& grid, std::size_t B, std::size_t K, int s, const double* map_re,
                     const double* map_im, double* coef_re, double* coef_im, const Execution& exec) {
  return spin_analysis(grid, B, K, s, InParts::split(map_re, map_im), OutParts::split(coef_re, coef_im), exec);
}

Status spin_synthesis(const Grid& grid, std::size_t B, std::size_t K, int s, const double* coef_re,
                      const double* coef_im, double* map_re, double* map_im, const Execution& exec) {
  return spin_synthesis(grid, B, K, s, InParts::split(coef_re, coef_im), OutParts::split(map_re, map_im), exec);
}

Status spin_analysis(std::size_t B, std::size_t K, int s, const double* map_re, const double* map_im,
                     double* coef_re, double* coef_im, const Execution& exec) {
  if (s == 0) return analysis(B, K, map_re, map_im, coef_re, coef_im, exec);
  if (B == 0 || B > static_cast<std::size_t>(max_bandwidth)) return Status::invalid_size;
  return spin_analysis(square_grid(B), B, K, s, map_re, map_im, coef_re, coef_im, exec);
}

Status spin_synthesis(std::size_t B, std::size_t K, int s, const double* coef_re, const double* coef_im,
                      double* map_re, double* map_im, const Execution& exec) {
  if (s == 0) return synthesis(B, K, coef_re, coef_im, map_re, map_im, exec);
  if (B == 0 || B > static_cast<std::size_t>(max_bandwidth)) return Status::invalid_size;
  return spin_synthesis(square_grid(B), B, K, s, coef_re, coef_im, map_re, map_im, exec);
}

}  // namespace sphaera::sht
