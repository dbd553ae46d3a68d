/*
 * Adds up a strided product in four partial sums, taking the leftover terms first so that the main
 * loop runs in whole groups.
 */
#include "core/dot_product.h"

#include <cstddef>

namespace sphaera {

double strided_dot(const double* a, const double* b, int count, double s1_tail) {
  double s1 = 0.0;
  double s2 = 0.0;
  double s3 = 0.0;
  double s4 = 0.0;
  const std::size_t n = count > 0 ? static_cast<std::size_t>(count) : 0;
  // For count = 7, s1 takes terms 0 to 2 and one group follows.
  const std::size_t head = n % 4;
  std::size_t j = 0;
  for (; j < head; ++j) s1 += a[j] * b[2 * j];
  for (; j < n; j += 4) {
    s1 += a[j] * b[2 * j];
    s2 += a[j + 1] * b[2 * j + 2];
    s3 += a[j + 2] * b[2 * j + 4];
    s4 += a[j + 3] * b[2 * j + 6];
  }
  s1 += s1_tail;
  return ((s1 + s2) + s3) + s4;
}

}  // namespace sphaera
