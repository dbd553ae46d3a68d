// The products in four-wide vectors with fused multiply-adds (AVX2, FMA).
#include <immintrin.h>

#include <cstddef>

namespace sphaera::wigner::detail {
namespace {

// Must stand before the include below, whose bodies are written in terms of it; they also use the
// plain * and + of V.
struct Simd {
  using V = __m256d;
  static constexpr std::size_t width = 4;
  static V splat(double x) { return _mm256_set1_pd(x); }
  // Unaligned access, so the scratch needs no more than the alignment of a double.
  static V load(const double* p) { return _mm256_loadu_pd(p); }
  static void store(double* p, V v) { _mm256_storeu_pd(p, v); }
  static V fma(V a, V b, V c) { return _mm256_fmadd_pd(a, b, c); }
  static V fms(V a, V b, V c) { return _mm256_fmsub_pd(a, b, c); }
  // The comparison sets all bits of a true lane, and the AND with 1.0 turns that into a factor: a
  // = (1, 3, 5, 7) against b = 5 gives (1, 1, 1, 0).
  static V at_most(V a, V b) { return _mm256_and_pd(_mm256_cmp_pd(a, b, _CMP_LE_OQ), splat(1.0)); }
  static V below(V a, V b) { return _mm256_and_pd(_mm256_cmp_pd(a, b, _CMP_LT_OQ), splat(1.0)); }
};
// Four vectors of four make blocks of 16 lanes, which must divide lane_block.
constexpr std::size_t kBlocks = 4;

}  // namespace
}  // namespace sphaera::wigner::detail

#include "wigner/half_pi_apply_impl.h"

namespace sphaera::wigner::detail {

void apply_transposed_avx2(std::size_t l, const double* a_re, const double* a_im, double* b_re,
                           double* b_im, double* scratch) {
  apply_complex_body(l, a_re, a_im, b_re, b_im, scratch);
}

void apply_transposed_real_avx2(std::size_t l, const double* x, const double* y, double* b_re,
                                double* b_im, double* scratch) {
  apply_real_body(l, x, y, b_re, b_im, scratch);
}

}  // namespace sphaera::wigner::detail
