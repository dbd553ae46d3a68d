// The forward projection of one order (one part of one frequency row onto
// the order's cosine-series table), against direct quadrature sums with the
// independent reference.

#include <gtest/gtest.h>

#include <fftw3.h>

#include <cmath>
#include <random>
#include <vector>

#include "core/cosine_table.h"
#include "core/legendre.h"
#include "core/quadrature.h"
#include "forward/project_order.h"
#include "tests/forward/grid_samples.h"

namespace {

using namespace sphaera;
using reference::Real;

constexpr double sentinel = -9.87654321e299;

// What the driver provides one projection: weights, the order's table, the
// scratch and the cosine plan made on it.
class Projection {
 public:
  explicit Projection(int B)
      : B_(B), weights_(4 * B), scratch_(4 * B), table_(2 * B * B + 8), table_scratch_(9 * B) {
    quadrature_weights(B, weights_.data());
    plan_ = fftw_plan_r2r_1d(2 * B, scratch_.data(), scratch_.data() + 2 * B, FFTW_REDFT10, FFTW_ESTIMATE);
  }
  ~Projection() { fftw_destroy_plan(plan_); }
  Projection(const Projection&) = delete;
  Projection& operator=(const Projection&) = delete;

  // The B - m results, followed by two untouched sentinels.
  std::vector<double> project(int m, const std::vector<double>& values) {
    cosine_table(B_, m, table_.data(), table_scratch_.data());
    std::vector<double> result(B_ - m + 2, sentinel);
    project_order_cosine(values.data(), B_, m, result.data(), scratch_.data(), table_.data(),
                         weights_.data(), plan_);
    EXPECT_EQ(result[B_ - m], sentinel);
    EXPECT_EQ(result[B_ - m + 1], sentinel);
    result.resize(B_ - m);
    return result;
  }

  const std::vector<double>& weights() const { return weights_; }

 private:
  int B_;
  std::vector<double> weights_, scratch_, table_, table_scratch_;
  fftw_plan plan_ = nullptr;
};

TEST(ProjectOrder, BandwidthOneOfOnes) {
  Projection p(1);
  const std::vector<double> r = p.project(0, {1.0, 1.0});
  ASSERT_EQ(r.size(), 1u);
  // 2 * 0.707106781186547 and sqrt(2) to rounding: the literal 1/sqrt(2) of
  // the two cosine transforms leaves a relative 2e-15.
  EXPECT_NEAR(r[0], 2 * 0.707106781186547, 3e-15);
  EXPECT_NEAR(r[0], std::sqrt(2.0), 4e-15);
}

TEST(ProjectOrder, LastOrderHasOneResult) {
  for (int B : {2, 3, 7}) {
    Projection p(B);
    std::vector<double> values(2 * B);
    for (int t = 0; t < 2 * B; ++t) values[t] = double(reference::legendre(B - 1, B - 1, reference::colatitude(t, B)));
    const std::vector<double> r = p.project(B - 1, values);
    ASSERT_EQ(r.size(), 1u);
    EXPECT_NEAR(r[0], 1.0, 1e-14);
  }
}

TEST(ProjectOrder, ZeroValuesGiveZero) {
  Projection p(6);
  for (int m = 0; m < 6; ++m)
    for (double r : p.project(m, std::vector<double>(12, 0.0))) EXPECT_EQ(r, 0.0);
}

// Values Pn_l'^m(cos theta_t) give 1 at l' and 0 elsewhere, even and odd m,
// to about 1e-14 (the rounding grows slowly with B: 2e-14 at B = 25).
TEST(ProjectOrder, LegendreValuesGiveTheirDegree) {
  for (int B : {2, 3, 5, 8, 16, 25}) {
    Projection p(B);
    double worst = 0.0;
    for (int m = 0; m < B; ++m)
      for (int lp = m; lp < B; ++lp) {
        std::vector<double> values(2 * B);
        for (int t = 0; t < 2 * B; ++t) values[t] = double(reference::legendre(lp, m, reference::colatitude(t, B)));
        const std::vector<double> r = p.project(m, values);
        for (int l = m; l < B; ++l) worst = std::max(worst, std::fabs(r[l - m] - (l == lp ? 1.0 : 0.0)));
      }
    EXPECT_LT(worst, std::max(1e-14, 1e-15 * B)) << "B=" << B;
  }
}

// Any values: the quadrature sums r_l as written, with the reference Pn_l^m.
TEST(ProjectOrder, AgreesWithTheQuadratureSumsAsWritten) {
  std::mt19937_64 rng(7);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  for (int B : {1, 4, 9, 20, 33}) {
    Projection p(B);
    double worst = 0.0;
    for (int m = 0; m < B; ++m) {
      std::vector<double> values(2 * B);
      for (double& v : values) v = u(rng);
      const std::vector<double> r = p.project(m, values);
      for (int l = m; l < B; ++l) {
        Real sum = 0.0L, size = 0.0L;
        for (int t = 0; t < 2 * B; ++t) {
          const Real term = Real(p.weights()[t]) * Real(values[t]) * reference::legendre(l, m, reference::colatitude(t, B));
          sum += term;
          size += std::fabs(term);
        }
        worst = std::max(worst, double(std::fabs(Real(r[l - m]) - sum) / std::max(size, 1.0L)));
      }
    }
    EXPECT_LT(worst, std::max(1e-14, 1e-15 * B)) << "B=" << B;
  }
}

}  // namespace
