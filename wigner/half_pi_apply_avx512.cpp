// The products in eight-wide vectors with fused multiply-adds (AVX-512F).
#include <immintrin.h>

#include <cstddef>

namespace sphaera::wigner::detail {
namespace {

struct Simd {
  using V = __m512d;
  // Sets the block at 4 x 8 = 32 lanes of one parity: the block at j0 = 0 with even columns spans
  // columns 0 to 62.
  static constexpr std::size_t width = 8;
  static V splat(double x) { return _mm512_set1_pd(x); }
  static V load(const double* p) { return _mm512_loadu_pd(p); }
  static void store(double* p, V v) { _mm512_storeu_pd(p, v); }
  static V fma(V a, V b, V c) { return _mm512_fmadd_pd(a, b, c); }
  static V fms(V a, V b, V c) { return _mm512_fmsub_pd(a, b, c); }
  // The comparison yields one bit per lane, not a vector, so a zeroing move builds the factor: 1.0
  // where the bit is set, 0.0 elsewhere, NaN included.
  static V at_most(V a, V b) { return _mm512_maskz_mov_pd(_mm512_cmp_pd_mask(a, b, _CMP_LE_OQ), splat(1.0)); }
  // Strict, so the diagonal entry n = r is left out of the row's dot product, having already been
  // added to its column's sum.
  static V below(V a, V b) { return _mm512_maskz_mov_pd(_mm512_cmp_pd_mask(a, b, _CMP_LT_OQ), splat(1.0)); }
};
constexpr std::size_t kBlocks = 4;

}  // namespace
}  // namespace sphaera::wigner::detail

#include "wigner/half_pi_apply_impl.h"

namespace sphaera::wigner::detail {

// Runs only on a CPU with AVX-512F, which the dispatcher checks before choosing it.
void apply_transposed_avx512(std::size_t l, const double* a_re, const double* a_im, double* b_re,
                           double* b_im, double* scratch) {
  apply_complex_body(l, a_re, a_im, b_re, b_im, scratch);
}

void apply_transposed_real_avx512(std::size_t l, const double* x, const double* y, double* b_re,
                                double* b_im, double* scratch) {
  apply_real_body(l, x, y, b_re, b_im, scratch);
}

}  // namespace sphaera::wigner::detail
