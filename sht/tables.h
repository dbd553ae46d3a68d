// What the transforms of one geometry and bandwidth share, computed once
// and kept between calls (see cache.h): the ring pairs' cosines, the
// quadrature weights and what the starting values Pn_m^m of every order are
// made from.  O(pairs log B) doubles.
#pragma once

#include <cstddef>
#include <vector>

#include "sht/geometry.h"

namespace sphaera::sht::detail {

struct Tables {
  int B = 0;
  int pairs = 0;   // ring pairs of the geometry (geometry.h)
  int blocks = 0;  // blocks of ring pairs (kernels.h), the last one padded
  // Per ring pair i (its northern ring geometry.pairs[i].north), padded to
  // blocks * block_pairs entries:
  // cos theta_i as x + x_low: the recurrence near the poles is as sensitive
  // to x as (degree)^2 / sin theta, so a node rounded to a double would
  // shift every value there by up to 1e-10 (relative) at B = 1024.  Where
  // sin theta >= 1/2 the rounded node costs no more than the recurrence's
  // own rounding, and x_low is zero (the kernels then skip it).
  std::vector<double> x, x_low;
  std::vector<double> weight;   // w_i * sqrt(2 pi) / nlon: the analysis' quadrature factor, w_i
                                // the northern ring's weight (geometry.h)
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

// The tables of bandwidth B on the 2B x 2B fejer1 grid.
Tables make_tables(int B);

// The starting values Pn_u^u at every pair (padding included, as zeros) as
// mantissas and counts of 2^-scale_bits factors.  At a pole (sin theta = 0)
// they are exact zeros for u > 0.
void order_start(const Tables& t, int u, double* start, int* scale);

// The recurrence of order u in the kernels' form (kernels.h), for
// i = l - u = 0 .. B - u:  Pn_l^u = c[i] y_l, with
//   y_l = a[i] x y_(l-1) - y_(l-2),
// from the orthonormal recurrence Pn_l = alpha_l x Pn_(l-1) - beta_l Pn_(l-2),
//   alpha_l = sqrt((4l^2 - 1) / (l^2 - u^2)),
//   beta_l = sqrt((2l+1)((l-1)^2 - u^2) / ((2l-3)(l^2 - u^2))),
// by c[0] = c[1] = 1, c[i] = beta_l c[i-2] and a[i] = alpha_l c[i-1] / c[i]
// (a[0] = 0, unused).  Each stored factor is one or two roundings from its
// exact value, as alpha and beta themselves would be.
void order_recurrence(int B, int u, double* a, double* c);

}  // namespace sphaera::sht::detail
