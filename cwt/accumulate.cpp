/*
 * Picks a compiled version of the row loop for the running CPU and returns its address.
 */
#include "cwt/accumulate.h"

namespace sphaera::cwt {

namespace detail {
void accumulate_row_baseline(double*, double*, const double*, const double*, long, double, double);
#if defined(__x86_64__)
void accumulate_row_avx2(double*, double*, const double*, const double*, long, double, double);
#endif
}  // namespace detail

AccumulateRow accumulate_row() {
#if defined(__x86_64__)
  // The static is initialised once, thread-safely, so the CPU is queried only on the first call.
  static const AccumulateRow best = __builtin_cpu_supports("avx2")
                                        ? detail::accumulate_row_avx2
                                        : detail::accumulate_row_baseline;
  return best;
#else
  return detail::accumulate_row_baseline;
#endif
}

}  // namespace sphaera::cwt
