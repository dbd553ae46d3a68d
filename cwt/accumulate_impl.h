// The body of accumulate.h's loop; each accumulate_*.cpp compiles it with
// its own instruction set.
#pragma once

namespace sphaera::cwt::detail {

// Internal linkage: each including file keeps its own copy, built with
// its own instruction set (an inline function would be merged into one).
static inline void accumulate_row_body(double* __restrict x_re, double* __restrict x_im,
                                const double* __restrict a, const double* __restrict b, long n,
                                double c_re, double c_im) {
  for (long i = 0; i < n; ++i) {
    const double d = a[i] * b[i];
    x_re[i] += c_re * d;
    x_im[i] += c_im * d;
  }
}

}  // namespace sphaera::cwt::detail
