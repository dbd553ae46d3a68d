// The Legendre kernels of every instruction set this CPU runs (a set it
// lacks is reported as skipped): their values against a long-double
// reference at B = 2048, whole transforms against the SSE2 baseline to
// rounding, and a batch against its separate calls to the bit.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "sht/kernels.h"
#include "sht/tables.h"
#include "tests/sht/engine_support.h"
#include "tests/support/reference_harmonics.h"

namespace {

using namespace sphaera::sht::detail;
using namespace sphaera::testing;
using sphaera::reference::Real;

struct SetCase {
  KernelChoice choice;
  const char* name;
};

class KernelSets : public ::testing::TestWithParam<SetCase> {
 protected:
  void SetUp() override {
    if (!cpu_runs(GetParam().choice)) GTEST_SKIP() << "this CPU does not run the " << GetParam().name << " kernels";
    ASSERT_TRUE(choose_kernels(GetParam().choice));
    ASSERT_STREQ(kernel_set().name, GetParam().name);
  }
  void TearDown() override { choose_kernels(KernelChoice::best); }
};

// One order's job on the tables of B, with its own memory.
struct Order {
  Order(const Tables& t, int u, int maps = 1)
      : start(std::size_t(t.blocks) * block_pairs),
        scale(start.size()),
        recurrence(recurrence_doubles(t.B)),
        scratch(order_scratch_doubles(t.B, maps)),
        sums(order_sums_doubles(t.B, maps)) {
    order_start(t, u, start.data(), scale.data());
    order_recurrence(t.B, u, recurrence.data());
    job = pair_fields(t, u);
    job.start = start.data();
    job.scale = scale.data();
    job.recurrence = recurrence.data();
    job.maps = maps;
    job.map_stride = std::size_t(t.blocks) * block_doubles;
    job.scratch = scratch.data();
  }
  std::vector<double> start;
  std::vector<int> scale;
  std::vector<double> recurrence, scratch, sums;
  OrderJob job;
};

inline std::size_t at_pair(int i) { return std::size_t(i / block_pairs) * block_doubles + std::size_t(i % block_pairs); }

// Every degree at single ring pairs: the analysis of a unit value at one
// pair gives Pn_l^u there, l = u .. B-1; the synthesis of random
// coefficients gives their sum over the degrees at every pair.  Pairs near
// the pole, in the middle and next to the equator (where the even degrees
// come from their own recurrence), orders from 0 to B-1.  Measured: up to
// 5e-13 of the largest value next to the equator, where the recurrence in
// cos^2 theta is least well conditioned, 1e-13 next to the pole (where a
// three-term recurrence in cos theta with its node as two doubles loses
// 1e-11).
TEST_P(KernelSets, LegendreValuesAtBandwidth2048AgainstLongDouble) {
  const int B = 2048;
  const Tables t = make_tables(B);
  const std::vector<int> pairs = {2, 300, B / 2, B - 200, B - 1};
  std::mt19937_64 g(5);
  std::uniform_real_distribution<double> uniform(-1.0, 1.0);
  double worst_analysis = 0.0, worst_synthesis = 0.0;
  for (int u : {0, 1, 600, 1400, 2047}) {
    Order o(t, u);
    const std::size_t degrees = std::size_t(B - u);
    std::vector<double> coef(o.sums.size(), 0.0);
    for (std::size_t i = 0; i < degrees; ++i) coef[2 * i] = uniform(g);
    std::vector<double> run(std::size_t(t.blocks) * block_doubles, 0.0);
    kernel_set().synthesis(o.job, coef.data(), run.data(), run.data());
    for (int i : pairs) {
      const std::vector<Real> p = sphaera::reference::legendre_column_by_logarithms(u, B - 1, sphaera::reference::colatitude(i, B));
      Real largest = 0.0L, north = 0.0L, south = 0.0L, magnitude = 0.0L;
      for (std::size_t k = 0; k < degrees; ++k) {
        largest = std::max(largest, std::abs(p[k]));
        north += Real(coef[2 * k]) * p[k];
        south += (k % 2 ? -1.0L : 1.0L) * Real(coef[2 * k]) * p[k];
        magnitude += std::abs(Real(coef[2 * k]) * p[k]);
      }
      // Analysis of the unit value at pair i (both parities, real part).
      std::vector<double> data(run.size(), 0.0);
      data[at_pair(i)] = 1.0;
      data[at_pair(i) + 2 * block_pairs] = 1.0;
      std::vector<double> acc(o.sums.size(), 0.0);
      kernel_set().analysis(o.job, data.data(), data.data(), acc.data());
      if (largest < 1e-300L) {  // the order is below every double there
        for (std::size_t k = 0; k < degrees; ++k) ASSERT_LE(std::abs(acc[2 * k]), 1e-300) << u << " " << i;
        continue;
      }
      double e = 0.0;
      for (std::size_t k = 0; k < degrees; ++k) {
        ASSERT_TRUE(std::isfinite(acc[2 * k]));
        e = std::max(e, static_cast<double>(std::abs(Real(acc[2 * k]) - p[k]) / largest));
        ASSERT_EQ(acc[2 * k + 1], 0.0);
      }
      EXPECT_LE(e, 1e-12) << "analysis u=" << u << " pair " << i;
      worst_analysis = std::max(worst_analysis, e);
      const double n = static_cast<double>(std::abs(Real(run[at_pair(i)]) - north) / magnitude);
      const double s = static_cast<double>(std::abs(Real(run[at_pair(i) + 2 * block_pairs]) - south) / magnitude);
      EXPECT_LE(std::max(n, s), 1e-12) << "synthesis u=" << u << " pair " << i;
      worst_synthesis = std::max(worst_synthesis, std::max(n, s));
    }
  }
  RecordProperty("worst_analysis", std::to_string(worst_analysis));
  RecordProperty("worst_synthesis", std::to_string(worst_synthesis));
}

// Whole transforms against the SSE2 baseline: fused and separate roundings
// differ by an ulp a step, which the recurrence near the poles amplifies
// about (degree)^2 / 2 times, as it does its own rounding.  And the batch
// paths of each set give the bits of its separate calls.
TEST_P(KernelSets, TransformsAgreeWithTheBaselineAndBatchesWithTheirCalls) {
  for (int B : {8, 64, 203}) {
    const Split c = random_split(std::size_t(B) * B, 21);
    const Split f = random_split(4 * std::size_t(B) * B, 22);
    const Split map = synthesise(B, c), coef = analyse(B, f), real_coef = analyse(B, f, true);
    const Split real_map = synthesise(B, conjugate_symmetric(B, 23), true);
    choose_kernels(KernelChoice::baseline);
    const Split base_map = synthesise(B, c), base_coef = analyse(B, f), base_real = analyse(B, f, true);
    const Split base_real_map = synthesise(B, conjugate_symmetric(B, 23), true);
    ASSERT_TRUE(choose_kernels(GetParam().choice));
    const double bound = 1.1e-16 * B * B / 2;
    EXPECT_LE(max_difference(map, base_map), bound * max_abs(base_map)) << B;
    EXPECT_LE(max_difference(coef, base_coef), bound * max_abs(base_coef)) << B;
    EXPECT_LE(max_difference(real_coef, base_real), bound * max_abs(base_real)) << B;
    EXPECT_LE(max_difference(real_map, base_real_map), bound * max_abs(base_real_map)) << B;

    // Two maps in one call.
    Split c2 = c, f2 = f;
    const Split c_other = random_split(c.size(), 24), f_other = random_split(f.size(), 25);
    c2.re.insert(c2.re.end(), c_other.re.begin(), c_other.re.end());
    c2.im.insert(c2.im.end(), c_other.im.begin(), c_other.im.end());
    f2.re.insert(f2.re.end(), f_other.re.begin(), f_other.re.end());
    f2.im.insert(f2.im.end(), f_other.im.begin(), f_other.im.end());
    const Split maps = synthesise(B, c2, false, 2), coefs = analyse(B, f2, false, 2);
    const Split map_other = synthesise(B, c_other), coef_other = analyse(B, f_other);
    EXPECT_TRUE(std::equal(map.re.begin(), map.re.end(), maps.re.begin())) << B;
    EXPECT_TRUE(std::equal(map_other.im.begin(), map_other.im.end(), maps.im.begin() + map.im.size())) << B;
    EXPECT_TRUE(std::equal(coef.re.begin(), coef.re.end(), coefs.re.begin())) << B;
    EXPECT_TRUE(std::equal(coef_other.im.begin(), coef_other.im.end(), coefs.im.begin() + coef.im.size())) << B;
  }
}

INSTANTIATE_TEST_SUITE_P(EverySet, KernelSets,
                         ::testing::Values(SetCase{KernelChoice::baseline, "baseline"},
                                           SetCase{KernelChoice::avx2, "avx2"},
                                           SetCase{KernelChoice::avx512, "avx512"}),
                         [](const ::testing::TestParamInfo<SetCase>& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// Leaving out the ring pairs where an order is negligible moves no sample
// by more than 1e-14 of the largest coefficient and no coefficient by more
// than 1e-14 of the largest sample (tables.cpp derives the bound).  Against
// the same transforms with the skipping off: first one order at a time,
// where only the skipped rings can differ and each order may take 1/B of
// that; then whole transforms up to B = 2048 (complex maps up to 1024, a
// real one at 2048, on 4 threads), where the rings' FFTs also round their
// changed bins differently (up to 32 roundings of the largest sample).
TEST(PairSkipping, TheSkippedPartIsBelowTheBound) {
  const double rounding = 32 * 2.2e-16;
  for (int B : {256, 1024}) {
    for (int u : {B / 4, B / 2, B - 1}) {
      Split c{std::vector<double>(std::size_t(B) * B, 0.0), std::vector<double>(std::size_t(B) * B, 0.0)};
      const Split r = random_split(2 * std::size_t(B), 33);
      for (int l = u; l < B; ++l) {
        c.re[host_index(l, u, B)] = r.re[std::size_t(l)];
        c.im[host_index(l, u, B)] = r.im[std::size_t(l)];
        c.re[host_index(l, -u, B)] = r.re[std::size_t(B + l)];
        c.im[host_index(l, -u, B)] = r.im[std::size_t(B + l)];
      }
      const Split map = synthesise(B, c);
      set_pair_skipping(false);
      const Split full_map = synthesise(B, c);
      set_pair_skipping(true);
      EXPECT_LE(max_difference(map, full_map), 1e-14 * max_abs(c) / B) << B << " " << u;
      EXPECT_GT(max_difference(map, full_map), 0.0) << "nothing skipped at B = " << B << ", u = " << u;
    }
  }
  struct Case {
    int B;
    bool real;
  };
  for (const Case& k : {Case{64, false}, Case{256, false}, Case{1024, false}, Case{2048, true}}) {
    const int B = k.B;
    const Split c = k.real ? conjugate_symmetric(B, 31) : random_split(std::size_t(B) * B, 31);
    const Split f = random_split(4 * std::size_t(B) * B, 32);
    const Split map = synthesise(B, c, k.real, 1, threads(4)), coef = analyse(B, f, k.real, 1, threads(4));
    set_pair_skipping(false);
    const Split full_map = synthesise(B, c, k.real, 1, threads(4)), full_coef = analyse(B, f, k.real, 1, threads(4));
    set_pair_skipping(true);
    EXPECT_LE(max_difference(map, full_map), 1e-14 * max_abs(c) + rounding * max_abs(full_map)) << B;
    EXPECT_LE(max_difference(coef, full_coef), 1e-14 * max_abs(f) + rounding * max_abs(full_coef)) << B;
  }
}

}  // namespace
