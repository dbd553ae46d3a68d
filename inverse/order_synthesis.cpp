#include "inverse/order_synthesis.h"

#include "core/dot_product.h"
#include "inverse/transposed_cosine_table.h"

#include <cmath>
#include <cstddef>

namespace sphaera {

void synthesize_order_cosine(const double* run, int B, int m, double* result,
                             const double* transposed, const double* sines, double* scratch,
                             fftw_plan cosine_plan) {
  const std::size_t length = 2 * static_cast<std::size_t>(B);
  for (std::size_t j = 0; j < length; ++j) {
    scratch[j] = 0.0;
    result[j] = 0.0;
  }

  // Cosine coefficient i of the order's function: row i of the transposed
  // table pairs with the coefficients of degrees first, first + 2, ...
  const bool odd = m % 2 == 1;
  const double* row = transposed;
  for (int i = 0; i < B; ++i) {
    if (i == B - 1 && odd) {
      scratch[B - 1] = 0.0;
      break;
    }
    const int count = transposed_row_length(i, m, B);
    const int first = transposed_row_first_degree(i, m);
    scratch[i] = strided_dot(row, run + (first - m), count);
    row += count;
  }

  // The table carries sqrt(B) on every coefficient and 2/sqrt(2) more on the
  // constant term; REDFT01 doubles every term but the constant one.
  scratch[0] = scratch[0] / std::sqrt(static_cast<double>(2 * B));
  const double factor = 0.5 / std::sqrt(static_cast<double>(B));
  for (std::size_t k = 1; k < length; ++k) scratch[k] = scratch[k] * factor;

  fftw_execute_r2r(cosine_plan, scratch, result);

  // Odd orders were tabulated as Pn_l^m / sin theta.
  if (odd)
    for (std::size_t j = 0; j < length; ++j) result[j] = result[j] * sines[j];
}

}  // namespace sphaera
