#include "core/legendre.h"

#include <cmath>

namespace sphaera {

void legendre_seed(int m, const double* angles, int n, double* out) {
  double c = std::sqrt(m + 0.5);
  for (int k = 0; k < m; ++k) {
    c = std::sqrt((m - 0.5 * k) / static_cast<double>(m - k)) * c;
  }
  c = std::pow(2.0, -0.5 * m) * c;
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
