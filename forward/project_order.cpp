#include "forward/project_order.h"

#include <cmath>
#include <cstddef>

#include "core/cosine_table.h"
#include "core/dot_product.h"
#include "core/legendre.h"

namespace sphaera {

void project_order_cosine(const double* values, int B, int m, double* result, double* scratch,
                          const double* table, const double* weights, fftw_plan plan) {
  const std::size_t side = 2 * static_cast<std::size_t>(B);
  const int count = B - m;
  for (int i = 0; i < count; ++i) result[i] = 0.0;

  // Weight the values; odd orders take the weights times sin theta, because
  // their tables describe Pn_l^m / sin theta.
  double* x = scratch;
  double* d = scratch + side;
  const double* w = m % 2 == 0 ? weights : weights + side;
  for (std::size_t t = 0; t < side; ++t) x[t] = values[t] * w[t];

  // D_k = 2 sum_t x_t cos(k theta_t), then the scaling that pairs with the
  // table's own.
  fftw_execute_r2r(plan, x, d);
  d[0] = d[0] * inv_sqrt2_literal;
  const double c = 1.0 / std::sqrt(4.0 * static_cast<double>(B));
  for (std::size_t k = 0; k < side; ++k) d[k] = d[k] * c;

  // Row l of the table pairs its i-th entry with D at (l - m) mod 2 + 2i:
  // h = l div 2 entries, and one more (i = h) unless both l - m and m are odd.
  const bool odd_m = m % 2 == 1;
  for (int l = m; l < B; ++l) {
    const double* row = table + cosine_table_offset(m, l);
    const double* dq = d + (l - m) % 2;
    const int h = l / 2;
    const bool extra = !(odd_m && (l - m) % 2 == 1);
    const double tail = extra ? row[h] * dq[2 * static_cast<std::size_t>(h)] : 0.0;
    result[l - m] = strided_dot(row, dq, h, tail);
  }
}

}  // namespace sphaera
