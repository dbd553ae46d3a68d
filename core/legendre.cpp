#include "core/legendre.h"

#include <cmath>
#include <limits>

namespace sphaera {

void legendre_seed(int m, const double* angles, int n, double* out) {
  // The running product grows like 2^(m/2) before the factor 2^(-m/2) brings
  // it back to order one, and from m = 2044 on it would overflow.  Whenever
  // the next factor would take it past the largest double, a power of two is
  // split off (exactly, by ldexp) and handed to the final power of two
  // instead.  Below that order nothing is split off and the product is formed
  // factor by factor as always.
  double c = std::sqrt(m + 0.5);
  int split_exponent = 0;
  for (int k = 0; k < m; ++k) {
    const double factor = std::sqrt((m - 0.5 * k) / static_cast<double>(m - k));
    if (c > std::numeric_limits<double>::max() / factor) {
      c = std::ldexp(c, -512);
      split_exponent += 512;
    }
    c = factor * c;
  }
  c = std::pow(2.0, -0.5 * m + split_exponent) * c;
  if (m % 2 == 1) c = -c;
  for (int i = 0; i < n; ++i) out[i] = std::pow(std::sin(angles[i]), m) * c;
}

double recurrence_factor_x(int m, int l) {
  const double a = static_cast<double>(l - m + 1) / static_cast<double>(l + m + 1);
  const double b = static_cast<double>(2 * l + 3) / static_cast<double>(2 * l + 1);
  return std::sqrt(a * b) * (static_cast<double>(2 * l + 1) / static_cast<double>(l - m + 1));
}

double recurrence_factor_prev(int m, int l) {
  if (l == 0) return 0.0;  // the formula would divide 0 by 0
  const double a = static_cast<double>(l - m + 1) / static_cast<double>(l + m + 1);
  const double b = static_cast<double>(2 * l + 3) / static_cast<double>(2 * l - 1);
  const double d = static_cast<double>(l - m) / static_cast<double>(l + m);
  return -std::sqrt((a * b) * d) * (static_cast<double>(l + m) / static_cast<double>(l - m + 1));
}

void scale_vector(double c, const double* in, double* out, int n) {
  for (int i = 0; i < n; ++i) out[i] = c * in[i];
}

void multiply_vectors(const double* a, const double* b, double* out, int n) {
  for (int i = 0; i < n; ++i) out[i] = a[i] * b[i];
}

void add_vectors(const double* a, const double* b, double* out, int n) {
  for (int i = 0; i < n; ++i) out[i] = a[i] + b[i];
}

}  // namespace sphaera
