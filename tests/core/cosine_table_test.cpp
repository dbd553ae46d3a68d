// Part of the core: the per-order cosine-series Legendre tables.

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "core/cosine_table.h"
#include "core/legendre.h"
#include "tests/support/reference_harmonics.h"

namespace {

using sphaera::cosine_table;
using sphaera::cosine_table_offset;
using sphaera::inv_sqrt2_literal;
using sphaera::reference::Real;

constexpr double sentinel = -1.2345678e300;

// Number of entries in row l of the table of order m.
int row_length(int m, int l) { return (l - m % 2) / 2 + 1; }

// Builds the table of order m in a region as large as the forward driver's
// table area (2B^2 doubles), pre-filled with a sentinel, and scratch filled
// with garbage.
std::vector<double> build(int B, int m) {
  std::vector<double> table(2 * static_cast<std::size_t>(B) * B + 8, sentinel);
  std::vector<double> scratch(9 * static_cast<std::size_t>(B), 4.2e17);
  cosine_table(B, m, table.data(), scratch.data());
  return table;
}

std::size_t written(const std::vector<double>& table) {
  std::size_t n = 0;
  while (n < table.size() && table[n] != sentinel) ++n;
  return n;
}

const std::vector<int>& bandwidths() {
  static const std::vector<int> b = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 16, 17, 25, 31, 32, 40};
  return b;
}

TEST(CosineTableOffset, RowLengthsAndWorkedExample) {
  for (int B = 1; B <= 40; ++B)
    for (int m = 0; m < B; ++m) {
      EXPECT_EQ(cosine_table_offset(m, m), 0);
      for (int l = m; l < B; ++l)
        ASSERT_EQ(cosine_table_offset(m, l + 1) - cosine_table_offset(m, l), row_length(m, l))
            << "B=" << B << " m=" << m << " l=" << l;
    }
  // B = 4: row offsets 0,1,2,4 / 0,1,2 / 0,2 / 0 and sizes 6, 4, 4, 2.
  EXPECT_EQ(cosine_table_offset(0, 1), 1);
  EXPECT_EQ(cosine_table_offset(0, 2), 2);
  EXPECT_EQ(cosine_table_offset(0, 3), 4);
  EXPECT_EQ(cosine_table_offset(0, 4), 6);
  EXPECT_EQ(cosine_table_offset(1, 2), 1);
  EXPECT_EQ(cosine_table_offset(1, 3), 2);
  EXPECT_EQ(cosine_table_offset(1, 4), 4);
  EXPECT_EQ(cosine_table_offset(2, 3), 2);
  EXPECT_EQ(cosine_table_offset(2, 4), 4);
  EXPECT_EQ(cosine_table_offset(3, 4), 2);
}

TEST(CosineTableOffset, SizeFitsTheTableArea) {
  for (int B : {1, 2, 3, 100, 1001, 46340}) {
    const long long size0 = cosine_table_offset(0, B);
    EXPECT_LE(size0, 2LL * B * B);
    EXPECT_NEAR(double(size0), B * (B + 2.0) / 4.0, 1.0) << "B=" << B;
  }
}

TEST(CosineTable, WritesExactlyItsSize) {
  for (int B = 1; B <= 40; ++B)
    for (int m = 0; m < B; ++m) {
      const std::vector<double> table = build(B, m);
      const std::size_t n = written(table);
      ASSERT_EQ(n, static_cast<std::size_t>(cosine_table_offset(m, B))) << "B=" << B << " m=" << m;
      for (std::size_t i = n; i < table.size(); ++i) ASSERT_EQ(table[i], sentinel);
    }
}

TEST(CosineTable, BandwidthOne) {
  const std::vector<double> table = build(1, 0);
  EXPECT_EQ(table[0], 2.0 * inv_sqrt2_literal * inv_sqrt2_literal);
  EXPECT_NEAR(table[0], 1.0, 1.5e-15);
}

// Sums the cosine series of row l after undoing the scaling.
Real series(const std::vector<double>& table, int B, int m, int l, Real theta) {
  const int first = (l - m) % 2;
  const int last = l - m % 2;
  const double* row = table.data() + cosine_table_offset(m, l);
  const Real root_b = std::sqrt(Real(B));
  Real sum = 0.0L;
  for (int k = first, i = 0; k <= last; k += 2, ++i) {
    const Real a = k == 0 ? Real(row[i]) / (2.0L * Real(inv_sqrt2_literal) * root_b) : Real(row[i]) / root_b;
    sum += a * std::cos(Real(k) * theta);
  }
  return sum;
}

// The size of g_l: its largest magnitude on a fine grid of angles, poles
// included (for odd m, Pn_l^m / sin theta peaks near the poles).
std::vector<Real> sup_norms(int m, int last) {
  std::vector<Real> sup(static_cast<std::size_t>(last - m + 1), 0.0L);
  for (int i = 0; i <= 2000; ++i) {
    const auto g = sphaera::reference::legendre_column(m, last, sphaera::reference::pi * i / 2000, m % 2 == 1);
    for (std::size_t k = 0; k < g.size(); ++k) sup[k] = std::max(sup[k], std::fabs(g[k]));
  }
  return sup;
}

// Each row reproduces Pn_l^m (divided by sin theta for odd m) anywhere,
// including the poles, against the independent reference, to about 1e-14
// relative to the size of the function (the rounding errors of the
// recurrence grow about linearly with the degree: 7e-14 at B = 40).
TEST(CosineTable, ReproducesTheLegendreFunctionsAtArbitraryAngles) {
  std::mt19937_64 rng(20240611);
  std::uniform_real_distribution<double> uniform(0.0, M_PI);
  std::vector<double> angles = {0.0, 1e-3, M_PI / 2, M_PI - 1e-3, M_PI};
  for (int i = 0; i < 12; ++i) angles.push_back(uniform(rng));
  for (int B : bandwidths()) {
    double worst = 0.0;
    for (int m = 0; m < B; ++m) {
      const bool odd = m % 2 == 1;
      const std::vector<double> table = build(B, m);
      const std::vector<Real> sup = sup_norms(m, B - 1);
      for (double theta : angles) {
        const auto ref = sphaera::reference::legendre_column(m, B - 1, theta, odd);
        for (int l = m; l < B; ++l) {
          const Real got = series(table, B, m, l, theta);
          worst = std::max(worst, double(std::fabs(got - ref[l - m]) / sup[l - m]));
        }
      }
    }
    EXPECT_LT(worst, std::max(1e-14, 2e-15 * B)) << "B=" << B;
  }
}

// The dropped outputs are the coefficients that vanish: a full-length series
// with the parity-matching entries only is already exact, and for odd m the
// row of degree m ends at index m - 1.
TEST(CosineTable, OddOrderFirstRowEndsAtMMinusOne) {
  for (int B : {4, 9, 16}) {
    for (int m = 1; m < B; m += 2) {
      EXPECT_EQ(cosine_table_offset(m, m + 1), (m - 1) / 2 + 1);
      const std::vector<double> table = build(B, m);
      for (double theta : {0.0, 0.3, 1.7}) {
        const Real ref = sphaera::reference::legendre_column(m, m, theta, true)[0];
        EXPECT_NEAR(double(series(table, B, m, m, theta)), double(ref), 1e-14 * std::max(1.0L, std::fabs(ref)));
      }
    }
  }
}

TEST(CosineTable, LastOrderHoldsOneRow) {
  const std::vector<double> table = build(4, 3);
  EXPECT_EQ(written(table), 2u);  // T(3,0), T(3,2)
  for (int B : {1, 2, 5, 12}) EXPECT_EQ(written(build(B, B - 1)), std::size_t(row_length(B - 1, B - 1)));
}

}  // namespace
