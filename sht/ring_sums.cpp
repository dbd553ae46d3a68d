/*
 * Computes Legendre sums over arbitrary rings by presenting each ring to the transforms' analysis
 * kernels as a pair with one ring missing. The constructor sorts the rings within each part, folds
 * them onto the northern hemisphere and builds one table per part, all read-only afterwards.
 * Changing state lives in the caller's Work, which must pass through prepare() successfully before
 * order() uses it. order() then refreshes the cached recurrence and start values, lays out the
 * values in blocks, runs the kernel and unpacks its sums.
 */
#include "sht/ring_sums.h"

#include <algorithm>
#include <cmath>

namespace sphaera::sht {

using detail::block_doubles;
using detail::block_pairs;

namespace {

constexpr std::size_t part_blocks = RingSums::part_rings / block_pairs;
static_assert(RingSums::part_rings % block_pairs == 0, "a part is whole blocks");

}  // namespace

RingSums::RingSums(const long double* cos_theta, const long double* sin_theta, std::size_t rings, int L)
    : L_(L), kernels_(&detail::kernel_set()) {
  ring_at_.resize(rings);
  south_.resize(rings);
  for (std::size_t r = 0; r < rings; ++r) ring_at_[r] = r;
  // 2500 rings give parts of 1024, 1024 and 452; no rings give no parts.
  for (std::size_t first = 0; first < rings; first += part_rings) {
    const std::size_t count = std::min(part_rings, rings - first);
    // Within a part the pairs run from the poles to the equator, as on a
    // grid: a vector of the kernels then holds neighbouring pairs, and
    // takes the form of the recurrence that suits them all (kernels_impl.h).
    const auto begin = ring_at_.begin() + static_cast<std::ptrdiff_t>(first);
    // Stable, so rings with equal |cos theta|, such as a mirrored pair, keep the caller's order.
    std::stable_sort(begin, begin + static_cast<std::ptrdiff_t>(count), [&](std::size_t a, std::size_t b) {
      return std::fabs(cos_theta[a]) > std::fabs(cos_theta[b]);
    });
    Geometry g;
    g.grid = Grid{Rule::fejer1, count, 1, 0.0};
    g.theta.resize(count);
    g.cos_theta.resize(count);
    g.sin_theta.resize(count);
    // Zero weights: order() copies the caller's values into the blocks unweighted.
    g.weight.assign(count, 0.0);
    g.pairs.resize(count);
    for (std::size_t k = 0; k < count; ++k) {
      const std::size_t r = ring_at_[first + k];
      south_[first + k] = cos_theta[r] < 0.0L;
      g.cos_theta[k] = std::fabs(cos_theta[r]);
      g.sin_theta[k] = sin_theta[r];
      // With the cosine's absolute value theta lies in [0, pi/2]; atan2 keeps its accuracy near
      // the pole, where an arc cosine would lose digits.
      g.theta[k] = static_cast<double>(std::atan2(sin_theta[r], g.cos_theta[k]));
      g.pairs[k] = RingPair{k, -1};
    }
    tables_.push_back(detail::make_ring_tables(g, L));
  }
}

std::size_t RingSums::work_doubles() const {
  const std::size_t padded = part_rings;
  // The scale factors are ints, hence half a double for each ring.
  return padded + padded / 2 + detail::recurrence_doubles(L_) + detail::order_scratch_doubles(L_, 1) +
         detail::order_sums_doubles(L_, 1) + 2 * part_blocks * block_doubles;
}

bool RingSums::prepare(Work& w) const {
  // acc doubles as the ready flag, so every failure below resets it and a later call starts again.
  // Neither L nor the ring count is compared here: a Work belongs to the RingSums that prepared
  // it.
  if (w.acc) return true;
  // Whole blocks, at most one part: with 8 pairs a block, 1001 rings need 1008 lanes.
  const std::size_t padded = std::min(part_rings, (ring_at_.size() + block_pairs - 1) / block_pairs * block_pairs);
  const std::size_t run = padded / block_pairs * block_doubles;
  w.start = detail::allocate(padded);
  w.recurrence = detail::allocate(detail::recurrence_doubles(L_));
  w.scratch = detail::allocate(detail::order_scratch_doubles(L_, 1));
  w.plus = detail::allocate(run);
  w.minus = detail::allocate(run);
  w.acc = detail::allocate(detail::order_sums_doubles(L_, 1));
  if (!w.start || !w.recurrence || !w.scratch || !w.plus || !w.minus || !w.acc) {
    w.acc.reset();
    return false;
  }
  std::fill(w.plus.get(), w.plus.get() + run, 0.0);
  std::fill(w.minus.get(), w.minus.get() + run, 0.0);
  try {
    w.scale.assign(padded, 0);
  } catch (...) {
    w.acc.reset();
    return false;
  }
  // No order is negative, so the first order() call fills both caches.
  w.order = w.start_order = -1;
  w.start_part = 0;
  return true;
}

void RingSums::order(int m, std::size_t part, const double* values, double* sums, Work& w) const {
  const detail::Tables& t = tables_[part];
  // The recurrence depends on m alone and the start values on the part too, so running all parts
  // of one order before the next computes the recurrence once.
  if (w.order != m) {
    detail::order_recurrence(L_, m, w.recurrence.get());
    w.order = m;
  }
  if (w.start_order != m || w.start_part != part) {
    detail::order_start(t, m, w.start.get(), w.scale.data());
    w.start_order = m;
    w.start_part = part;
  }
  const bool negative = m > 0;
  const std::size_t first = part * part_rings, count = static_cast<std::size_t>(t.pairs);
  // The kernels' blocks: [sum, difference of the pair's rings][re, im][pair];
  // the lanes past the part's last ring hold zeros (their start is zero).
  for (std::size_t k = 0; k < static_cast<std::size_t>(t.blocks) * block_pairs; ++k) {
    const std::size_t at = (k / block_pairs) * block_doubles + k % block_pairs;
    const bool ring = k < count;
    // With its partner absent, a ring's sum and difference are both its value, the difference
    // negated in the south: 3 on a southern ring gives 3 and -3.
    const double sign = ring && south_[first + k] ? -1.0 : 1.0;
    const double* v = ring ? values + 4 * (ring_at_[first + k] - first) : nullptr;
    double* plus = w.plus.get() + at;
    plus[0] = ring ? v[0] : 0.0;
    plus[block_pairs] = ring ? v[1] : 0.0;
    plus[2 * block_pairs] = sign * plus[0];
    plus[3 * block_pairs] = sign * plus[block_pairs];
    if (!negative) continue;
    double* minus = w.minus.get() + at;
    minus[0] = ring ? v[2] : 0.0;
    minus[block_pairs] = ring ? v[3] : 0.0;
    minus[2 * block_pairs] = sign * minus[0];
    minus[3 * block_pairs] = sign * minus[block_pairs];
  }
  detail::OrderJob job = detail::pair_fields(t, m);
  job.first_block = 0;
  job.start = w.start.get();
  job.scale = w.scale.data();
  job.recurrence = w.recurrence.get();
  job.negative = negative;
  job.map_stride = static_cast<std::size_t>(t.blocks) * block_doubles;
  job.scratch = w.scratch.get();
  // At m = 0 minus may still hold an earlier order's values, so plus is passed twice.
  kernels_->analysis(job, w.plus.get(), negative ? w.minus.get() : w.plus.get(), w.acc.get());
  const int Q = negative ? 4 : 2;
  const double* acc = w.acc.get();
  // At m = 0 the kernel's sums are packed two to a degree: acc[6] and acc[7] go to sums[12] and
  // sums[13], and zeros to the next two.
  for (int i = 0; i < L_ - m; ++i)
    for (int q = 0; q < 4; ++q)
      sums[4 * static_cast<std::size_t>(i) + static_cast<std::size_t>(q)] = q < Q ? acc[i * Q + q] : 0.0;
}

}  // namespace sphaera::sht
