// Part of the core: start values, recurrence factors and kernels of the
// normalised associated Legendre recurrence.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/legendre.h"
#include "core/quadrature.h"
#include "tests/support/reference_harmonics.h"

namespace {

using namespace sphaera;
using sphaera::reference::Real;

// Pn_l^m at the given angles for l = m .. last, with the recurrence as the
// core runs it (kernels and factors under test); row l - m of the result.
std::vector<std::vector<double>> recurrence(int m, int last, const std::vector<double>& angles) {
  const int n = static_cast<int>(angles.size());
  std::vector<double> cosines(n), prev(n, 0.0), cur(n), t1(n), t2(n), t3(n), next(n);
  for (int i = 0; i < n; ++i) cosines[i] = std::cos(angles[i]);
  if (m == 0) {
    cur.assign(n, inv_sqrt2_literal);
  } else {
    legendre_seed(m, angles.data(), n, cur.data());
  }
  std::vector<std::vector<double>> rows{cur};
  for (int l = m; l < last; ++l) {
    scale_vector(recurrence_factor_prev(m, l), prev.data(), t1.data(), n);
    multiply_vectors(cur.data(), cosines.data(), t2.data(), n);
    scale_vector(recurrence_factor_x(m, l), t2.data(), t3.data(), n);
    add_vectors(t3.data(), t1.data(), next.data(), n);
    prev = cur;
    cur = next;
    rows.push_back(cur);
  }
  return rows;
}

TEST(RecurrenceFactors, SpecialValues) {
  EXPECT_EQ(recurrence_factor_prev(0, 0), 0.0);
  EXPECT_NEAR(recurrence_factor_x(0, 0), std::sqrt(3.0), 1e-15);
  for (int m = 0; m < 50; ++m) {
    EXPECT_NEAR(recurrence_factor_x(m, m), std::sqrt(2.0 * m + 3.0), 1e-13) << "m=" << m;
    EXPECT_EQ(recurrence_factor_prev(m, m), 0.0) << "m=" << m;  // 0 or -0
  }
}

TEST(RecurrenceFactors, ClosedForms) {
  for (int m = 0; m < 30; ++m)
    for (int l = m; l < 60; ++l) {
      const double fx = std::sqrt((2.0 * l + 1) * (2.0 * l + 3) / ((l + 1.0 - m) * (l + 1.0 + m)));
      EXPECT_NEAR(recurrence_factor_x(m, l), fx, 4e-16 * fx);
      if (l == 0) continue;
      const double fp = -std::sqrt((2.0 * l + 3) * (l + m) * (l - m) /
                                   ((2.0 * l - 1) * (l + 1.0 + m) * (l + 1.0 - m)));
      EXPECT_NEAR(recurrence_factor_prev(m, l), fp, 4e-16 * std::fabs(fp) + 1e-300);
    }
}

TEST(LegendreSeed, FirstOrders) {
  const std::vector<double> angles = {0.0, 0.3, 1.0, M_PI / 2, 2.5, M_PI};
  std::vector<double> out(angles.size());
  legendre_seed(1, angles.data(), int(angles.size()), out.data());
  for (std::size_t i = 0; i < angles.size(); ++i)
    EXPECT_NEAR(out[i], -(std::sqrt(3.0) / 2) * std::sin(angles[i]), 1e-15);
  legendre_seed(2, angles.data(), int(angles.size()), out.data());
  for (std::size_t i = 0; i < angles.size(); ++i)
    EXPECT_NEAR(out[i], (std::sqrt(15.0) / 4) * std::pow(std::sin(angles[i]), 2), 1e-15);
}

TEST(LegendreSeed, MatchesReference) {
  const std::vector<double> angles = {0.1, 0.7, 1.3, 2.0, 3.0};
  std::vector<double> out(angles.size());
  for (int m = 1; m <= 60; ++m) {
    legendre_seed(m, angles.data(), int(angles.size()), out.data());
    for (std::size_t i = 0; i < angles.size(); ++i) {
      const double ref = double(reference::legendre(m, m, angles[i]));
      EXPECT_NEAR(out[i], ref, 1e-14 * std::fabs(ref) + 1e-300) << "m=" << m;
    }
  }
}

// The start value of high orders: its running product passes the largest
// double from m = 2044 on, so these orders (bandwidths from 2045, a grid of
// 4090 x 4090) must still come out finite and right.  Reference:
// Pn_m^m = (-1)^m sqrt((2m+1)/2 (2m)!) / (2^m m!) sin^m theta, in logarithms.
TEST(LegendreSeed, HighOrdersStayFiniteAndAccurate) {
  const double angle = 1.3;
  for (int m : {100, 1000, 2043, 2044, 2045, 3000, 10000, 46339}) {
    double out = 0.0;
    legendre_seed(m, &angle, 1, &out);
    const Real log_c = 0.5L * std::log((2.0L * m + 1) / 2.0L) + 0.5L * std::lgamma(2.0L * m + 1) -
                       m * std::log(2.0L) - std::lgamma(m + 1.0L);
    const Real ref = (m % 2 ? -1.0L : 1.0L) * std::exp(log_c + m * std::log(std::sin(Real(angle))));
    ASSERT_TRUE(std::isfinite(out)) << "m=" << m;
    if (ref != 0) {
      EXPECT_NEAR(out, double(ref), 1e-10 * std::fabs(double(ref))) << "m=" << m;
    }
  }
  // At the equator sin^m = 1, so the value is the normalisation itself.
  const double equator = 3.14159265358979 / 2;
  for (int m : {2044, 5000, 46339}) {
    double out = 0.0;
    legendre_seed(m, &equator, 1, &out);
    const Real log_c = 0.5L * std::log((2.0L * m + 1) / 2.0L) + 0.5L * std::lgamma(2.0L * m + 1) -
                       m * std::log(2.0L) - std::lgamma(m + 1.0L);
    EXPECT_NEAR(std::fabs(out), double(std::exp(log_c)), 1e-10 * double(std::exp(log_c))) << "m=" << m;
  }
}

TEST(Kernels, ElementWiseAndAliasing) {
  std::vector<double> a = {1, 2, 3, -4, 5}, b = {0.5, -1, 2, 2, 0};
  std::vector<double> out(5);
  scale_vector(3.0, a.data(), out.data(), 5);
  EXPECT_EQ(out, (std::vector<double>{3, 6, 9, -12, 15}));
  multiply_vectors(a.data(), b.data(), out.data(), 5);
  EXPECT_EQ(out, (std::vector<double>{0.5, -2, 6, -8, 0}));
  add_vectors(a.data(), b.data(), out.data(), 5);
  EXPECT_EQ(out, (std::vector<double>{1.5, 1, 5, -2, 5}));
  std::vector<double> c = a;
  scale_vector(2.0, c.data(), c.data(), 5);
  multiply_vectors(c.data(), b.data(), c.data(), 5);
  add_vectors(c.data(), c.data(), c.data(), 5);
  EXPECT_EQ(c, (std::vector<double>{2, -8, 24, -32, 0}));
}

// The reference is evaluated at the point the recurrence sees, x = cos theta
// and sin theta as doubles: near the poles the functions are so sensitive to
// x (slope about l^2 / 2 at x = 1) that the rounding of cos theta alone would
// move them by 1e-14 at l = 20.  What is left is the rounding of the
// recurrence itself, which near the poles (l theta below about 1) grows like
// l^2 eps / 2: 2e-14 relative at l = 20 for theta = 0.05, 1.4e-13 at l = 39;
// at mid-latitudes it stays near 1e-15.
TEST(Recurrence, MatchesReferenceAtArbitraryAngles) {
  const std::vector<double> angles = {0.0, 0.05, 0.4, 1.1, M_PI / 2, 1.9, 2.8, 3.1, M_PI};
  for (int m = 0; m < 40; ++m) {
    const auto rows = recurrence(m, 39, angles);
    for (std::size_t i = 0; i < angles.size(); ++i) {
      const auto ref = reference::legendre_column_at(m, 39, std::cos(angles[i]), std::sin(angles[i]));
      for (int l = m; l <= 39; ++l)
        EXPECT_NEAR(rows[l - m][i], double(ref[l - m]),
                    (1e-14 + 1.5e-16 * l * l) * std::max(1.0L, std::fabs(ref[l - m])))
            << "l=" << l << " m=" << m << " theta=" << angles[i];
    }
  }
}

// Orthonormal under the quadrature weights at the 2B sample colatitudes.
TEST(Recurrence, OrthonormalUnderTheQuadratureWeights) {
  for (int B : {1, 2, 3, 5, 8, 16, 25, 40}) {
    std::vector<double> w(4 * B);
    quadrature_weights(B, w.data());
    std::vector<double> angles(2 * B);
    node_angles(2 * B, angles.data());
    double worst = 0.0;
    for (int m = 0; m < B; ++m) {
      const auto rows = recurrence(m, B - 1, angles);
      for (int l = m; l < B; ++l)
        for (int k = m; k <= l; ++k) {
          double sum = 0.0;
          for (int t = 0; t < 2 * B; ++t) sum += w[t] * rows[l - m][t] * rows[k - m][t];
          worst = std::max(worst, std::fabs(sum - (l == k ? 1.0 : 0.0)));
        }
    }
    EXPECT_LT(worst, 1e-14) << "B=" << B;
  }
}

}  // namespace
