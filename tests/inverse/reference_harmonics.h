// Independent reference values for the inverse transform's tests: the
// normalised associated Legendre functions (unit norm on [-1, 1], with the
// factor (-1)^m) and the spherical harmonics, in long double.
#pragma once

#include <cmath>
#include <complex>
#include <vector>

namespace sphaera::reference {

using Real = long double;

const Real pi = 3.14159265358979323846264338327950288L;

// Pn_l^m(cos theta) for l = m .. last, from the closed form of Pn_m^m and the
// three-term recurrence with its factors written in closed form.
inline std::vector<Real> legendre_column(int m, int last, Real theta) {
  // Pn_m^m = (-1)^m sqrt((2m+1)/2 * prod_{k<=m} (2k-1)/(2k)) sin^m theta.
  Real product = 1.0L;
  for (int k = 1; k <= m; ++k) product *= Real(2 * k - 1) / Real(2 * k);
  Real seed = std::sqrt(Real(2 * m + 1) / 2.0L * product) * std::pow(std::sin(theta), m);
  if (m % 2 == 1) seed = -seed;

  std::vector<Real> values;
  const Real x = std::cos(theta);
  Real previous = 0.0L;
  Real current = seed;
  for (int l = m; l <= last; ++l) {
    values.push_back(current);
    const Real a = std::sqrt(Real(2 * l + 1) * Real(2 * l + 3) / (Real(l + 1 - m) * Real(l + 1 + m)));
    const Real b = l == m ? 0.0L
                          : std::sqrt(Real(2 * l + 3) * Real(l + m) * Real(l - m) /
                                      (Real(2 * l - 1) * Real(l + 1 + m) * Real(l + 1 - m)));
    const Real next = a * x * current - b * previous;
    previous = current;
    current = next;
  }
  return values;
}

// Y_l^m(theta, phi) for any |m| <= l, with Y_l^(-m) = (-1)^m conj(Y_l^m).
inline std::complex<Real> harmonic(int l, int m, Real theta, Real phi) {
  const int u = m < 0 ? -m : m;
  const Real p = legendre_column(u, l, theta)[static_cast<std::size_t>(l - u)];
  const std::complex<Real> y = p * std::polar(1.0L, u * phi) / std::sqrt(2.0L * pi);
  if (m >= 0) return y;
  return (u % 2 == 1 ? -1.0L : 1.0L) * std::conj(y);
}

// Sample colatitude and longitude of the 2B x 2B grid.
inline Real colatitude(int t, int B) { return Real(2 * t + 1) * pi / Real(4 * B); }
inline Real longitude(int j, int B) { return 2.0L * pi * Real(j) / Real(2 * B); }

// Position of coefficient (l, m) in the packed sequence, by walking the runs
// of orders 0 .. B-1 and then -(B-1) .. -1.
inline int packed_position(int l, int m, int B) {
  int start = 0;
  for (int order = 0; order < B; ++order) {
    if (order == m) return start + (l - order);
    start += B - order;
  }
  for (int order = -(B - 1); order < 0; ++order) {
    if (order == m) return start + (l + order);
    start += B + order;
  }
  return -1;
}

}  // namespace sphaera::reference
