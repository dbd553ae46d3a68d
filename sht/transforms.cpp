// The two transforms, in two stages each, both spread over the threads:
//
//   the rings:  for each block of ring pairs, the longitude FFTs of its
//               northern and southern rings, between the host's map layout
//               and the spectra, folded about the equator (analysis) or
//               unfolded (synthesis) (rings.h);
//   the orders: for each order u, the Legendre stage between the spectra's
//               slots of orders u and -u and the coefficients of order +-u,
//               with the phase of the longitude origin.
//
// A batch is done in chunks of maps whose spectra fit a fixed budget; the
// maps of a chunk share every Legendre value, and each map's arithmetic is
// the same as in a call of its own.
#include "sht/sht.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <new>
#include <type_traits>
#include <vector>

#include "core/sample_grid.h"
#include "sht/cache.h"
#include "sht/engine.h"
#include "sht/kernels.h"
#include "sht/rings.h"

namespace sphaera::sht {

namespace {

using detail::allocate;
using detail::block_doubles;
using detail::block_pairs;
using detail::Doubles;
using detail::TileRun;
using detail::ItemStretches;
using detail::OrderJob;
using detail::slot_of;
using detail::Spectra;
using detail::Tables;

constexpr double inv_sqrt_2pi = 0.398942280401432677939946059934381868;

// A chunk's spectra may take this many doubles (256 MB) unless one map
// needs more.
constexpr std::size_t spectra_budget = std::size_t{1} << 25;

// ------------------------------------------------------- per-thread scratch

struct Scratch {
  Doubles start, recurrence, values, acc, stage;
  std::vector<int> scale;
};

// G orders per item (orders_per_item): the stage holds the two stretches
// of G orders, real and imaginary parts, of every map.
bool prepare_orders(Scratch& s, const Tables& t, std::size_t maps, int G) {
  if (s.acc) return true;
  const std::size_t padded = static_cast<std::size_t>(t.blocks) * block_pairs;
  s.start = allocate(padded);
  s.recurrence = allocate(detail::recurrence_doubles(t.B));
  s.values = allocate(detail::order_scratch_doubles(t.B, static_cast<int>(maps)));
  s.acc = allocate(detail::order_sums_doubles(t.B, static_cast<int>(maps)));
  s.stage = allocate(detail::stage_doubles(G, t.B, maps));
  if (!s.start || !s.recurrence || !s.values || !s.acc || !s.stage) return false;
  s.scale.resize(padded);
  return true;
}

OrderJob order_job(const Tables& t, std::size_t run, Scratch& s, int u, std::size_t maps, bool negative) {
  OrderJob job = detail::pair_fields(t, u);
  job.maps = static_cast<int>(maps);
  job.negative = negative;
  job.map_stride = run;
  job.scratch = s.values.get();
  detail::order_constants(t, u, s.start.get(), s.scale.data(), s.recurrence.get(), job);
  return job;
}

// What both directions set up before their stages.
struct Call {
  int B = 0;
  std::size_t coef = 0;   // B^2 doubles per part of a coefficient matrix
  std::size_t chunk = 1;  // maps per chunk
  unsigned threads = 1;
  detail::RingStage rings;
  const detail::KernelSet* kernels = nullptr;
  detail::SpectraLease spectra;
  std::vector<Scratch> scratch;
  // e^(i m phi0) for m = 0 .. B-1, or empty when phi0 = 0.
  std::vector<double> phase_re, phase_im;
};

Status begin(const Grid& grid, std::size_t B, std::size_t K, bool real, unsigned asked, Call* c) {
  if (B == 0 || K == 0 || B > static_cast<std::size_t>(max_bandwidth) || !valid_grid(grid))
    return Status::invalid_size;
  if (grid.nlat > static_cast<std::size_t>(std::numeric_limits<int>::max() / 2) ||
      grid.nlon > static_cast<std::size_t>(std::numeric_limits<int>::max() / 2) ||
      grid.nlon > std::numeric_limits<std::size_t>::max() / grid.nlat)
    return Status::invalid_size;
  const std::size_t map = grid.nlat * grid.nlon;
  if (K > std::numeric_limits<std::size_t>::max() / sizeof(double) / (2 * std::max(map, B * B)))
    return Status::invalid_size;
  c->B = static_cast<int>(B);
  c->coef = B * B;
  const std::size_t pairs = grid.nlat / 2 + 2;
  c->threads = detail::threads_for(std::max(B * pairs, map / 4), asked);
  std::shared_ptr<detail::Entry> entry = detail::entry_for(grid, c->B);
  if (!entry) return Status::out_of_memory;
  if (const Status st = c->rings.begin(std::move(entry), c->B, real, c->threads); st != Status::ok) return st;
  const std::size_t per_map = c->rings.slots() * c->rings.run();
  c->chunk = std::max<std::size_t>(1, std::min(K, spectra_budget / per_map));
  c->kernels = &detail::kernel_set();
  c->spectra = detail::SpectraLease(per_map * c->chunk);
  if (!c->spectra) return Status::out_of_memory;
  if (grid.phi0 != 0.0) {
    try {
      c->phase_re.resize(B);
      c->phase_im.resize(B);
    } catch (const std::bad_alloc&) {
      return Status::out_of_memory;
    }
    // m phi0 in long double: the phase of order m keeps the accuracy of
    // phi0 itself for every m below 2^11.
    for (std::size_t m = 0; m < B; ++m) {
      const long double angle = static_cast<long double>(m) * static_cast<long double>(grid.phi0);
      c->phase_re[m] = static_cast<double>(std::cos(angle));
      c->phase_im[m] = static_cast<double>(std::sin(angle));
    }
  }
  return Status::ok;
}

// e^(i m phi0) of one order, or nothing when phi0 = 0; times(conjugate, z)
// turns z by it (by its conjugate), in place.  Made once an order so that
// the order's loops keep it in registers.
struct Phase {
  bool on = false;
  double re = 1.0, im = 0.0;
  void times(bool conjugate, double& zr, double& zi) const {
    if (!on) return;
    const double pi = conjugate ? -im : im;
    const double r = zr * re - zi * pi;
    zi = zr * pi + zi * re;
    zr = r;
  }
};

// f(a, b, c) with a, b, c as std::bool_constant, one instantiation a case.
template <class F>
void with_cases(bool a, bool b, bool c, F&& f) {
  auto third = [&](auto x, auto y) {
    if (c)
      f(x, y, std::true_type{});
    else
      f(x, y, std::false_type{});
  };
  auto second = [&](auto x) {
    if (b)
      third(x, std::true_type{});
    else
      third(x, std::false_type{});
  };
  if (a)
    second(std::true_type{});
  else
    second(std::false_type{});
}

Phase phase_of(const Call& c, int m) {
  if (c.phase_re.empty()) return Phase{};
  return Phase{true, c.phase_re[static_cast<std::size_t>(m)], c.phase_im[static_cast<std::size_t>(m)]};
}

}  // namespace

// ================================================================ analysis

Status analysis(const Grid& grid, std::size_t B, std::size_t K, const InParts& map_in, const OutParts& coef,
                const Execution& exec) {
  const bool real = map_in.real();
  Call call;
  if (const Status st = begin(grid, B, K, real, exec.nthreads, &call); st != Status::ok) return st;
  const Tables& t = call.rings.tables();
  const detail::KernelSet& kernels = *call.kernels;
  const int Bi = call.B;
  const std::size_t map = call.rings.map_size();
  detail::advise_huge_pages(coef, K * call.coef);

  for (std::size_t first = 0; first < K; first += call.chunk) {
    const std::size_t maps = std::min(call.chunk, K - first);
    const Spectra spectra{call.spectra.get(), call.rings.run(), maps};

    // The rings: FFTs of each block's 16 rings, folded and weighted.
    Status st = call.rings.analyse(map_in.from(first * map), maps, spectra, exec);
    if (st != Status::ok) return st;

    // The orders, G at a time, through the stage.
    const int G = detail::orders_per_item(Bi, maps);
    const std::size_t items = static_cast<std::size_t>((Bi + G - 1) / G);
    st = detail::run_items(items, call.threads, exec, call.scratch, [&](std::size_t item, Scratch& s) {
      if (!prepare_orders(s, t, maps, G)) return false;
      const ItemStretches its(item, G, Bi, maps, s.stage.get());
      const std::size_t Lp = its.plus.size(), Lm = its.minus.size();
      for (int u = its.u0; u < its.u1; ++u) {
        const bool negative = !real && u > 0;
        const int Q = negative ? 4 : 2;
        const OrderJob job = order_job(t, spectra.run, s, u, maps, negative);
        const double* plus = spectra.at(slot_of(u, Bi), 0);
        const double* minus = negative ? spectra.at(slot_of(-u, Bi), 0) : plus;
        double* acc = s.acc.get();
        kernels.analysis(job, plus, minus, acc);
        // The order's sums to its coefficients (and those of -u), through
        // locals only: a store through the tiles' pointers could otherwise
        // be taken to change what the loop reads.
        const double sign = (u % 2 == 1) ? -1.0 : 1.0;
        const Phase phase = phase_of(call, u);
        const TileRun plus_start = its.plus.run(u, u);
        TileRun plus_run = plus_start, minus_run = u > 0 ? its.minus.run(-u, u) : plus_start;
        double *const plus_re = its.plus_re, *const plus_im = its.plus_im;
        double *const minus_re = its.minus_re, *const minus_im = its.minus_im;
        // The loop once for each case of its three tests, so that none is
        // taken at every degree (1-3% of a real analysis at B = 64 and 256;
        // the synthesis' loop gained nothing so).
        with_cases(real, u == 0, phase.on, [&](auto real_map, auto order_zero, auto turned) {
          const double* v = acc;
          for (int l = u; l < Bi; ++l, plus_run.next(), minus_run.next()) {
            const std::size_t pa = plus_run.at(), ma = minus_run.at();
            for (std::size_t k = 0; k < maps; ++k, v += Q) {
              double pre = v[0], pim = v[1];
              if constexpr (turned) phase.times(true, pre, pim);
              plus_re[k * Lp + pa] = pre;
              plus_im[k * Lp + pa] = pim;
              if constexpr (!order_zero) {
                double mre, mim;
                if constexpr (real_map) {
                  mre = sign * pre;
                  mim = -sign * pim;
                } else {
                  mre = sign * v[2];
                  mim = sign * v[3];
                  if constexpr (turned) phase.times(false, mre, mim);
                }
                minus_re[k * Lm + ma] = mre;
                minus_im[k * Lm + ma] = mim;
              }
            }
          }
        });
      }
      for (std::size_t k = 0; k < maps; ++k)
        its.scatter(k, coef.from((first + k) * call.coef));
      return true;
    });
    if (st != Status::ok) return st;
  }
  return Status::ok;
}

Status analysis(const Grid& grid, std::size_t B, std::size_t K, const double* map_re, const double* map_im,
                double* coef_re, double* coef_im, const Execution& exec) {
  return analysis(grid, B, K, InParts::split(map_re, map_im), OutParts::split(coef_re, coef_im), exec);
}

Status analysis(std::size_t B, std::size_t K, const double* map_re, const double* map_im, double* coef_re,
                double* coef_im, const Execution& exec) {
  return analysis(square_grid(B), B, K, map_re, map_im, coef_re, coef_im, exec);
}

// =============================================================== synthesis

Status synthesis(const Grid& grid, std::size_t B, std::size_t K, const InParts& coef_in, const OutParts& map_out,
                 const Execution& exec) {
  const bool real = map_out.real();
  Call call;
  if (const Status st = begin(grid, B, K, real, exec.nthreads, &call); st != Status::ok) return st;
  const Tables& t = call.rings.tables();
  const detail::KernelSet& kernels = *call.kernels;
  const int Bi = call.B;
  const std::size_t map = call.rings.map_size();
  detail::advise_huge_pages(map_out, K * map);

  for (std::size_t first = 0; first < K; first += call.chunk) {
    const std::size_t maps = std::min(call.chunk, K - first);
    const Spectra spectra{call.spectra.get(), call.rings.run(), maps};

    // The orders: slots u and -u of every ring pair, G orders at a time,
    // their coefficients gathered into the stage first.
    const int G = detail::orders_per_item(Bi, maps);
    const std::size_t items = static_cast<std::size_t>((Bi + G - 1) / G);
    Status st = detail::run_items(items, call.threads, exec, call.scratch, [&](std::size_t item, Scratch& s) {
      if (!prepare_orders(s, t, maps, G)) return false;
      const ItemStretches its(item, G, Bi, maps, s.stage.get());
      const std::size_t Lp = its.plus.size(), Lm = its.minus.size();
      for (std::size_t k = 0; k < maps; ++k)
        its.gather(k, coef_in.from((first + k) * call.coef));
      for (int u = its.u0; u < its.u1; ++u) {
        const bool negative = !real && u > 0;
        const int Q = negative ? 4 : 2;
        const OrderJob job = order_job(t, spectra.run, s, u, maps, negative);
        const double sign = (u % 2 == 1) ? -1.0 : 1.0;
        const Phase phase = phase_of(call, u);
        const bool real_in = coef_in.real();
        const TileRun plus_start = its.plus.run(u, u);
        TileRun plus_run = plus_start, minus_run = u > 0 ? its.minus.run(-u, u) : plus_start;
        const double *const plus_re = its.plus_re, *const plus_im = its.plus_im;
        const double *const minus_re = its.minus_re, *const minus_im = its.minus_im;
        // The order's coefficients, with the harmonics' 1/sqrt(2 pi) (and the
        // (-1)^u of the negative order), and the phase e^(+-i u phi0) of the
        // longitude origin.
        double* coef = s.acc.get();
        double* to = coef;
        const double f = inv_sqrt_2pi;
        for (int l = u; l < Bi; ++l, plus_run.next(), minus_run.next()) {
          const std::size_t pa = plus_run.at(), ma = minus_run.at();
          for (std::size_t k = 0; k < maps; ++k, to += Q) {
            double pre = plus_re[k * Lp + pa];
            double pim = !real_in ? plus_im[k * Lp + pa] : 0.0;
            if (u == 0) {
              to[0] = f * pre;
              to[1] = real ? 0.0 : f * pim;
              continue;
            }
            double mre = minus_re[k * Lm + ma];
            double mim = !real_in ? minus_im[k * Lm + ma] : 0.0;
            if (real) {
              // What of the orders +-u survives taking the real part.
              double re = 0.5 * (pre + sign * mre), im = 0.5 * (pim - sign * mim);
              phase.times(false, re, im);
              to[0] = f * re;
              to[1] = f * im;
            } else {
              phase.times(false, pre, pim);
              phase.times(true, mre, mim);
              to[0] = f * pre;
              to[1] = f * pim;
              to[2] = f * (sign * mre);
              to[3] = f * (sign * mim);
            }
          }
        }
        double* plus = spectra.at(slot_of(u, Bi), 0);
        double* minus = negative ? spectra.at(slot_of(-u, Bi), 0) : plus;
        kernels.synthesis(job, coef, plus, minus);
      }
      return true;
    });
    if (st != Status::ok) return st;

    // The rings: unfolded spectra, FFTs, the host's layout.
    st = call.rings.synthesise(spectra, maps, map_out.from(first * map), exec);
    if (st != Status::ok) return st;
  }
  return Status::ok;
}

Status synthesis(const Grid& grid, std::size_t B, std::size_t K, const double* coef_re, const double* coef_im,
                 double* map_re, double* map_im, const Execution& exec) {
  return synthesis(grid, B, K, InParts::split(coef_re, coef_im), OutParts::split(map_re, map_im), exec);
}

Status synthesis(std::size_t B, std::size_t K, const double* coef_re, const double* coef_im, double* map_re,
                 double* map_im, const Execution& exec) {
  return synthesis(square_grid(B), B, K, coef_re, coef_im, map_re, map_im, exec);
}

}  // namespace sphaera::sht
