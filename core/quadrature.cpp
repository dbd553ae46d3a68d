#include "core/quadrature.h"

#include <cmath>
#include <cstdint>

namespace sphaera {

void quadrature_weights(int B, double* weights) {
  const double step = 3.141592653589793 / (4.0 * static_cast<double>(B));  // 4B, exactly
  const int side = 2 * B;
  const double scale = 2.0 / static_cast<double>(B);
  for (int t = 0; t < side; ++t) {
    const std::int64_t odd_t = 2 * static_cast<std::int64_t>(t) + 1;
    double sum = 0.0;
    for (int k = 0; k < B; ++k) {
      const std::int64_t odd_k = 2 * static_cast<std::int64_t>(k) + 1;
      // The integer product first, then the step.  It is formed in 64 bits:
      // (4B - 1)(2B - 1) leaves the int range above B = 16383, and every such
      // product is still an exact double.
      const double angle = static_cast<double>(odd_t * odd_k) * step;
      sum = sum + std::sin(angle) * (1.0 / static_cast<double>(odd_k));
    }
    const double e = std::sin(static_cast<double>(odd_t) * step);
    weights[t] = (sum * e) * scale;
    weights[side + t] = weights[t] * e;
  }
}

namespace {

// pi written as in the definition of the node angles; it is slightly below
// the double nearest pi.
constexpr double node_pi = 3.14159265358979;

inline double node_angle(int i, double two_n) {
  return ((2.0 * static_cast<double>(i) + 1.0) * node_pi) / two_n;  // 2i + 1, exactly
}

}  // namespace

void node_angles(int n, double* out) {
  if (n <= 0) return;
  const double two_n = 2.0 * static_cast<double>(n);
  for (int i = 0; i < n; ++i) out[i] = node_angle(i, two_n);
}

void node_cosines(int n, double* out) {
  if (n <= 0) return;
  const double two_n = 2.0 * static_cast<double>(n);
  for (int i = 0; i < n; ++i) out[i] = std::cos(node_angle(i, two_n));
}

}  // namespace sphaera
