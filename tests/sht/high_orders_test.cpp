// Orders up to B = 4096, where Pn_m^m = c sin^m underflows every double near
// the poles: the Legendre kernel's values stay finite and right, checked
// against the long-double reference seeded through logarithms (a few
// orders, one degree each, not a whole transform).

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "sht/kernels.h"
#include "sht/tables.h"
#include "tests/support/reference_harmonics.h"

namespace {

using namespace sphaera::sht::detail;
using sphaera::reference::Real;

TEST(HighOrders, LegendreValuesAtBandwidth4096AreFiniteAndRight) {
  const int B = 4096;
  const Tables t = make_tables(B);
  const std::size_t padded = std::size_t(t.blocks) * block_pairs;
  struct Case {
    int u, l;
  };
  for (const Case& k : {Case{1000, 4095}, Case{3000, 3900}, Case{4000, 4095}, Case{4095, 4095}}) {
    std::vector<double> start(padded), recurrence(recurrence_doubles(B));
    std::vector<double> coef(order_sums_doubles(B, 1), 0.0), scratch(order_scratch_doubles(B, 1));
    std::vector<int> scale(padded);
    order_start(t, k.u, start.data(), scale.data());
    order_recurrence(B, k.u, recurrence.data());
    // Unit coefficient at degree l: the synthesis writes Pn_l^u at every
    // northern (and southern) ring.
    coef[2 * std::size_t(k.l - k.u)] = 1.0;
    OrderJob job = pair_fields(t, k.u);
    job.start = start.data();
    job.scale = scale.data();
    job.recurrence = recurrence.data();
    job.scratch = scratch.data();
    std::vector<double> plus(std::size_t(t.blocks) * block_doubles);
    kernel_set().synthesis(job, coef.data(), plus.data(), plus.data());

    std::vector<Real> expected(B);
    Real largest = 0.0L;
    for (int i = 0; i < B; ++i) {
      expected[i] = sphaera::reference::legendre_by_logarithms(k.l, k.u, sphaera::reference::colatitude(i, B));
      largest = std::max(largest, std::abs(expected[i]));
    }
    ASSERT_GT(largest, 0.1L);
    double worst = 0.0;
    int nonzero = 0;
    for (int i = 0; i < B; ++i) {
      const std::size_t at = std::size_t(i / block_pairs) * block_doubles + std::size_t(i % block_pairs);
      const double north = plus[at];
      const double south = plus[at + 2 * block_pairs];
      ASSERT_TRUE(std::isfinite(north) && std::isfinite(south)) << "u=" << k.u << " ring " << i;
      worst = std::max(worst, static_cast<double>(std::abs(north - expected[i]) / largest));
      // Pn(-x) = (-1)^(l+u) Pn(x) for the southern ring.
      const double parity = (k.l - k.u) % 2 ? -1.0 : 1.0;
      worst = std::max(worst, static_cast<double>(std::abs(south - parity * expected[i]) / largest));
      nonzero += north != 0.0;
    }
    EXPECT_LE(worst, 1e-12) << "u=" << k.u << " l=" << k.l;
    EXPECT_GT(nonzero, 0);
  }
}

}  // namespace
