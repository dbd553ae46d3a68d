// The products with the quarter-turn matrices, for every instruction set
// this CPU has (a set it lacks is reported skipped): against direct sums
// over Wigner's exact values at low degree and over the tables of quarter()
// in long double at high degree, the real form against the complex one, and
// every set against the baseline to rounding.

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "tests/wigner/reference_wigner.h"
#include "wigner/half_pi.h"
#include "wigner/half_pi_apply.h"

namespace {

namespace w = sphaera::wigner;
using w::InstructionSet;

const char* name_of(InstructionSet s) {
  switch (s) {
    case InstructionSet::baseline: return "baseline";
    case InstructionSet::avx2: return "avx2";
    case InstructionSet::avx512: return "avx512";
  }
  return "?";
}

// Runs the test with one instruction set, and puts the best one back after.
class Products : public ::testing::TestWithParam<InstructionSet> {
 protected:
  void SetUp() override {
    saved_ = w::instruction_set();
    if (!w::use_instruction_set(GetParam())) GTEST_SKIP() << name_of(GetParam()) << " is not available here";
  }
  void TearDown() override { w::use_instruction_set(saved_); }
  InstructionSet saved_ = InstructionSet::baseline;
};

struct Vector {
  std::vector<double> re, im;
};

Vector random_vector(std::size_t l, unsigned seed) {
  std::mt19937 gen(seed);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  Vector v{std::vector<double>(2 * l + 1), std::vector<double>(2 * l + 1)};
  for (std::size_t i = 0; i <= 2 * l; ++i) {
    v.re[i] = u(gen);
    v.im[i] = u(gen);
  }
  return v;
}

// Made to keep a_-n = (-1)^n conj(a_n).
Vector symmetric(Vector v, std::size_t l) {
  v.im[l] = 0.0;
  for (std::size_t n = 1; n <= l; ++n) {
    const double s = (n & 1) ? -1.0 : 1.0;
    v.re[l - n] = s * v.re[l + n];
    v.im[l - n] = -s * v.im[l + n];
  }
  return v;
}

Vector product(std::size_t l, const Vector& a) {
  std::vector<double> scratch(w::apply_scratch_doubles(l));
  Vector b{std::vector<double>(2 * l + 1), std::vector<double>(2 * l + 1)};
  w::prepare_degree(l, scratch.data());
  w::apply_transposed(l, a.re.data(), a.im.data(), b.re.data(), b.im.data(), scratch.data());
  return b;
}

// b_k for k >= 0 through the real form's inputs.
Vector real_product(std::size_t l, const Vector& a) {
  std::vector<double> scratch(w::apply_scratch_doubles(l)), x(l + 1), y(l + 1);
  for (std::size_t n = 0; n <= l; ++n) {
    x[n] = n == 0 ? a.re[l] : 2.0 * a.re[l + n];
    y[n] = n == 0 ? 1e300 : 2.0 * a.im[l + n];  // y_0 is not read
  }
  Vector b{std::vector<double>(l + 1), std::vector<double>(l + 1)};
  w::prepare_degree(l, scratch.data());
  w::apply_transposed_real(l, x.data(), y.data(), b.re.data(), b.im.data(), scratch.data());
  return b;
}

// Delta^l_{n,k} for any signs from the quarter, by the documented rules.
double entry(const std::vector<double>& q, int l, int m, int n) {
  const int am = std::abs(m), an = std::abs(n);
  double v = q[static_cast<std::size_t>(am * (l + 1) + an)];
  if (m < 0 && (l + an) % 2) v = -v;
  if (n < 0 && (l + am) % 2) v = -v;
  return v;
}

// The largest |b - expected| over |a|'s largest entry.
template <class Delta>
double error_against(std::size_t l, const Vector& a, const Vector& b, Delta&& delta) {
  const int L = static_cast<int>(l);
  double worst = 0.0, size = 0.0;
  for (int n = -L; n <= L; ++n) size = std::fmax(size, std::hypot(a.re[n + L], a.im[n + L]));
  for (int k = -L; k <= L; ++k) {
    long double re = 0.0L, im = 0.0L;
    for (int n = -L; n <= L; ++n) {
      const long double d = delta(n, k);
      re += d * a.re[n + L];
      im += d * a.im[n + L];
    }
    worst = std::fmax(worst, std::hypot(static_cast<double>(b.re[k + L] - re), static_cast<double>(b.im[k + L] - im)));
  }
  return worst / size;
}

TEST_P(Products, MatchWignersExactValues) {
  for (std::size_t l : {0u, 1u, 2u, 3u, 4u, 7u, 16u, 17u, 29u, 30u}) {
    const Vector a = random_vector(l, 7 + static_cast<unsigned>(l));
    const Vector b = product(l, a);
    const int L = static_cast<int>(l);
    EXPECT_LT(error_against(l, a, b, [&](int n, int k) { return sphaera::reference::wigner_half_pi(L, n, k); }),
              2e-15 * std::sqrt(double(l + 1)))
        << "l " << l;
  }
}

TEST_P(Products, MatchTheTablesAtHighDegree) {
  for (std::size_t l : {63u, 64u, 200u, 517u, 1023u}) {
    std::vector<double> q(w::quarter_doubles(l)), scratch(w::ParityRows::scratch_doubles(l));
    w::quarter(l, q.data(), scratch.data());
    const Vector a = random_vector(l, 3 + static_cast<unsigned>(l));
    const Vector b = product(l, a);
    const int L = static_cast<int>(l);
    EXPECT_LT(error_against(l, a, b, [&](int n, int k) { return entry(q, L, n, k); }), 4e-15 * std::sqrt(double(l)))
        << "l " << l;
  }
}

// The real form computes what the complex one does on a symmetric vector,
// which the result keeps.
TEST_P(Products, RealFormIsTheComplexProductOfASymmetricVector) {
  for (std::size_t l : {0u, 1u, 2u, 5u, 6u, 31u, 32u, 33u, 250u, 901u}) {
    const Vector a = symmetric(random_vector(l, 11 + static_cast<unsigned>(l)), l);
    const Vector full = product(l, a), half = real_product(l, a);
    const double tolerance = 4e-15 * std::sqrt(double(l + 1));
    for (std::size_t k = 0; k <= l; ++k) {
      EXPECT_NEAR(half.re[k], full.re[l + k], tolerance) << "l " << l << " k " << k;
      EXPECT_NEAR(half.im[k], full.im[l + k], tolerance) << "l " << l << " k " << k;
      const double s = (k & 1) ? -1.0 : 1.0;
      EXPECT_NEAR(full.re[l - k], s * full.re[l + k], tolerance);
      EXPECT_NEAR(full.im[l - k], -s * full.im[l + k], tolerance);
    }
    EXPECT_EQ(half.im[0], 0.0);
  }
}

// Each set rounds its own way, never by more than rounding.
TEST_P(Products, AgreeWithTheBaselineToRounding) {
  for (std::size_t l : {1u, 9u, 40u, 333u, 2047u}) {
    const Vector a = random_vector(l, 5 + static_cast<unsigned>(l));
    const Vector s = symmetric(a, l);
    const Vector got = product(l, a), got_real = real_product(l, s);
    ASSERT_TRUE(w::use_instruction_set(InstructionSet::baseline));
    const Vector base = product(l, a), base_real = real_product(l, s);
    ASSERT_TRUE(w::use_instruction_set(GetParam()));
    const double tolerance = 2e-15 * std::sqrt(double(l + 1));
    for (std::size_t i = 0; i <= 2 * l; ++i) {
      EXPECT_NEAR(got.re[i], base.re[i], tolerance) << "l " << l << " at " << i;
      EXPECT_NEAR(got.im[i], base.im[i], tolerance) << "l " << l << " at " << i;
    }
    for (std::size_t k = 0; k <= l; ++k) {
      EXPECT_NEAR(got_real.re[k], base_real.re[k], tolerance) << "l " << l << " k " << k;
      EXPECT_NEAR(got_real.im[k], base_real.im[k], tolerance) << "l " << l << " k " << k;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(EverySet, Products,
                         ::testing::Values(InstructionSet::baseline, InstructionSet::avx2, InstructionSet::avx512),
                         [](const ::testing::TestParamInfo<InstructionSet>& info) { return name_of(info.param); });

}  // namespace
