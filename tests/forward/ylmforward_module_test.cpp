// ylmforward called as a host calls it, through the substitute host: its
// messages in their order, its results, and its handling of memory.

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <string>
#include <vector>

#include "tests/forward/grid_samples.h"
#include "tests/support/module_loader.h"
#include "tests/support/release_planner_memory.h"

namespace {

using substitute::Array;
using Complex = std::complex<double>;

// Compared character for character, newline included, so the module's wording and this string must
// change together. The wrong-count and argument-error tests expect it, while successful calls and
// memory failures expect nothing printed.
const std::string usage = "Usage: sph_harm_coeff = ylmforward(sph_data)\n";

// The function-local static loads the module on first use and keeps it until the process exits, so
// the tests here share one load and each later call meets a module that has already run.
const sphaera::testing::Module& module() {
  static const sphaera::testing::Module m("ylmforward");
  return m;
}

// A host argument (column-major) holding the core-storage grid.
Array host_grid(const sphaera::reference::Grid& g, bool complex = true) {
  // A grid of bandwidth B has 2B samples along each side, so B = 8 gives a 16 x 16 host matrix.
  const int side = 2 * g.B;
  return substitute::make_double(side, side, sphaera::reference::host_order(g.re, side),
                                 complex ? sphaera::reference::host_order(g.im, side) : std::vector<double>{});
}

// The packed sequence of a B x B result: the matrix read row by row.
std::vector<Complex> packed_sequence(const mxArray* result, int B) {
  const std::vector<double> re = substitute::real_part(result);
  const std::vector<double> im = substitute::imag_part(result);
  // The sizes are checked with EXPECT_ because gtest's ASSERT_ macros need a function returning
  // void, and this one returns a vector.
  EXPECT_EQ(re.size(), std::size_t(B) * B);
  EXPECT_EQ(im.size(), std::size_t(B) * B) << "the result is complex";
  std::vector<Complex> s(std::size_t(B) * B);
  // The host stores columns one after another, so row r, column c sits at c * B + r. For B = 2,
  // packed index 1 (row 0, column 1) is read from host index 2.
  for (int r = 0; r < B; ++r)
    for (int c = 0; c < B; ++c) s[r * B + c] = {re[c * B + r], im[c * B + r]};
  return s;
}

substitute::CallOutcome call_with(const mxArray* arg) { return module().call({arg}); }

TEST(YlmforwardModule, WrongArgumentCountPrintsOnlyTheUsageLine) {
  const Array a = substitute::make_double(2, 2, {1, 1, 1, 1});
  const Array b = substitute::make_double(2, 2, {1, 1, 1, 1});
  // No argument and two arguments are both wrong counts. Neither raises: the call returns normally
  // with its one output slot still null, so the usage line is the whole response.
  for (const auto& inputs : std::vector<std::vector<const mxArray*>>{{}, {a.get(), b.get()}}) {
    const substitute::CallOutcome out = module().call(inputs);
    EXPECT_FALSE(out.raised) << out.error;
    EXPECT_EQ(out.printed, usage);
    ASSERT_EQ(out.outputs.size(), 1u);
    EXPECT_EQ(out.outputs[0], nullptr);
  }
}

// Several cases break more than one rule at once, and the message they expect fixes which check
// comes first: square, then even, then class, and the test for empty data before the one for two
// dimensions. Reordering the module's checks would change the message for those mixed cases even
// though each check still worked alone.
TEST(YlmforwardModule, ArgumentErrorsInTheirOrder) {
  struct Case {
    const char* what;
    Array arg;
    std::string error;
  };
  const std::string square = "Error: data must be a square matrix.";
  const std::string even = "Error: rows must be even.";
  const std::string dbl = "Error: input data must be recorded as double (real or complex).";
  std::vector<Case> cases;
  cases.push_back({"4x6 double", substitute::make_double(4, 6), square});
  cases.push_back({"4x6 int32", substitute::make_numeric(mxINT32_CLASS, {4, 6}, false), square});
  cases.push_back({"0x3 double", substitute::make_double(0, 3), square});
  // The column count is the product of the dimensions after the first, so 2x2x0 counts as 2 rows
  // by 0 columns and fails as not square.
  cases.push_back({"2x2x0 double", substitute::make_numeric(mxDOUBLE_CLASS, {2, 2, 0}, false), square});
  cases.push_back({"3x3 double", substitute::make_double(3, 3), even});
  cases.push_back({"3x3 int32", substitute::make_numeric(mxINT32_CLASS, {3, 3}, false), even});
  cases.push_back({"1x1 double", substitute::make_scalar(2.0), even});
  cases.push_back({"4x4 int32", substitute::make_numeric(mxINT32_CLASS, {4, 4}, false), dbl});
  cases.push_back({"4x4 char", substitute::make_numeric(mxCHAR_CLASS, {4, 4}, false), dbl});
  cases.push_back({"4x4 single", substitute::make_numeric(mxSINGLE_CLASS, {4, 4}, true), dbl});
  cases.push_back({"2x2 logical", substitute::make_numeric(mxLOGICAL_CLASS, {2, 2}, false), dbl});
  cases.push_back({"2x2 cell", substitute::make_cell(2, 2), dbl});
  // Empty as well as of the wrong class: the class message must win. The next case is empty but
  // double, and so reaches the message for empty data.
  cases.push_back({"0x0 int32", substitute::make_numeric(mxINT32_CLASS, {0, 0}, false), dbl});
  cases.push_back({"0x0 double", substitute::make_empty(), "Error: data must not be empty."});
  cases.push_back({"0x0x3 double", substitute::make_numeric(mxDOUBLE_CLASS, {0, 0, 3}, false),
                   "Error: data must not be empty."});
  // A sparse array of doubles still has class double, so it passes the class check and needs a
  // message of its own.
  cases.push_back({"4x4 sparse", substitute::make_sparse(4, 4, 3, false), "Error: data must be a full matrix, not sparse."});
  cases.push_back({"4x4 complex sparse", substitute::make_sparse(4, 4, 0, true),
                   "Error: data must be a full matrix, not sparse."});
  // Chosen to slip past the square check: 4 rows by 2 * 2 = 4 columns. The same holds for 2x1x2,
  // with 2 rows by 1 * 2 = 2 columns, so the number of dimensions has to be tested separately.
  cases.push_back({"4x2x2 double", substitute::make_numeric(mxDOUBLE_CLASS, {4, 2, 2}, false),
                   "Error: data must be a two-dimensional matrix."});
  cases.push_back({"2x1x2 complex", substitute::make_numeric(mxDOUBLE_CLASS, {2, 1, 2}, true),
                   "Error: data must be a two-dimensional matrix."});
  for (const Case& c : cases) {
    const substitute::CallOutcome out = call_with(c.arg.get());
    EXPECT_TRUE(out.raised) << c.what;
    EXPECT_EQ(out.error, c.error) << c.what;
    EXPECT_EQ(out.printed, usage) << c.what;
    EXPECT_EQ(out.outputs[0], nullptr) << c.what;
  }
}

// Side 2 means B = 1, the smallest grid, with a single coefficient. Y_0^0 is the constant 1/sqrt(4
// pi), so the function 1 equals sqrt(4 pi) times Y_0^0 and the result is about 3.5449.
TEST(YlmforwardModule, GridOfOnesGivesSqrtFourPi) {
  const Array a = substitute::make_double(2, 2, {1, 1, 1, 1});
  const substitute::CallOutcome out = call_with(a.get());
  ASSERT_FALSE(out.raised) << out.error;
  EXPECT_EQ(out.printed, "");
  // Fatal on failure, because the lines below read the output through this pointer.
  ASSERT_NE(out.outputs[0], nullptr);
  EXPECT_EQ(mxGetM(out.outputs[0].get()), 1u);
  EXPECT_EQ(mxGetN(out.outputs[0].get()), 1u);
  const std::vector<Complex> s = packed_sequence(out.outputs[0].get(), 1);
  EXPECT_NEAR(s[0].real(), std::sqrt(4 * M_PI), 1e-14);
  EXPECT_EQ(s[0].imag(), 0.0);
}

// B = 2: Y_1^0 in row 0, column 1; Y_1^1 in row 1, column 0 (0-based).
TEST(YlmforwardModule, FirstHarmonicsLandInTheirCells) {
  // The four entries fill the 2 x 2 result. Read row by row it runs through order 0 with degrees 0
  // and 1, then order 1, then order -1.
  const struct {
    int l, m, row, col;
  } cases[] = {{1, 0, 0, 1}, {1, 1, 1, 0}, {0, 0, 0, 0}, {1, -1, 1, 1}};
  for (const auto& c : cases) {
    // The temporary host array lives until the end of this full expression, so its pointer stays
    // valid throughout the call.
    const substitute::CallOutcome out = call_with(host_grid(sphaera::reference::harmonic_grid(c.l, c.m, 2)).get());
    ASSERT_FALSE(out.raised) << out.error;
    const std::vector<double> re = substitute::real_part(out.outputs[0].get());
    const std::vector<double> im = substitute::imag_part(out.outputs[0].get());
    for (int r = 0; r < 2; ++r)
      for (int col = 0; col < 2; ++col) {
        // The cells are read directly in column-major order, not through packed_sequence, so a
        // transposed result cannot be hidden by a matching mistake in that helper.
        const double expected = (r == c.row && col == c.col) ? 1.0 : 0.0;
        // The literal 1/sqrt(2) of the definition leaves about 2.5e-15.
        EXPECT_NEAR(re[col * 2 + r], expected, 5e-15) << c.l << "," << c.m;
        EXPECT_NEAR(im[col * 2 + r], 0.0, 5e-15) << c.l << "," << c.m;
      }
  }
}

// Feeds one pure harmonic at a time and compares the full result with a unit vector, so leakage
// into another coefficient counts as much as an error in the expected one. B = 7 alone makes 49
// calls with 49 comparisons each.
TEST(YlmforwardModule, EachHarmonicGivesOneAtItsPackedIndex) {
  for (int B : {1, 2, 3, 4, 7}) {
    double worst = 0.0;
    for (int l = 0; l < B; ++l)
      for (int m = -l; m <= l; ++m) {
        const substitute::CallOutcome out = call_with(host_grid(sphaera::reference::harmonic_grid(l, m, B)).get());
        ASSERT_FALSE(out.raised) << out.error;
        const std::vector<Complex> s = packed_sequence(out.outputs[0].get(), B);
        const int k = sphaera::reference::packed_position(l, m, B);
        for (int i = 0; i < B * B; ++i) worst = std::max(worst, std::abs(s[i] - (i == k ? 1.0 : 0.0)));
      }
    EXPECT_LT(worst, 1e-14) << "B=" << B;
  }
}

// The input coefficients are already in packed order, so result and input are compared index by
// index. Seeds 55 and 58 keep the data repeatable, and the tolerance grows with B * B: about
// 2.0e-14 at B = 13 and 2.5e-14 at B = 16.
TEST(YlmforwardModule, RandomBandLimitedFunction) {
  for (int B : {13, 16}) {
    const std::vector<Complex> f = sphaera::reference::random_coefficients(B, 42 + B);
    const substitute::CallOutcome out = call_with(host_grid(sphaera::reference::band_limited_grid(B, f)).get());
    ASSERT_FALSE(out.raised) << out.error;
    const std::vector<Complex> s = packed_sequence(out.outputs[0].get(), B);
    double worst = 0.0;
    for (std::size_t i = 0; i < s.size(); ++i) worst = std::max(worst, std::abs(s[i] - f[i]));
    EXPECT_LT(worst, 1e-14 + 6e-17 * B * B) << "B=" << B;  // see forward_transform_test
  }
}

// A real argument gives bit for bit the result of the same matrix with an
// all-zero imaginary part, and the caller's arguments are left as they were.
TEST(YlmforwardModule, RealArgumentMatchesZeroImaginaryPartAndIsLeftUnchanged) {
  for (int B : {1, 2, 5, 8}) {
    const int side = 2 * B;
    std::vector<double> values(side * side);
    // Arbitrary samples will do, since the two results are compared with each other and not with
    // known coefficients.
    for (int i = 0; i < side * side; ++i) values[i] = std::sin(0.37 * i) + 0.01 * i;
    const Array real = substitute::make_double(side, side, values);
    const Array complex = substitute::make_double(side, side, values, std::vector<double>(side * side, 0.0));
    const substitute::CallOutcome a = call_with(real.get());
    const substitute::CallOutcome b = call_with(complex.get());
    ASSERT_FALSE(a.raised) << a.error;
    ASSERT_FALSE(b.raised) << b.error;
    EXPECT_EQ(substitute::real_part(a.outputs[0].get()), substitute::real_part(b.outputs[0].get()));
    EXPECT_EQ(substitute::imag_part(a.outputs[0].get()), substitute::imag_part(b.outputs[0].get()));
    EXPECT_EQ(substitute::real_part(real.get()), values);
    // The caller's array must still be real: a zero imaginary part made for the computation may
    // not be attached to it.
    EXPECT_TRUE(substitute::imag_part(real.get()).empty());
    EXPECT_EQ(substitute::real_part(complex.get()), values);
    EXPECT_EQ(substitute::imag_part(complex.get()), std::vector<double>(side * side, 0.0));
  }
}

// NaN samples are data, not an argument error: the call has to succeed and carry the NaN into the
// first coefficient.
TEST(YlmforwardModule, NonFiniteSamplesPropagate) {
  const Array a = substitute::make_double(4, 4, std::vector<double>(16, NAN));
  const substitute::CallOutcome out = call_with(a.get());
  ASSERT_FALSE(out.raised) << out.error;
  EXPECT_TRUE(std::isnan(substitute::real_part(out.outputs[0].get())[0]));
}

// When a buffer cannot be had: the host's own error for its arrays, "Error in
// allocating memory" for the workspace, no usage line, no result; nothing
// of the C runtime or of FFTW is left behind (the leak checker watches), and
// the host releases what it gave.
TEST(YlmforwardModule, BuffersThatCannotBeHadAreReportedAndNothingLeaks) {
  const int B = 8, side = 16;
  const Array real = substitute::make_double(side, side, std::vector<double>(side * side, 1.0));
  // Counted after the argument is made, so it belongs to the baseline and any later difference
  // comes from the calls.
  const std::size_t arrays_before = substitute::live_arrays();
  const std::size_t blocks_before = substitute::live_host_blocks();

  // The workspace ((80B + 192)B = 6656 bytes) is the largest request.
  substitute::set_allocation_limit(6000);
  // A 16 x 16 array of doubles takes 2048 bytes and passes the limit of 6000, so the failure comes
  // at the workspace, after the zero imaginary part was obtained.
  substitute::CallOutcome out = call_with(real.get());
  // Lifted straight after the call, before any expectation, because the limit would otherwise stay
  // in force for later allocations. The cast of -1 gives the largest size_t.
  substitute::set_allocation_limit(static_cast<std::size_t>(-1));
  EXPECT_TRUE(out.raised);
  EXPECT_EQ(out.error, "Error in allocating memory");
  EXPECT_EQ(out.printed, "");
  EXPECT_EQ(out.outputs[0], nullptr);
  EXPECT_EQ(out.host_blocks_released, 1u) << "the zero imaginary part";

  // The copy itself (2048 bytes) cannot be had: the host raises.
  substitute::set_allocation_limit(1000);
  out = call_with(real.get());
  substitute::set_allocation_limit(static_cast<std::size_t>(-1));
  EXPECT_TRUE(out.raised);
  // The wording of this error belongs to the host, so the test asks just for some text.
  EXPECT_NE(out.error, "");
  EXPECT_EQ(out.printed, "");
  EXPECT_EQ(out.outputs[0], nullptr);

  // Both failed calls are covered by this one comparison. The outcome still held has a null output
  // and adds nothing to the counts.
  EXPECT_EQ(substitute::live_arrays(), arrays_before);
  EXPECT_EQ(substitute::live_host_blocks(), blocks_before);

  // And the next call works as usual.
  out = call_with(real.get());
  // The failures must leave no state that spoils a later call, so the grid of ones has to give
  // sqrt(4 pi) again.
  ASSERT_FALSE(out.raised) << out.error;
  EXPECT_NEAR(packed_sequence(out.outputs[0].get(), B)[0].real(), std::sqrt(4 * M_PI), 1e-13);
}

}  // namespace
