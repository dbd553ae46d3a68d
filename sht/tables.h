// What a bandwidth's transforms share, computed once per B and kept between
// calls (see cache.h): the ring pairs' cosines, the quadrature weights and
// what the starting values Pn_m^m of every order are made from.  O(B log B)
// doubles.
#pragma once

#include <cstddef>
#include <vector>

namespace sphaera::sht::detail {

struct Tables {
  int B = 0;
  int blocks = 0;  // blocks of ring pairs (kernels.h), the last one padded
  // Per ring pair i (northern ring t = i, southern 2B-1-i), padded to
  // blocks * block_pairs entries:
  std::vector<double> x;        // cos theta_i
  std::vector<double> weight;   // w_i * sqrt(pi/2) / B: the analysis' quadrature factor
  // sin(theta_i)^(2^j) as mantissa * 2^exponent, rounded from long double:
  // powers[i * bits + j], j < bits.
  int bits = 0;
  std::vector<double> power_mantissa;
  std::vector<int> power_exponent;
  // sqrt((2m+1)/2 * prod_(k<=m) (2k-1)/(2k)) for m < B: Pn_m^m = (-1)^m norm[m] sin^m.
  std::vector<double> norm;
};

// Builds the tables of bandwidth B >= 1; throws std::bad_alloc.
Tables make_tables(int B);

// The starting values Pn_u^u at every pair (padding included, as zeros) as
// mantissas and counts of 2^-scale_bits factors.
void order_start(const Tables& t, int u, double* start, int* scale);

// The recurrence factors of order u, B - u + 1 each (kernels.h):
// alpha[i] = sqrt((4l^2 - 1) / (l^2 - u^2)), beta[i] = sqrt((2l+1)((l-1)^2 - u^2) / ((2l-3)(l^2 - u^2)))
// for l = u + i, i >= 1 (beta[1] = 0); alpha[0] = beta[0] = 0 (unused).
void order_recurrence(int B, int u, double* alpha, double* beta);

}  // namespace sphaera::sht::detail
