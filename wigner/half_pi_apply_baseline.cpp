#include "wigner/half_pi_apply_impl.h"

namespace sphaera::wigner::detail {

void apply_transposed_baseline(std::size_t l, const double* a_re, const double* a_im, double* b_re,
                         double* b_im, double* scratch) {
  apply_transposed_body(l, a_re, a_im, b_re, b_im, scratch);
}

}  // namespace sphaera::wigner::detail
