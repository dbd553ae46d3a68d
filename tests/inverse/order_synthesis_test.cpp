// One order's synthesis at the sample colatitudes, against the sum over
// degrees written out with long double Legendre functions.

#include "core/cosine_table.h"
#include "inverse/order_synthesis.h"
#include "inverse/transposed_cosine_table.h"
#include "tests/support/reference_harmonics.h"

#include <gtest/gtest.h>

#include <fftw3.h>

#include <cmath>
#include <random>
#include <vector>

namespace sphaera {
namespace {

// The buffers and plan one synthesis of bandwidth B needs, with the
// transposed table of order m built as the driver builds it.
struct Synthesis {
  int B;
  int m;
  std::vector<double> transposed;
  std::vector<double> sines;
  std::vector<double> scratch;
  std::vector<double> result;
  fftw_plan plan = nullptr;

  Synthesis(int bandwidth, int order)
      : B(bandwidth),
        m(order),
        sines(2 * static_cast<std::size_t>(bandwidth)),
        scratch(9 * static_cast<std::size_t>(bandwidth)),
        result(2 * static_cast<std::size_t>(bandwidth) + 1, 12345.0) {
    std::vector<double> table(static_cast<std::size_t>(cosine_table_size(m, B)));
    transposed.resize(table.size());
    cosine_table(B, m, table.data(), scratch.data());
    transpose_cosine_table(B, m, table.data(), transposed.data());
    for (int j = 0; j < 2 * B; ++j)
      sines[j] = static_cast<double>(std::sin(reference::colatitude(j, B)));
    plan = fftw_plan_r2r_1d(2 * B, scratch.data(), result.data(), FFTW_REDFT01, FFTW_ESTIMATE);
  }
  ~Synthesis() { fftw_destroy_plan(plan); }
  Synthesis(const Synthesis&) = delete;
  Synthesis& operator=(const Synthesis&) = delete;

  std::vector<double> run(const std::vector<double>& coefficients) {
    // Scratch is garbage on entry in the driver too.
    std::fill(scratch.begin(), scratch.end(), 777.0);
    synthesize_order_cosine(coefficients.data(), B, m, result.data(), transposed.data(),
                            sines.data(), scratch.data(), plan);
    EXPECT_EQ(result.back(), 12345.0) << "wrote past the 2B results";
    return std::vector<double>(result.begin(), result.end() - 1);
  }
};

// v_j = sum over l of run[l - m] * Pn_l^m(cos theta_j), in long double.
std::vector<reference::Real> direct_sum(const std::vector<double>& run, int B, int m) {
  std::vector<reference::Real> v(2 * static_cast<std::size_t>(B), 0.0L);
  for (int j = 0; j < 2 * B; ++j) {
    const std::vector<reference::Real> p = reference::legendre_column(m, B - 1, reference::colatitude(j, B));
    for (int l = m; l < B; ++l) v[j] += run[l - m] * p[l - m];
  }
  return v;
}

// The tables are built on nodes whose pi is shortened in the last digits,
// which costs each degree a relative error of about eps * degree * colatitude.
double tolerance(int B, double scale) { return (8.0 + 2.0 * B * B) * 2.22e-16 * scale; }

TEST(SynthesizeOrderCosine, MatchesTheDirectSumForEveryOrder) {
  std::mt19937 generator(20240605);
  std::uniform_real_distribution<double> value(-1.0, 1.0);
  for (int B : {1, 2, 3, 4, 5, 8, 13, 32, 47}) {
    for (int m = 0; m < B; ++m) {
      Synthesis s(B, m);
      std::vector<double> run(static_cast<std::size_t>(B - m));
      double scale = 0.0;
      for (double& c : run) {
        c = value(generator);
        scale += std::abs(c);
      }
      const std::vector<double> got = s.run(run);
      const std::vector<reference::Real> want = direct_sum(run, B, m);
      for (int j = 0; j < 2 * B; ++j)
        ASSERT_NEAR(got[j], static_cast<double>(want[j]), tolerance(B, scale))
            << "B=" << B << " m=" << m << " j=" << j;
    }
  }
}

TEST(SynthesizeOrderCosine, SingleDegreeGivesItsLegendreFunction) {
  // Even and odd orders, the odd case including the factor sin theta, and the
  // top order, whose cosine loop stops one index early when it is odd.
  struct Case {
    int B, m, l;
  };
  for (const Case& c : std::vector<Case>{{6, 0, 0}, {6, 1, 1}, {6, 2, 2}, {6, 3, 3}, {7, 3, 6},
                                         {6, 5, 5}, {7, 6, 6}, {12, 4, 9}, {12, 11, 11}}) {
    Synthesis s(c.B, c.m);
    std::vector<double> run(static_cast<std::size_t>(c.B - c.m), 0.0);
    run[c.l - c.m] = 1.0;
    const std::vector<double> got = s.run(run);
    for (int j = 0; j < 2 * c.B; ++j) {
      const auto p = reference::legendre_column(c.m, c.l, reference::colatitude(j, c.B)).back();
      EXPECT_NEAR(got[j], static_cast<double>(p), tolerance(c.B, 1.0))
          << "B=" << c.B << " m=" << c.m << " l=" << c.l << " j=" << j;
    }
  }
}

TEST(SynthesizeOrderCosine, SmallestCaseAndZeroRun) {
  Synthesis one(1, 0);
  const std::vector<double> got = one.run({3.0});
  for (double v : got) EXPECT_NEAR(v, 3.0 / std::sqrt(2.0), tolerance(1, 3.0));

  Synthesis zero(9, 4);
  for (double v : zero.run(std::vector<double>(5, 0.0))) EXPECT_EQ(v, 0.0);
}

}  // namespace
}  // namespace sphaera
