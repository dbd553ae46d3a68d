// Independent reference values for the transforms' tests, in long double:
// the unnormalised associated Legendre functions P_l^m (with the factor
// (-1)^m) from their classical recurrence, normalised afterwards with
// factorials, the spherical harmonics and the sample grid, and Wigner's d
// by its explicit sum.  Nothing here uses the code under test.
#pragma once

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstddef>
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

// Pn_l^m(cos theta) for l = m .. last, also for orders whose (2m-1)!!
// leaves long double's range: Pn_m^m from its logarithm,
//   log|Pn_m^m| = (log((2m+1)/2) + sum_(k<=m) log((2k-1)/(2k))) / 2 + m log sin theta,
// then the orthonormal recurrence in l,
//   Pn_l = alpha_l x Pn_(l-1) - beta_l Pn_(l-2),  alpha_l = sqrt((4l^2-1)/(l^2-m^2)),
//   beta_l = sqrt((2l+1)((l-1)^2-m^2) / ((2l-3)(l^2-m^2))).
// Values below long double's range come out as zero.
inline std::vector<Real> legendre_column_by_logarithms(int m, int last, Real theta) {
  Real log_norm = std::log(Real(2 * m + 1) / 2.0L);
  for (int k = 1; k <= m; ++k) log_norm += std::log(Real(2 * k - 1) / Real(2 * k));
  const Real log_start = log_norm / 2.0L + (m == 0 ? 0.0L : Real(m) * std::log(std::fabs(std::sin(theta))));
  std::vector<Real> p;
  p.push_back((m % 2 ? -1.0L : 1.0L) * std::exp(log_start));
  const Real x = std::cos(theta);
  const Real mm = Real(m) * m;
  for (int d = m + 1; d <= last; ++d) {
    const Real dd = Real(d) * d;
    const Real alpha = std::sqrt((4.0L * dd - 1.0L) / (dd - mm));
    const Real beta = d == m + 1 ? 0.0L
                                 : std::sqrt((Real(2 * d + 1) * ((Real(d) - 1) * (Real(d) - 1) - mm)) /
                                             (Real(2 * d - 3) * (dd - mm)));
    const Real before = d == m + 1 ? 0.0L : p[p.size() - 2];
    p.push_back(alpha * x * p.back() - beta * before);
  }
  return p;
}

inline Real legendre_by_logarithms(int l, int m, Real theta) { return legendre_column_by_logarithms(m, l, theta).back(); }

// Pn_l^m(cos theta) alone.
inline Real legendre(int l, int m, Real theta) {
  return legendre_column(m, l, theta)[static_cast<std::size_t>(l - m)];
}

// Y_l^m(theta, phi) for |m| <= l, with Y_l^(-m) = (-1)^m conj(Y_l^m).
inline std::complex<Real> harmonic(int l, int m, Real theta, Real phi) {
  const int u = m < 0 ? -m : m;
  const std::complex<Real> y = legendre(l, u, theta) * std::polar(1.0L, Real(u) * phi) / std::sqrt(2.0L * pi);
  if (m >= 0) return y;
  return (u % 2 == 1 ? -1.0L : 1.0L) * std::conj(y);
}

// Sample colatitude and longitude of the 2B x 2B grid.
inline Real colatitude(int t, int B) { return Real(2 * t + 1) * pi / Real(4 * B); }
inline Real longitude(int j, int B) { return 2.0L * pi * Real(j) / Real(2 * B); }

// Position of (l, m) in the packed sequence, by walking the runs of orders
// 0 .. B-1 and then -(B-1) .. -1 (not by the formula under test).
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

// Host storage (column by column) of a core-storage square array.
inline std::vector<double> host_order(const std::vector<double>& core, int side) {
  std::vector<double> host(core.size());
  for (int r = 0; r < side; ++r)
    for (int c = 0; c < side; ++c) host[c * side + r] = core[r * side + c];
  return host;
}

inline Real factorial(int n) {
  Real f = 1.0L;
  for (int k = 2; k <= n; ++k) f *= k;
  return f;
}

// Wigner's d^l_{a,b}(theta) by the explicit sum over k: exact to long
// double's rounding while its terms do not cancel (small l).
inline Real wigner_sum(int l, int a, int b, Real theta) {
  const Real c = std::cos(theta / 2), s = std::sin(theta / 2);
  const Real root = std::sqrt(factorial(l + a) * factorial(l - a) * factorial(l + b) * factorial(l - b));
  Real sum = 0.0L;
  for (int k = std::max(0, b - a); k <= std::min(l + b, l - a); ++k) {
    const Real term = root / (factorial(l + b - k) * factorial(k) * factorial(a - b + k) * factorial(l - a - k));
    const Real sign = (a - b + k) % 2 != 0 ? -1.0L : 1.0L;
    sum += sign * term * std::pow(c, 2 * l + b - a - 2 * k) * std::pow(s, a - b + 2 * k);
  }
  return sum;
}

}  // namespace sphaera::reference
