#include "core/sample_grid.h"

#include <cstddef>
#include <utility>

namespace sphaera {

void transpose_square(double* a, int n) {
  if (n <= 1) return;
  // Positions are formed in std::size_t: n * n exceeds the int range for the
  // largest grids the modules accept.
  const std::size_t side = static_cast<std::size_t>(n);
  for (std::size_t i = side; i-- > 0;) {
    double* row = a + i * side;  // row i, the elements (i, j) with j < i
    std::size_t j = i;
    // Four pairs per step, walking j downwards ...
    while (j >= 4) {
      std::swap(row[j - 1], a[(j - 1) * side + i]);
      std::swap(row[j - 2], a[(j - 2) * side + i]);
      std::swap(row[j - 3], a[(j - 3) * side + i]);
      std::swap(row[j - 4], a[(j - 4) * side + i]);
      j -= 4;
    }
    // ... and the rest one by one.
    while (j > 0) {
      --j;
      std::swap(row[j], a[j * side + i]);
    }
  }
}

int packed_index(int l, int m, int B) {
  if (m >= 0) return m * B - m * (m - 1) / 2 + (l - m);
  const int u = -m;
  return B * (B + 1) / 2 + (B - 1 - u) * (B - u) / 2 + (l - u);
}

}  // namespace sphaera
