// What the transforms of one geometry and bandwidth share, computed once
// and kept between calls (see cache.h): the ring pairs' cosines, the
// quadrature weights and what the starting values Pn_m^m of every order are
// made from.  O(pairs log B) doubles.
#pragma once

#include <cmath>
#include <cstddef>
#include <vector>

#include "sht/geometry.h"
#include "sht/kernels.h"

namespace sphaera::sht::detail {

struct Tables {
  int B = 0;
  int pairs = 0;   // ring pairs of the geometry (geometry.h)
  int blocks = 0;  // blocks of ring pairs (kernels.h), the last one padded
  // Per ring pair i (its northern ring geometry.pairs[i].north), padded to
  // blocks * block_pairs entries, each rounded once from long double:
  // cos theta, and cos^2 theta and sin^2 theta, the recurrence's variable
  // (kernels.h).  Near the poles the Legendre functions are as sensitive to
  // the node as (degree)^2 / sin theta: an error of one rounding in cos^2
  // there would shift every value by up to 1e-10 (relative) at B = 1024,
  // while sin^2, tiny there, carries a rounding a hundred thousand times
  // smaller; near the equator it is the other way round.  The kernels take
  // sin^2 where sin^2 theta < cos^2 theta and cos^2 elsewhere.
  std::vector<double> x, cos2, sin2;
  std::vector<unsigned char> classes;  // PairClass bits (kernels.h), 0 for padding pairs
  std::vector<double> weight;   // w_i * sqrt(2 pi) / nlon: the analysis' quadrature factor, w_i
                                // the northern ring's weight (geometry.h)
  double weight_sum = 0.0;      // sum over every ring of |w_t| (the skipping's bound, tables.cpp)
  // Every order's first significant block (first_significant_block), and
  // its constants for the kernels where they take little room
  // (order_constants; start, scale and recurrence empty otherwise).
  struct Orders {
    std::vector<double> start, recurrence;
    std::vector<int> scale, first_block;
    std::vector<std::size_t> recurrence_at;  // where order u's recurrence starts
  } orders;
  // sin(theta_i)^(2^j) as mantissa (in [1/2, 1)) * 2^exponent, rounded from
  // long double: power_*[j * padded + i] for j < bits.
  int bits = 0;
  std::vector<double> power_mantissa;
  std::vector<int> power_exponent;
  // sqrt((2m+1)/2 * prod_(k<=m) (2k-1)/(2k)) for m < B: Pn_m^m = (-1)^m norm[m] sin^m.
  std::vector<double> norm;
};

// Builds the tables of bandwidth B >= 1 on a geometry; throws std::bad_alloc.
Tables make_tables(const Geometry& g, int B);

// The same without what keep_orders adds (every order's first significant
// block and kept constants), for callers that set their jobs' constants
// themselves and skip nothing.
Tables make_ring_tables(const Geometry& g, int B);

// The tables of bandwidth B on the 2B x 2B fejer1 grid.
Tables make_tables(int B);

// The starting values Pn_u^u at every pair (padding included, as zeros) as
// mantissas and counts of 2^-scale_bits factors.  At a pole (sin theta = 0)
// they are exact zeros for u > 0.
void order_start(const Tables& t, int u, double* start, int* scale);

// The recurrence of order u in the kernels' form (kernels.h), a step
// j = 0 .. (B - u + 1) / 2 - 1 at r[recurrence_stride j] (kernels.h):
//   0..5    a_j, b_j, -a_j, a_j + b_j, b_j + 2 + d_j, a_j + b_j - 2 - d_j
//             Y_(j+1) = (a_j s + b_j) Y_j - Y_(j-1), in s or sigma = 1 - s,
//             and the difference forms' constants (kernels_impl.h), d_j the
//             rounding defect of the factor of Y_(j-1), a_j a_(j-1) (e_l e_(l-1))^2 - 1
//   6..11   the same for Z:  Z_(j+1) = (a'_j s + b'_j) Z_j - Z_(j-1)
//   12, 13  g_j, h_j     Pn_(u+2j) = g_j Y_j + h_j Y_(j-1)
//   14      gamma_j      Pn_(u+2j+1) = x gamma_j Y_j
//   15      delta_j      Pn_(u+2j) = delta_j Z_j
// with Y_0 = Z_0 = Pn_u^u, Y_(-1) = Z_(-1) = 0.
// From x Pn_l = e_(l+1) Pn_(l+1) + e_l Pn_(l-1), e_l = sqrt((l^2 - u^2) / (4 l^2 - 1)),
// applied twice:
//   x^2 Pn_l = E_l Pn_(l+2) + D_l Pn_l + F_l Pn_(l-2),
//   E_l = e_(l+1) e_(l+2), D_l = e_(l+1)^2 + e_l^2, F_l = e_l e_(l-1).
// At the odd degrees l = u+2j+1 (Y), with gamma_0 = gamma_1 = 1 / e_(u+1),
// gamma_(j+1) = F_l gamma_(j-1) / E_l, a_j = gamma_j / (E_l gamma_(j+1)),
// b_j = -D_l a_j (the factor of Y_(j-1) is then exactly one); and once at
// the even degree u+2j: g_j = e_(u+2j+1) gamma_j, h_j = e_(u+2j) gamma_(j-1)
// (h_0 = 0).  At the even degrees l = u+2j (Z) the same with delta_0 =
// delta_1 = 1.  Equivalently a_0 = 1 / E_(l_0), a_j a_(j-1) = 1 / (e_l e_(l-1))^2
// and gamma_(j+1) = gamma_j / (E_l a_j), which is how they are computed
// (tables.cpp says why).  r holds recurrence_doubles(B) doubles, the steps'
// constants and working room after them.
std::size_t recurrence_doubles(int B);
void order_recurrence(int B, int u, double* r);

struct OrderJob;

// A job of order u with its bandwidth and pair fields (B, u, blocks, x,
// cos2, sin2) from the tables, the rest at its defaults.
OrderJob pair_fields(const Tables& t, int u);

// The blocks of ring pairs, from the first on, that order u may leave out
// (OrderJob::first_block) with no result moving by more than 1e-14 of the
// largest coefficient (synthesis) or sample (analysis); tables.cpp derives
// the bound.  The job's start values and recurrence must be set.  0 while
// skipping is off.
int first_significant_block(const Tables& t, const OrderJob& job);

// What the bounds of first_significant_block and spin_first_block share.
// tau: the largest sum over the degrees of an order's |values| at a pair
// that leaves every result within 1e-14 of the largest coefficient or
// sample (tables.cpp derives it), on rings of these quadrature weights.
double negligible_sum(int B, double weight_sum);

// The whole blocks, from the first on, that may be left out: their pairs
// are candidates (sin^2 theta below `limit` and growing from pair 0 on,
// where every value grows away from the pole) and the sum at the block's
// last pair, sum_at(p), is at most tau (it grows with p: bisected).
template <class Sum>
int negligible_blocks(const double* sin2, std::size_t pairs, double limit, double tau, Sum&& sum_at) {
  std::size_t last = 0;  // candidates: pairs 0 .. last-1
  while (last < pairs && sin2[last] < limit && (last == 0 || sin2[last] >= sin2[last - 1])) ++last;
  int lo = 0, hi = static_cast<int>(last / block_pairs);
  while (lo < hi) {
    const int mid = (lo + hi + 1) / 2;
    if (sum_at(static_cast<std::size_t>(mid) * block_pairs - 1) <= tau)
      lo = mid;
    else
      hi = mid - 1;
  }
  return lo;
}

// One step of the bounds' walks, whose values are carried as a mantissa
// and a count of 2^-scale_bits factors (kernels.h): (y0, y1) become
// (y1, next), and past 2^(scale_bits/2) both give up one factor.  False
// once the value has left the doubles' range.
inline bool carried_step(double next, double& y0, double& y1, int& scale) {
  y0 = y1;
  y1 = next;
  if (scale > 0 && std::fabs(y1) > std::ldexp(1.0, scale_bits / 2)) {
    y0 *= std::ldexp(1.0, -scale_bits);
    y1 *= std::ldexp(1.0, -scale_bits);
    --scale;
  }
  return std::isfinite(y1);
}

// Sets job.start, job.scale, job.recurrence and job.first_block for order u
// (job's pair fields set): from the tables' kept constants, or made into
// the buffers given (start and scale of blocks * block_pairs, recurrence of
// recurrence_doubles(B)).
void order_constants(const Tables& t, int u, double* start, int* scale, double* recurrence, OrderJob& job);

// Finds every order's first significant block, and keeps every order's
// constants in t.orders when they take at most kept_order_bytes (B up to
// 1024 on its 2B x 2B grid, where making them again at each call takes a
// tenth of it) and the room for them is had.
inline constexpr std::size_t kept_order_bytes = std::size_t(48) << 20;
void keep_orders(Tables& t);

// Turns the skipping on (the default) or off, for the tests that compare
// the two.  Not for use while a transform runs.
void set_pair_skipping(bool on);
bool pair_skipping();

}  // namespace sphaera::sht::detail
