// Part of the core: quadrature weights and node angles.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/quadrature.h"
#include "tests/support/reference_harmonics.h"

namespace {

using sphaera::node_angles;
using sphaera::node_cosines;
using sphaera::quadrature_weights;
using sphaera::reference::Real;

std::vector<double> weights_of(int B) {
  std::vector<double> w(4 * static_cast<std::size_t>(B));
  quadrature_weights(B, w.data());
  return w;
}

Real colatitude(int t, int B) { return Real(2 * t + 1) * sphaera::reference::pi / Real(4 * B); }

TEST(QuadratureWeights, BandwidthOne) {
  const std::vector<double> w = weights_of(1);
  EXPECT_NEAR(w[0], 1.0, 1e-15);
  EXPECT_NEAR(w[1], 1.0, 1e-15);
  EXPECT_NEAR(w[2], 0.70710678118654752, 1e-15);
  EXPECT_NEAR(w[3], 0.70710678118654752, 1e-15);
}

TEST(QuadratureWeights, SecondHalfIsWeightTimesSine) {
  for (int B : {1, 2, 7, 16, 33}) {
    const std::vector<double> w = weights_of(B);
    for (int t = 0; t < 2 * B; ++t)
      EXPECT_NEAR(w[2 * B + t], w[t] * std::sin(double(colatitude(t, B))), 1e-16) << "B=" << B;
  }
}

TEST(QuadratureWeights, SymmetricAndSumToTwo) {
  for (int B = 1; B <= 64; ++B) {
    const std::vector<double> w = weights_of(B);
    double sum = 0.0;
    for (int t = 0; t < 2 * B; ++t) {
      sum += w[t];
      EXPECT_NEAR(w[t], w[2 * B - 1 - t], 1e-15) << "B=" << B << " t=" << t;
      EXPECT_GT(w[t], 0.0);
    }
    EXPECT_NEAR(sum, 2.0, 1e-14) << "B=" << B;
  }
}

// Exact for cos^d theta with d < 2B, and no longer exact at d = 2B: there
// the error (which falls about fivefold per unit of B) stands clearly above
// rounding up to B = 12, beyond that it sinks below it.
TEST(QuadratureWeights, IntegrateCosinePowersExactlyBelowTwoB) {
  for (int B = 1; B <= 64; ++B) {
    const std::vector<double> w = weights_of(B);
    for (int d = 0; d <= 2 * B; ++d) {
      Real sum = 0.0L;
      for (int t = 0; t < 2 * B; ++t) sum += Real(w[t]) * std::pow(std::cos(colatitude(t, B)), d);
      const Real exact = d % 2 == 0 ? 2.0L / Real(d + 1) : 0.0L;
      const double error = double(std::fabs(sum - exact));
      if (d < 2 * B) {
        EXPECT_LT(error, 1e-14) << "B=" << B << " d=" << d;
      } else if (B <= 12) {
        EXPECT_GT(error, 1e-11) << "B=" << B << " d=" << d << " should not be exact";
      }
    }
  }
}

TEST(NodeAngles, SampleColatitudes) {
  for (int B : {1, 2, 5, 64}) {
    const int n = 2 * B;
    std::vector<double> a(n);
    node_angles(n, a.data());
    // The shortened pi is 3.2e-15 below pi.
    for (int t = 0; t < n; ++t) EXPECT_NEAR(a[t], double(colatitude(t, B)), 4e-15);
    EXPECT_NEAR(a[0], M_PI / (4 * B), 1e-15);
    EXPECT_NEAR(a[n - 1], M_PI - M_PI / (4 * B), 4e-15);
  }
}

TEST(NodeAngles, UseTheShortenedPi) {
  // (2i + 1) * 3.14159265358979 / (2n), evaluated in that order.
  std::vector<double> a(3);
  node_angles(3, a.data());
  EXPECT_EQ(a[0], (1 * 3.14159265358979) / 6.0);
  EXPECT_EQ(a[1], (3 * 3.14159265358979) / 6.0);
  EXPECT_EQ(a[2], (5 * 3.14159265358979) / 6.0);
  std::vector<double> c(3);
  node_cosines(3, c.data());
  for (int i = 0; i < 3; ++i) EXPECT_EQ(c[i], std::cos(a[i]));
}

TEST(NodeCosines, Antisymmetric) {
  for (int n : {1, 2, 3, 8, 9, 31}) {
    std::vector<double> c(n);
    node_cosines(n, c.data());
    for (int i = 0; i < n; ++i) EXPECT_NEAR(c[n - 1 - i], -c[i], 4e-15) << "n=" << n;
    if (n % 2 == 1) {
      EXPECT_NEAR(c[n / 2], 0.0, 2e-15);
    }
  }
  // The middle value is not exactly 0: pi is shortened.
  std::vector<double> c(1);
  node_cosines(1, c.data());
  EXPECT_NE(c[0], 0.0);
}

TEST(NodeAngles, NonPositiveCountWritesNothing) {
  double sentinel[2] = {5.0, 6.0};
  node_angles(0, sentinel);
  node_cosines(-3, sentinel);
  EXPECT_EQ(sentinel[0], 5.0);
  EXPECT_EQ(sentinel[1], 6.0);
}

}  // namespace
