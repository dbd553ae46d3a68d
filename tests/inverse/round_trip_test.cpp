// The two modules undo each other, called as a host calls them: under the
// sanitizers this also runs every buffer of both at odd and even bandwidths.

#include "tests/support/module_loader.h"
#include "tests/support/release_planner_memory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace {

// Random complex coefficients go through ylminverse, its output array goes straight into
// ylmforward, and the result is compared with the input position by position. Both modules stay
// loaded across the bandwidths. The fixed seed makes a failing run repeatable with the same
// standard library.
TEST(RoundTrip, ForwardOfInverseReturnsTheCoefficients) {
  const sphaera::testing::Module inverse("ylminverse");
  const sphaera::testing::Module forward("ylmforward");
  std::mt19937 generator(31);
  std::normal_distribution<double> value;
  for (int B : {1, 2, 3, 7, 16, 31}) {
    std::vector<double> re(static_cast<std::size_t>(B * B)), im(re.size());
    for (double& v : re) v = value(generator);
    for (double& v : im) v = value(generator);
    const substitute::Array coeffs = substitute::make_double(B, B, re, im);

    const substitute::CallOutcome samples = inverse.call({coeffs.get()});
    ASSERT_FALSE(samples.raised) << samples.error;
    const substitute::CallOutcome back = forward.call({samples.outputs[0].get()});
    ASSERT_FALSE(back.raised) << back.error;

    const std::vector<double> back_re = substitute::real_part(back.outputs[0].get());
    const std::vector<double> back_im = substitute::imag_part(back.outputs[0].get());
    // The sizes are asserted first because the loop below indexes both parts by the size of re; a
    // result without an imaginary part would otherwise be read past its end.
    ASSERT_EQ(back_re.size(), re.size());
    ASSERT_EQ(back_im.size(), im.size());
    double largest = 0.0;
    // The tolerance follows the largest component, not the entry compared: a coefficient near zero
    // still carries rounding from the large ones. A largest value of 3 allows 3e-13.
    for (std::size_t k = 0; k < re.size(); ++k) largest = std::max({largest, std::abs(re[k]), std::abs(im[k])});
    for (std::size_t k = 0; k < re.size(); ++k) {
      EXPECT_NEAR(back_re[k], re[k], 1e-13 * largest) << "B=" << B << " k=" << k;
      EXPECT_NEAR(back_im[k], im[k], 1e-13 * largest) << "B=" << B << " k=" << k;
    }
  }
}

}  // namespace
