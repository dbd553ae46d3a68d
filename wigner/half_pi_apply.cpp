// The product picks, once, the version of its loops built for this CPU:
// AVX2 where it has it, SSE2 elsewhere.  Neither contracts products into
// fused multiply-adds, so both give the same results.
#include "wigner/half_pi_apply.h"

namespace sphaera::wigner {

namespace detail {
void apply_transposed_baseline(std::size_t, const double*, const double*, double*, double*, double*);
#if defined(__x86_64__)
void apply_transposed_avx2(std::size_t, const double*, const double*, double*, double*, double*);
#endif
}  // namespace detail

void apply_transposed(std::size_t l, const double* a_re, const double* a_im, double* b_re,
                      double* b_im, double* scratch) {
  using Body = void (*)(std::size_t, const double*, const double*, double*, double*, double*);
#if defined(__x86_64__)
  static const Body best = __builtin_cpu_supports("avx2")
                               ? detail::apply_transposed_avx2
                               : detail::apply_transposed_baseline;
#else
  static const Body best = detail::apply_transposed_baseline;
#endif
  best(l, a_re, a_im, b_re, b_im, scratch);
}

}  // namespace sphaera::wigner
