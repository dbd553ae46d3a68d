// The quarter-turn Wigner tables against Wigner's sum (exact integers at
// l <= 30) in every quadrant, through the symmetries the table documents,
// and their orthogonality at a degree beyond the reference's reach.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tests/wigner/reference_wigner.h"
#include "wigner/half_pi.h"

namespace {

using sphaera::wigner::quarter;
using sphaera::wigner::quarter_doubles;

std::vector<double> table(std::size_t l) {
  std::vector<double> q(quarter_doubles(l));
  std::vector<double> scratch(sphaera::wigner::ParityRows::scratch_doubles(l));
  quarter(l, q.data(), scratch.data());
  return q;
}

// Delta^l_{m,n} for any signs, from the quarter by the documented rules.
double entry(const std::vector<double>& q, int l, int m, int n) {
  const int am = std::abs(m), an = std::abs(n);
  double v = q[static_cast<std::size_t>(am * (l + 1) + an)];
  if (m < 0 && n < 0) return ((am + an) % 2) ? -v : v;  // Delta_{-m,-n} = (-1)^(m+n) Delta_{m,n}
  if (m < 0 && (l + an) % 2) v = -v;
  if (n < 0 && (l + am) % 2) v = -v;
  return v;
}

TEST(HalfPi, EveryEntryMatchesWignersSum) {
  for (int l : {0, 1, 2, 3, 7, 16, 29, 30}) {
    const std::vector<double> q = table(static_cast<std::size_t>(l));
    for (int m = -l; m <= l; ++m)
      for (int n = -l; n <= l; ++n) {
        const long double expected = sphaera::reference::wigner_half_pi(l, m, n);
        EXPECT_NEAR(entry(q, l, m, n), static_cast<double>(expected), 4e-16)
            << "l " << l << " m " << m << " n " << n;
      }
  }
}

// Rows of the full (2l+1) x (2l+1) matrix are orthonormal: it is a rotation.
TEST(HalfPi, TableIsOrthogonalAtHighDegree) {
  const int l = 320;
  const std::vector<double> q = table(static_cast<std::size_t>(l));
  const int side = 2 * l + 1;
  std::vector<double> full(static_cast<std::size_t>(side * side));
  for (int m = -l; m <= l; ++m)
    for (int n = -l; n <= l; ++n) full[(m + l) * side + (n + l)] = entry(q, l, m, n);
  double worst = 0.0;
  for (int a = 0; a < side; a += 7)
    for (int b = 0; b < side; ++b) {
      long double dot = 0.0L;
      for (int k = 0; k < side; ++k) dot += static_cast<long double>(full[a * side + k]) * full[b * side + k];
      worst = std::fmax(worst, std::fabs(static_cast<double>(dot) - (a == b ? 1.0 : 0.0)));
    }
  EXPECT_LT(worst, 1e-13);
}

}  // namespace
