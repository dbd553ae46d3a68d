// The projection of one order: the quadrature over colatitude of one part
// (real or imaginary) of one frequency row against Pn_l^m for l = m .. B-1,
// through one cosine transform and the order's cosine-series table.
#pragma once

#include <fftw3.h>

namespace sphaera {

// result[l - m] = sum over t < 2B of w_t * values[t] * Pn_l^m(cos theta_t)
// for l = m .. B-1, 0 <= m < B.
//   values   2B doubles, one per sample colatitude (read);
//   result   B - m doubles (written);
//   scratch  4B doubles: the weighted values, then their transform (written);
//   table    the cosine-series table of order m (core/cosine_table.h);
//   weights  the 4B doubles of the quadrature weights table;
//   plan     DCT-II (FFTW_REDFT10) of length 2B planned on scratch -> scratch + 2B,
//            executed on exactly those arrays.
// Allocates nothing.
void project_order_cosine(const double* values, int B, int m, double* result, double* scratch,
                          const double* table, const double* weights, fftw_plan plan);

}  // namespace sphaera
