#include "inverse/transposed_cosine_table.h"

#include "core/cosine_table.h"

#include <algorithm>

namespace sphaera {

int cosine_table_size(int m, int B) {
  const int p = m % 2;
  const int half_m = m / 2;
  const int half_B = B / 2;
  if (B % 2 == 0)
    return p * half_B - half_m * (half_m + 1) + (half_B - p) * (half_B - p + 1);
  return ((m + 1) % 2) * (half_B + 1) - half_m * (half_m + 1) + half_B * (half_B + 1);
}

int transposed_row_first_degree(int i, int m) {
  // Degree l contributes to cosine index i when i <= l - p and i has the
  // parity of l - p; below order m there are no degrees at all.
  const int p = m % 2;
  if (i + p >= m) return i + p;
  return m + i % 2;
}

int transposed_row_length(int i, int m, int B) {
  const int first = transposed_row_first_degree(i, m);
  if (first > B - 1) return 0;
  return (B - 1 - first) / 2 + 1;
}

void transpose_cosine_table(int B, int m, const double* table, double* transposed) {
  // A single degree: each cosine index has at most one entry, already in order.
  if (m == B - 1) {
    std::copy(table, table + cosine_table_size(m, B), transposed);
    return;
  }
  const int p = m % 2;
  double* out = transposed;
  for (int i = 0; i < B; ++i) {
    if (i == B - 1 && p == 1) break;
    const int first = transposed_row_first_degree(i, m);
    const int count = transposed_row_length(i, m, B);
    // Rows l and l + 2 of the table start l - p + 2 doubles apart, so the
    // entries of one cosine index lie at distances that grow by 2 per degree.
    int position = cosine_table_offset(m, first) + i / 2;
    int distance = first - p + 2;
    for (int j = 0; j < count; ++j) {
      *out++ = table[position];
      position += distance;
      distance += 2;
    }
  }
}

}  // namespace sphaera
