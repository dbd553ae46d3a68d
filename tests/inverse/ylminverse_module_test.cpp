// ylminverse called as a host calls it, through the substitute host: its
// messages, its result for single coefficients, and its handling of memory.

#include "tests/support/reference_harmonics.h"
#include "tests/support/module_loader.h"
#include "tests/support/release_planner_memory.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <random>
#include <string>
#include <vector>

namespace sphaera {
namespace {

using substitute::Array;

// Calls ylminverse through the substitute host and checks what each call leaves behind: the raised
// flag, the error text, the printed text and the output slots. The tests go from wrong argument
// counts and rejected arrays, through unit coefficients compared with reference harmonics, to a
// call that runs out of memory. They share one loaded module, so state left by one call can show
// up in a later one. The usage text is compared whole, newline included, so extra output fails a
// test.
const std::string usage = "Usage: sph_data = ylminverse(sph_harm_coeff)\n";

// The local static loads the module on first use and keeps it loaded, so the tests after that
// reuse the same instance instead of loading it again.
const testing::Module& module() {
  static const testing::Module m("ylminverse");
  return m;
}

TEST(YlminverseModule, WrongArgumentCountPrintsOnlyTheUsageLine) {
  const Array a = substitute::make_double(2, 2);
  const Array b = substitute::make_double(2, 2);
  // No argument and two arguments lie on either side of the single one accepted. Both must return
  // normally with one output slot left null, not raise an error.
  for (const auto& inputs : std::vector<std::vector<const mxArray*>>{{}, {a.get(), b.get()}}) {
    const substitute::CallOutcome out = module().call(inputs);
    EXPECT_FALSE(out.raised) << out.error;
    EXPECT_EQ(out.printed, usage);
    ASSERT_EQ(out.outputs.size(), 1u);
    EXPECT_EQ(out.outputs[0], nullptr);
  }
}

// Several arrays break more than one rule, which fixes the order of the checks. The 3x4 int32 must
// report its shape before its type, the 0x0 int32 its type before being empty, and the 0x0 sparse
// being empty before being sparse. Reordering the module's checks changes these messages. The
// usage line is printed along with each error.
TEST(YlminverseModule, ArgumentErrorsInTheirOrder) {
  struct Case {
    const char* what;
    Array argument;
    std::string error;
  };
  std::vector<Case> cases;
  cases.push_back({"3x4 double", substitute::make_double(3, 4), "Error: coeffs must be a square matrix."});
  cases.push_back({"3x4 int32", substitute::make_numeric(mxINT32_CLASS, {3, 4}, false),
                   "Error: coeffs must be a square matrix."});
  cases.push_back({"4x4 int32", substitute::make_numeric(mxINT32_CLASS, {4, 4}, false),
                   "Error: input coeffs must be recorded as double (real or complex)."});
  cases.push_back({"4x4 char", substitute::make_numeric(mxCHAR_CLASS, {4, 4}, false),
                   "Error: input coeffs must be recorded as double (real or complex)."});
  cases.push_back({"4x4 single", substitute::make_numeric(mxSINGLE_CLASS, {4, 4}, true),
                   "Error: input coeffs must be recorded as double (real or complex)."});
  cases.push_back({"0x0 int32", substitute::make_numeric(mxINT32_CLASS, {0, 0}, false),
                   "Error: input coeffs must be recorded as double (real or complex)."});
  cases.push_back({"0x0 double", substitute::make_empty(), "Error: coeffs must not be empty."});
  cases.push_back({"0x0 sparse", substitute::make_sparse(0, 0, 0, false), "Error: coeffs must not be empty."});
  cases.push_back({"4x4 sparse", substitute::make_sparse(4, 4, 2, true),
                   "Error: coeffs must be a full matrix, not sparse."});
  // mxGetN multiplies together the dimensions after the first, so 2x1x2 reads as 2 by 2 and passes
  // for square. Only a check of the number of dimensions can reject it.
  cases.push_back({"2x1x2 double", substitute::make_numeric(mxDOUBLE_CLASS, {2, 1, 2}, false),
                   "Error: coeffs must be a two-dimensional matrix."});
  for (const Case& c : cases) {
    const substitute::CallOutcome out = module().call({c.argument.get()});
    EXPECT_TRUE(out.raised) << c.what;
    EXPECT_EQ(out.error, c.error) << c.what;
    EXPECT_EQ(out.printed, usage) << c.what;
  }
}

TEST(YlminverseModule, SingleCoefficientGivesItsHarmonicAtTheGrid) {
  for (int B : {1, 2, 4, 5}) {
    const int side = 2 * B;
    // The tables are built on nodes whose pi is shortened in the last digits:
    // a relative error growing like degree times colatitude, a few eps * B^2.
    const double tolerance = (8.0 + 2.0 * B * B) * 2.22e-16;
    // These loops visit each of the B * B coefficients once, since the 2l + 1 orders of each
    // degree add up to B * B; B = 5 makes 25 calls.
    for (int l = 0; l < B; ++l)
      for (int m = -l; m <= l; ++m) {
        std::vector<double> sequence(static_cast<std::size_t>(B * B), 0.0);
        // For B = 2 the packed sequence holds (0,0), (1,0), (1,1), (1,-1), so l = 1, m = -1 sets
        // position 3.
        sequence[reference::packed_position(l, m, B)] = 1.0;
        const Array coeffs = substitute::make_double(B, B, reference::host_order(sequence, B));
        const substitute::CallOutcome out = module().call({coeffs.get()});
        ASSERT_FALSE(out.raised) << out.error;
        EXPECT_EQ(out.printed, "");
        const mxArray* grid = out.outputs[0].get();
        ASSERT_EQ(mxGetM(grid), static_cast<std::size_t>(side));
        ASSERT_EQ(mxGetN(grid), static_cast<std::size_t>(side));
        const std::vector<double> re = substitute::real_part(grid);
        const std::vector<double> im = substitute::imag_part(grid);
        // The imaginary part must be present at full size even for m = 0, where the harmonic is
        // real; the loop below indexes it like the real part.
        ASSERT_EQ(im.size(), re.size());
        for (int t = 0; t < side; ++t)
          for (int j = 0; j < side; ++j) {
            const std::complex<reference::Real> y = reference::harmonic(
                l, m, reference::colatitude(t, B), reference::longitude(j, B));
            // Host arrays are stored by column, with colatitude t as the row and longitude j as
            // the column. At B = 2, t = 1 and j = 2 give index 2 * 4 + 1 = 9.
            EXPECT_NEAR(re[j * side + t], static_cast<double>(y.real()), tolerance)
                << "B=" << B << " l=" << l << " m=" << m << " t=" << t << " j=" << j;
            EXPECT_NEAR(im[j * side + t], static_cast<double>(y.imag()), tolerance)
                << "B=" << B << " l=" << l << " m=" << m << " t=" << t << " j=" << j;
          }
      }
  }
}

// The two results are compared for exact equality, without a tolerance, so an absent imaginary
// part has to lead to the same arithmetic as stored zeros.
TEST(YlminverseModule, RealArgumentMatchesZeroImaginaryPartAndIsLeftUnchanged) {
  const int B = 5;
  std::mt19937 generator(7);
  std::normal_distribution<double> value;
  std::vector<double> re(B * B);
  for (double& v : re) v = value(generator);
  const Array real_coeffs = substitute::make_double(B, B, re);
  const Array complex_coeffs = substitute::make_double(B, B, re, std::vector<double>(B * B, 0.0));

  const substitute::CallOutcome from_real = module().call({real_coeffs.get()});
  const substitute::CallOutcome from_complex = module().call({complex_coeffs.get()});
  ASSERT_FALSE(from_real.raised) << from_real.error;
  ASSERT_FALSE(from_complex.raised) << from_complex.error;
  EXPECT_EQ(substitute::real_part(from_real.outputs[0].get()),
            substitute::real_part(from_complex.outputs[0].get()));
  EXPECT_EQ(substitute::imag_part(from_real.outputs[0].get()),
            substitute::imag_part(from_complex.outputs[0].get()));
  // The arguments are read back after both calls: the module may neither work in place on the
  // host's data nor give the real array an imaginary part.
  EXPECT_EQ(substitute::real_part(real_coeffs.get()), re);
  EXPECT_TRUE(substitute::imag_part(real_coeffs.get()).empty());
  EXPECT_EQ(substitute::imag_part(complex_coeffs.get()), std::vector<double>(B * B, 0.0));
}

// With B = 1 the only term is degree 0, the constant 1 / sqrt(4 pi), so the samples are about
// 0.5642 in the real part and -0.8463 in the imaginary part.
TEST(YlminverseModule, BandwidthOneGivesFourEqualSamples) {
  const Array coeffs = substitute::make_double(1, 1, {2.0}, {-3.0});
  const substitute::CallOutcome out = module().call({coeffs.get()});
  ASSERT_FALSE(out.raised) << out.error;
  const double root = std::sqrt(4.0 * 3.141592653589793);
  for (double v : substitute::real_part(out.outputs[0].get())) EXPECT_NEAR(v, 2.0 / root, 1e-14);
  for (double v : substitute::imag_part(out.outputs[0].get())) EXPECT_NEAR(v, -3.0 / root, 1e-14);
}

TEST(YlminverseModule, BuffersThatCannotBeHadAreReportedAndNothingLeaks) {
  // B = 8: the copy and the zero imaginary part take 512 bytes, each part of
  // the result 2048 and the workspace 6656, so a limit of 4096 bytes lets
  // everything through but the workspace.
  const Array coeffs = substitute::make_double(8, 8, std::vector<double>(64, 1.0));
  // Counted after coeffs is made, so the argument is in both counts and a difference can only come
  // from the call.
  const std::size_t arrays_before = substitute::live_arrays();
  const std::size_t blocks_before = substitute::live_host_blocks();
  substitute::set_allocation_limit(4096);
  const substitute::CallOutcome out = module().call({coeffs.get()});
  // The limit is lifted right after the call, before the checks, because it belongs to the host
  // and would otherwise also constrain the call below and later tests.
  substitute::set_allocation_limit(static_cast<std::size_t>(-1));
  EXPECT_TRUE(out.raised);
  EXPECT_EQ(out.error, "Error in allocating memory");
  // Unlike the argument errors, a failed allocation comes without the usage line.
  EXPECT_EQ(out.printed, "");
  EXPECT_EQ(out.outputs[0], nullptr);
  // The outcome is still alive here, but its output slot is null, so it adds no array to the
  // count.
  EXPECT_EQ(substitute::live_arrays(), arrays_before);
  EXPECT_EQ(substitute::live_host_blocks(), blocks_before);

  // And the next call works normally.
  const substitute::CallOutcome again = module().call({coeffs.get()});
  EXPECT_FALSE(again.raised) << again.error;
}

}  // namespace
}  // namespace sphaera
