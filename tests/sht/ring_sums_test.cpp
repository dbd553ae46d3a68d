// The Legendre sums on rings a caller chooses, against direct long-double
// sums: rings in both hemispheres, at the poles, the equator and next to
// the poles, more rings than one part holds, every instruction set this CPU
// runs (a set it lacks is reported as skipped), and a large degree count.

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "sht/kernels.h"
#include "sht/ring_sums.h"
#include "tests/support/reference_harmonics.h"

namespace {

using sphaera::reference::Real;
using sphaera::sht::RingSums;
namespace detail = sphaera::sht::detail;

struct Case {
  std::size_t rings;
  int L;
  std::vector<int> orders;
  // Error allowed, relative to the sum over the rings of |v_q| times the
  // largest |Pn_l^m| there: the kernels' rounding, which grows with the
  // degree.  The rings come in no order: were a kernel's vector to mix a
  // ring next to a pole with one next to the equator, the former would
  // lose about 1e-8 at degree 16384.
  double tolerance;
};

void check(const Case& c) {
  const Real pi = sphaera::reference::pi;
  std::mt19937_64 gen(c.rings * 7 + static_cast<std::size_t>(c.L));
  std::uniform_real_distribution<double> unit(0.0, 1.0), value(-1.0, 1.0);
  std::vector<Real> theta(c.rings), cosine(c.rings), sine(c.rings);
  const Real chosen[] = {0.0L, pi, pi / 2, 1e-3L, pi - 2e-3L, 0.3L};
  for (std::size_t r = 0; r < c.rings; ++r) {
    theta[r] = r < 6 ? chosen[r] : pi * Real(unit(gen));
    cosine[r] = std::cos(theta[r]);
    sine[r] = r == 1 ? 0.0L : std::sin(theta[r]);  // the south pole exactly
  }
  std::vector<double> values(4 * c.rings);
  for (double& v : values) v = value(gen);

  const RingSums sums(cosine.data(), sine.data(), c.rings, c.L);
  ASSERT_EQ(sums.parts(), (c.rings + RingSums::part_rings - 1) / RingSums::part_rings);
  RingSums::Work work;
  ASSERT_TRUE(sums.prepare(work));
  std::vector<double> got;
  for (const int m : c.orders)
    for (std::size_t part = 0; part < sums.parts(); ++part) {
      const std::size_t first = part * RingSums::part_rings;
      const std::size_t count = std::min(RingSums::part_rings, c.rings - first);
      got.assign(4 * static_cast<std::size_t>(c.L - m), NAN);
      sums.order(m, part, values.data() + 4 * first, got.data(), work);
      std::vector<Real> expected(4 * static_cast<std::size_t>(c.L - m), 0.0L);
      Real scale = 0.0L;
      for (std::size_t k = first; k < first + count; ++k) {
        const std::vector<Real> p = sphaera::reference::legendre_column_by_logarithms(m, c.L - 1, theta[k]);
        Real largest = 0.0L;
        for (int l = m; l < c.L; ++l) {
          largest = std::max(largest, std::fabs(p[static_cast<std::size_t>(l - m)]));
          for (int q = 0; q < (m > 0 ? 4 : 2); ++q)
            expected[4 * static_cast<std::size_t>(l - m) + static_cast<std::size_t>(q)] +=
                p[static_cast<std::size_t>(l - m)] * values[4 * k + static_cast<std::size_t>(q)];
        }
        for (int q = 0; q < 4; ++q) scale += largest * std::fabs(values[4 * k + static_cast<std::size_t>(q)]);
      }
      const double tolerance = c.tolerance * static_cast<double>(scale);
      for (std::size_t i = 0; i < expected.size(); ++i)
        ASSERT_NEAR(got[i], static_cast<double>(expected[i]), tolerance)
            << "rings " << c.rings << " L " << c.L << " m " << m << " part " << part << " degree " << m + static_cast<int>(i / 4)
            << " part " << i % 4;
    }
}

class RingSumSets : public ::testing::TestWithParam<detail::KernelChoice> {
 protected:
  void SetUp() override {
    if (!detail::cpu_runs(GetParam())) GTEST_SKIP() << "this CPU does not run these kernels";
    ASSERT_TRUE(detail::choose_kernels(GetParam()));
  }
  void TearDown() override { detail::choose_kernels(detail::KernelChoice::best); }
};

TEST_P(RingSumSets, MatchDirectSumsInLongDouble) {
  for (const Case& c : {Case{1030, 96, {0, 1, 7, 60, 95}, 4e-15}, Case{21, 16384, {0, 3, 40}, 2e-12}}) check(c);
}

INSTANTIATE_TEST_SUITE_P(EveryInstructionSet, RingSumSets,
                         ::testing::Values(detail::KernelChoice::baseline, detail::KernelChoice::avx2,
                                           detail::KernelChoice::avx512));

}  // namespace
