// Independent reference values for the core's tests, in long double: the
// unnormalised associated Legendre functions P_l^m (with the factor (-1)^m)
// from their classical recurrence, normalised afterwards with factorials.
// Nothing here uses the code under test.
#pragma once

#include <cmath>
#include <vector>

namespace sphaera::reference {

using Real = long double;

inline const Real pi = 3.14159265358979323846264338327950288L;

// g_l(theta) for l = m .. last: Pn_l^m(cos theta), divided by sin theta when
// `divide_by_sin` (so that it stays finite at the poles for m >= 1).
//   P_m^m = (-1)^m (2m - 1)!! sin^m theta,
//   (l - m + 1) P_(l+1)^m = (2l + 1) x P_l^m - (l + m) P_(l-1)^m,
//   Pn_l^m = sqrt((2l + 1) / 2 * (l - m)! / (l + m)!) P_l^m.
// The point is given by x = cos theta and s = sin theta.
inline std::vector<Real> legendre_column_at(int m, int last, Real x, Real s, bool divide_by_sin = false) {
  Real seed = 1.0L;
  for (int k = 1; k <= m; ++k) seed *= Real(2 * k - 1);
  const int power = divide_by_sin ? m - 1 : m;
  for (int k = 0; k < power; ++k) seed *= s;
  if (m % 2 == 1) seed = -seed;

  std::vector<Real> out;
  Real previous = 0.0L;
  Real current = seed;
  for (int l = m; l <= last; ++l) {
    // (l - m)! / (l + m)! = 1 / ((l - m + 1) (l - m + 2) ... (l + m)).
    Real ratio = 1.0L;
    for (int k = l - m + 1; k <= l + m; ++k) ratio /= Real(k);
    out.push_back(std::sqrt(Real(2 * l + 1) / 2.0L * ratio) * current);
    const Real next = (Real(2 * l + 1) * x * current - Real(l + m) * previous) / Real(l - m + 1);
    previous = current;
    current = next;
  }
  return out;
}

inline std::vector<Real> legendre_column(int m, int last, Real theta, bool divide_by_sin = false) {
  return legendre_column_at(m, last, std::cos(theta), std::sin(theta), divide_by_sin);
}

// Pn_l^m(cos theta) alone.
inline Real legendre(int l, int m, Real theta) {
  return legendre_column(m, l, theta)[static_cast<std::size_t>(l - m)];
}

}  // namespace sphaera::reference
