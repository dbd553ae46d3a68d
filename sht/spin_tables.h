// What the orders of one spin-s transform share: the starting values of
// the recurrences of spin_kernels.h and their factors, made per call
// (O(B log B) operations); and every order's starting values and
// recurrence, kept between calls at small bandwidths (SpinOrders).
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "sht/spin_kernels.h"

namespace sphaera::sht::detail {

struct SpinTables {
  int B = 0;
  int s = 0;
  std::size_t padded = 0;  // pairs, padded to whole blocks
  std::size_t pairs = 0;   // pairs in use
  // cos(theta/2)^(2^j) and sin(theta/2)^(2^j) at each pair's northern ring
  // as mantissa (in [1/2, 1)) * 2^exponent, rounded from long double:
  // [j * padded + i] for j < bits.
  int bits = 0;
  std::vector<double> cos_mantissa, sin_mantissa;
  std::vector<int> cos_exponent, sin_exponent;
  // Per order u < B: sqrt((2 l0 + 1) / 2) sqrt(binomial(2 l0, l0 + min(u, |s|)))
  // as mantissa * 2^exponent, l0 = max(u, |s|).
  std::vector<double> norm_mantissa;
  std::vector<int> norm_exponent;
  // sqrt(n) and 1/sqrt(n) (0 at n = 0), n = 0 .. 2B + 1, and the parts of
  // the recurrence's factors without the order, per degree l < B
  // (spin_tables.cpp).
  std::vector<long double> root, inverse_root, alpha_part, beta_part;
};

// The tables of spin s (|s| < B) on ring pairs whose northern rings have
// cos theta = cos_theta[i], sin theta = sin_theta[i] >= 0 (i < pairs, in
// long double), padded to `padded` >= pairs entries.  Throws std::bad_alloc.
SpinTables make_spin_tables(int B, int s, const long double* cos_theta, const long double* sin_theta,
                            std::size_t pairs, std::size_t padded);

// N = lambda_{u,-s} and S = lambda_{u,s} at degree l0 = max(u, |s|) at every
// pair (padding as zeros), as mantissas and counts of 2^-scale_bits factors.
//   u >= |s|:  d^u_{u,m}(theta) = (-1)^(u-m) sqrt(binomial(2u, u+m)) c^(u+m) t^(u-m),
//   u < |s|:   d^|s|_{u,|s|}(theta) = sqrt(binomial(2|s|, |s|+u)) c^(|s|+u) t^(|s|-u),
//              d^|s|_{u,-|s|}(theta) = (-1)^(u+|s|) sqrt(binomial(2|s|, |s|+u)) c^(|s|-u) t^(|s|+u),
// with c = cos(theta/2), t = sin(theta/2).
void spin_order_start(const SpinTables& t, int u, double* start_n, int* scale_n, double* start_s, int* scale_s);

// The recurrence of order u in the kernels' form (spin_kernels.h) for
// i = l - l0 = 0 .. B - l0, lambda_(l0+i) = c[i] y_(l0+i), from
//   lambda_(l+1) = alpha_l (x - u m' / (l (l+1))) lambda_l - beta_l lambda_(l-1),
//   alpha_l = (l+1) sqrt((2l+1)(2l+3) / (((l+1)^2 - u^2)((l+1)^2 - s^2))),
//   beta_l = (l+1)/l sqrt((2l+3)/(2l-1) (l^2 - u^2)(l^2 - s^2) / (((l+1)^2 - u^2)((l+1)^2 - s^2))),
// by c[0] = 1, c[1] = 1 / g, c[i] = beta_(l-1) c[i-2], a[i] = alpha_(l-1) c[i-1] / c[i]
// and e[i] = a[i] u s / ((l-1) l) (l = l0 + i; index 0 unused), and
// k_north[i] = a[i] + e[i] - 2, k_south[i] = a[i] - e[i] - 2 each rounded
// once (SpinJob::k), for the bandwidth and spin of the tables.  Returns l0.
int spin_order_recurrence(const SpinTables& t, int u, double* a, double* c, double* e, double* k_north,
                          double* k_south);

// The blocks of ring pairs, from the first on, that the job's order u may
// leave out (SpinJob::first_block) with no result moving by more than
// 1e-14 of the largest coefficient (synthesis) or sample (analysis);
// spin_tables.cpp derives the bound.  The job's start values and recurrence
// must be set; c are its scales (spin_order_recurrence), sin2 the sin^2
// theta of the pairs' northern rings, weight_sum the sum of |w| over every
// ring.  0 for u <= |s| and below B = 256; a job takes 0 while skipping is
// off (set_pair_skipping).
int spin_first_block(const SpinJob& job, int s, const double* c, const double* sin2, std::size_t pairs,
                     double weight_sum);

// What a spin-s transform at bandwidth B on a set of ring pairs keeps
// between calls: every order's first significant block (spin_first_block)
// and, when they take at most kept_order_bytes (tables.h: B up to 1024 on
// the 2B x 2B grid) and the room is had, every order's starting values
// (spin_order_start) and recurrence factors, scales and shifts
// (spin_order_recurrence), the same values a call makes.  Making them again
// at every call took 7-9% of a call at B = 1024, and at small bandwidths a
// third.  At most 96 MB of them are kept, and a set taken in the last few
// calls keeps its room (spin_tables.cpp).
struct SpinOrders {
  int B = 0, s = 0;
  std::size_t pairs = 0, padded = 0;
  std::vector<long double> cos_theta, sin_theta;  // the pairs they are for
  double weight_sum = 0.0;                        //   and their weights' (the bound's)
  std::vector<int> first_block;                   // order u's at [u]
  bool constants = false;                         // the rest kept:
  std::vector<double> start[2];                   //   order u's at [u * padded]
  std::vector<int> scale[2];
  std::vector<double> a, c, e, k_north, k_south;  //   order u's from at[u] on
  std::vector<std::size_t> at;
  std::size_t bytes = 0;  // what they take
};

// The kept orders of spin s at bandwidth B on these pairs (as for
// make_spin_tables, weight_sum the sum of |w| over every ring), or null.
std::shared_ptr<const SpinOrders> kept_spin_orders(int B, int s, const long double* cos_theta,
                                                   const long double* sin_theta, std::size_t pairs,
                                                   std::size_t padded, double weight_sum);

// A new set for those pairs, its room had (the constants' only within the
// budget, and only if they can be had; null when not even the first blocks'
// can), to be filled order by order (by the caller, who has the threads)
// and then kept.
std::shared_ptr<SpinOrders> new_spin_orders(int B, int s, const long double* cos_theta,
                                            const long double* sin_theta, std::size_t pairs, std::size_t padded,
                                            double weight_sum);
void keep_spin_orders(std::shared_ptr<const SpinOrders> orders);

// Drops the kept orders (calls holding some keep theirs to the end).
void release_spin_orders();

}  // namespace sphaera::sht::detail
