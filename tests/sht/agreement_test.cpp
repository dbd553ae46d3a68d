// The fast transforms compute what ylmforward and ylminverse compute, within
// those modules' own rounding (README, "Accuracy"), called here as a host
// calls them.

#include <gtest/gtest.h>

#include <vector>

#include "tests/sht/engine_support.h"
#include "tests/support/module_loader.h"

namespace {

using namespace sphaera::testing;

::testing::Environment* const release = ::testing::AddGlobalTestEnvironment(new ReleaseEngineCache);

Split outputs_of(const substitute::CallOutcome& out) {
  EXPECT_FALSE(out.raised) << out.error;
  return {substitute::real_part(out.outputs[0].get()), substitute::imag_part(out.outputs[0].get())};
}

TEST(FastTransformsAgreement, WithYlmforwardAndYlminverse) {
  const Module forward("ylmforward");
  const Module inverse("ylminverse");
  for (int B : {1, 4, 16}) {
    const int side = 2 * B;
    const Split f = random_split(std::size_t(side) * side, 60 + B);
    const substitute::Array map = substitute::make_double(side, side, f.re, f.im);
    const Split coefficients = outputs_of(forward.call({map.get()}));
    const Split ours = analyse(B, f);
    ASSERT_EQ(coefficients.re.size(), ours.re.size());
    EXPECT_LE(max_difference(ours, coefficients), 1e-13 * max_abs(coefficients)) << "analysis, B=" << B;

    const Split c = random_split(std::size_t(B) * B, 70 + B);
    const substitute::Array coef = substitute::make_double(B, B, c.re, c.im);
    const Split samples = outputs_of(inverse.call({coef.get()}));
    const Split mine = synthesise(B, c);
    ASSERT_EQ(samples.re.size(), mine.re.size());
    EXPECT_LE(max_difference(mine, samples), 1e-13 * max_abs(samples)) << "synthesis, B=" << B;
    // The real synthesis is the real part of ylminverse's, for any C.
    const Split real_part = synthesise(B, c, true);
    Split samples_re{samples.re, {}};
    EXPECT_LE(max_difference(real_part, samples_re), 1e-13 * max_abs(samples)) << "real synthesis, B=" << B;
  }
}

}  // namespace
