// The products in plain two-wide vectors (SSE2 on x86-64), without fused
// multiply-adds: the baseline every CPU runs.
#include <cstddef>
#include <cstring>

namespace sphaera::wigner::detail {
namespace {

struct Simd {
  // Two doubles in a compiler vector type, whose operators work lane by lane.
  typedef double V __attribute__((vector_size(16)));
  static constexpr std::size_t width = 2;
  static V splat(double x) { return V{x, x}; }
  static V load(const double* p) {
    V v;
    // Copying bytes lets p have any alignment, where dereferencing it as a V would require 16
    // bytes.
    std::memcpy(&v, p, sizeof v);
    return v;
  }
  static void store(double* p, V v) { std::memcpy(p, &v, sizeof v); }
  // The product is rounded before the sum, so the last bits can differ from those of the fused
  // builds.
  static V fma(V a, V b, V c) { return a * b + c; }
  static V fms(V a, V b, V c) { return a * b - c; }
  // The choice is made per lane: a = (1, 3) against b = (2, 2) gives (1, 0).
  static V at_most(V a, V b) { return a <= b ? splat(1.0) : splat(0.0); }
  static V below(V a, V b) { return a < b ? splat(1.0) : splat(0.0); }
};
// Blocks of 4 x 2 = 8 lanes, hence 16 consecutive columns counting both parities.
constexpr std::size_t kBlocks = 4;

}  // namespace
}  // namespace sphaera::wigner::detail

#include "wigner/half_pi_apply_impl.h"

namespace sphaera::wigner::detail {

void apply_transposed_baseline(std::size_t l, const double* a_re, const double* a_im, double* b_re,
                               double* b_im, double* scratch) {
  apply_complex_body(l, a_re, a_im, b_re, b_im, scratch);
}

// Needs the constants of prepare_degree for the same l already in scratch.
void apply_transposed_real_baseline(std::size_t l, const double* x, const double* y, double* b_re,
                                    double* b_im, double* scratch) {
  apply_real_body(l, x, y, b_re, b_im, scratch);
}

}  // namespace sphaera::wigner::detail
