/*
 * Gives the shared row loop an external name that the run-time choice can refer to.
 */
#include "cwt/accumulate_impl.h"

namespace sphaera::cwt::detail {

void accumulate_row_avx2(double* x_re, double* x_im, const double* a, const double* b, long n,
                         double c_re, double c_im) {
  accumulate_row_body(x_re, x_im, a, b, n, c_re, c_im);
}

}  // namespace sphaera::cwt::detail
