#include "core/cosine_table.h"

#include <fftw3.h>

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "core/legendre.h"
#include "core/quadrature.h"

namespace sphaera {

namespace {

// Scales the DCT-II output of length n as the table entries are defined:
// index 0 by the literal 1/sqrt(2), then every index by 1/sqrt(n).
void scale_transform(double* y, int n) {
  y[0] = y[0] * inv_sqrt2_literal;
  const double c = 1.0 / std::sqrt(static_cast<double>(n));
  for (int k = 0; k < n; ++k) y[k] = y[k] * c;
}

// Stores y_first, y_first + 2, ..., y_last (first and last of one parity).
double* store_row(const double* y, int first, int last, double* row) {
  for (int k = first; k <= last; k += 2) *row++ = y[k];
  return row;
}

}  // namespace

void cosine_table(int n, int m, double* table, double* scratch) {
  const std::size_t len = static_cast<std::size_t>(n);
  double* prev = scratch;
  double* cur = scratch + len;
  double* t1 = scratch + 2 * len;
  double* t2 = scratch + 3 * len;
  double* t3 = scratch + 4 * len;
  double* input = scratch + 5 * len;  // also receives the next degree
  double* cosines = scratch + 6 * len;
  double* angles = scratch + 7 * len;
  double* output = scratch + 8 * len;

  // Planned on the very arrays it executes on, so FFTW's alignment rule for
  // executing plans holds whatever the alignment of the scratch area is.
  // FFTW_ESTIMATE planning touches neither array.  The plan keeps its input
  // intact (no FFTW_DESTROY_INPUT), which the recurrence below relies on.
  fftw_plan plan = fftw_plan_r2r_1d(n, input, output, FFTW_REDFT10, FFTW_ESTIMATE);

  node_cosines(n, cosines);
  node_angles(n, angles);

  const int p = m % 2;
  std::fill(prev, prev + len, 0.0);
  if (m == 0) {
    std::fill(cur, cur + len, inv_sqrt2_literal);
  } else {
    legendre_seed(m, angles, n, cur);
  }
  if (p == 1) {
    for (std::size_t i = 0; i < len; ++i) cur[i] = cur[i] / std::sin(angles[i]);
  }

  // Degree m.
  std::copy(cur, cur + len, input);
  fftw_execute(plan);
  scale_transform(output, n);
  double* row = store_row(output, 0, m - p, table);

  // Degrees m + 1 .. n - 1.
  for (int l = m; l <= n - 2; ++l) {
    scale_vector(recurrence_factor_prev(m, l), prev, t1, n);
    multiply_vectors(cur, cosines, t2, n);
    scale_vector(recurrence_factor_x(m, l), t2, t3, n);
    add_vectors(t3, t1, input, n);

    fftw_execute(plan);
    scale_transform(output, n);
    row = store_row(output, (l + 1 - m) % 2, l + 1 - p, row);

    std::copy(cur, cur + len, prev);
    std::copy(input, input + len, cur);
  }

  fftw_destroy_plan(plan);
}

int cosine_table_offset(int m, int l) {
  const int p = m % 2;
  const int m1 = m - p;
  const int l1 = l - p;
  const int a = m1 / 2;
  const int c = l1 / 2;
  int offset = c * (c + 1) - a * (a + 1);
  if (l1 % 2 != 0) offset += c + 1;
  return offset;
}

}  // namespace sphaera
