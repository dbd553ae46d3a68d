// The ylm_rotate module through the substitute host: a closed form through
// the gateway, every refused argument with its message, and nothing left
// behind or changed, whether the call returns or raises.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "tests/support/module_loader.h"
#include "wigner/coefficient_layout.h"

namespace {

using sphaera::testing::Module;
using sphaera::testing::views;
using substitute::Array;

// Takes C by value and moves it into the list, so the vector owns every array of the call and must
// outlive the views passed to module.call. C lands at index 0 and the angles follow, so a caller
// that appends option pairs starts them at index 4, which the messages count as argument 5.
std::vector<Array> arguments(Array c, double alpha, double beta, double gamma) {
  std::vector<Array> args;
  args.push_back(std::move(c));
  // The order fixes the indexes that the table of bad calls overwrites: 1 is alpha, 2 is beta and
  // 3 is gamma.
  for (double v : {alpha, beta, gamma}) args.push_back(substitute::make_scalar(v));
  return args;
}

// f = Y_1^0 turned by (alpha, beta, gamma): g(1, m) = e^(-i m alpha) d^1_{m,0}(beta),
// d^1_{0,0} = cos beta, d^1_{+-1,0} = -+ sin(beta) / sqrt(2).
TEST(YlmRotateModule, RotatesTheFirstDegreeHarmonicByItsClosedForm) {
  Module module("ylm_rotate");
  const std::size_t B = 3;
  std::vector<double> re(B * B, 0.0);
  // With degree 1, order 0 as the only nonzero input, gamma must drop out of the result: its phase
  // is e^(-i 0 gamma) = 1. The nonzero gamma above would show up in the values if it were applied
  // to the wrong order.
  re[sphaera::wigner::host_offset(1, 0, B)] = 1.0;
  const double alpha = 0.8, beta = 2.1, gamma = -0.3;
  auto args = arguments(substitute::make_double(B, B, re), alpha, beta, gamma);
  auto out = module.call(views(args));
  ASSERT_FALSE(out.raised) << out.error;
  const mxArray* g = out.outputs.at(0).get();
  // The input has no imaginary part, yet the output must be complex, because the phase e^(-i m
  // alpha) gives the orders -1 and 1 imaginary parts.
  ASSERT_TRUE(mxIsComplex(g));
  ASSERT_EQ(mxGetM(g), B);
  ASSERT_EQ(mxGetN(g), B);
  const std::vector<double> gr = substitute::real_part(g), gi = substitute::imag_part(g);
  // Indexed by m + 1, so d[0] belongs to m = -1 and carries the plus sign. For beta = 2.1 the
  // three values are about 0.610, -0.505 and -0.610.
  const double d[3] = {std::sin(beta) / std::sqrt(2.0), std::cos(beta), -std::sin(beta) / std::sqrt(2.0)};
  for (long m = -1; m <= 1; ++m) {
    const std::size_t at = sphaera::wigner::host_offset(1, m, B);
    EXPECT_NEAR(gr[at], d[m + 1] * std::cos(m * alpha), 1e-15) << m;
    // The minus sign comes from e^(-i m alpha) = cos(m alpha) - i sin(m alpha); at m = 0 the
    // expected value is zero.
    EXPECT_NEAR(gi[at], -d[m + 1] * std::sin(m * alpha), 1e-15) << m;
  }
  for (std::size_t i = 0; i < B * B; ++i) {
    // A rotation does not mix degrees, so the six of the nine cells that belong to degrees 0 and 2
    // must stay exactly zero, with no rounding allowance.
    if (i == sphaera::wigner::host_offset(1, -1, B) || i == sphaera::wigner::host_offset(1, 0, B) ||
        i == sphaera::wigner::host_offset(1, 1, B))
      continue;
    EXPECT_EQ(gr[i], 0.0);
    EXPECT_EQ(gi[i], 0.0);
  }
}

// 'real', true: the coefficients of a real function, read at m >= 0 alone,
// rotate as the full set does, and the result keeps the symmetry.
TEST(YlmRotateModule, RealOptionRotatesARealFunctionsCoefficients) {
  Module module("ylm_rotate");
  const std::size_t B = 7;
  std::vector<double> re(B * B), im(B * B);
  // Builds the orders from zero up and mirrors each positive one, which fills all 49 cells, as the
  // 2l + 1 orders of the degrees 0 to 6 add up to 49.
  for (std::size_t l = 0; l < B; ++l)
    for (long m = 0; m <= long(l); ++m) {
      const std::size_t at = sphaera::wigner::host_offset(l, m, B);
      re[at] = std::sin(1.7 * double(l) + 0.3 * double(m));
      // A real function has real coefficients at order 0, so the imaginary part is set to zero
      // there; otherwise the full rotation would not describe a real function and the two forms
      // would differ.
      im[at] = m == 0 ? 0.0 : std::cos(0.4 * double(l) - 1.1 * double(m));
      if (m > 0) {
        const std::size_t minus = sphaera::wigner::host_offset(l, -m, B);
        // This is (-1)^m times the conjugate: a pair (a, b) at m = 1 gives (-a, b) at m = -1, and
        // at m = 2 it gives (a, -b) at m = -2.
        re[minus] = (m & 1) ? -re[at] : re[at];
        im[minus] = (m & 1) ? im[at] : -im[at];
      }
    }
  auto full_args = arguments(substitute::make_double(B, B, re, im), 0.6, 1.3, -2.0);
  auto full = module.call(views(full_args));
  ASSERT_FALSE(full.raised) << full.error;
  // Negative orders are not read: zeros there change nothing.
  std::vector<double> half_re = re, half_im = im;
  // Only the copies are cleared, after the full call has used the complete set. If the real form
  // read these cells, the zeros would replace mostly nonzero mirrored values and the comparison
  // below would fail.
  for (std::size_t l = 0; l < B; ++l)
    for (long m = 1; m <= long(l); ++m) half_re[sphaera::wigner::host_offset(l, -m, B)] = 0.0;
  for (std::size_t l = 0; l < B; ++l)
    for (long m = 1; m <= long(l); ++m) half_im[sphaera::wigner::host_offset(l, -m, B)] = 0.0;
  auto real_args = arguments(substitute::make_double(B, B, half_re, half_im), 0.6, 1.3, -2.0);
  // Options follow the four positional arguments as a name and then its value.
  real_args.push_back(substitute::make_text("real"));
  real_args.push_back(substitute::make_scalar(1));
  auto real = module.call(views(real_args));
  ASSERT_FALSE(real.raised) << real.error;
  const std::vector<double> fr = substitute::real_part(full.outputs.at(0).get()),
                            fi = substitute::imag_part(full.outputs.at(0).get()),
                            gr = substitute::real_part(real.outputs.at(0).get()),
                            gi = substitute::imag_part(real.outputs.at(0).get());
  // The loop covers the negative orders too, so the real form must have filled them in its output
  // although they were zero in its input. The tolerance is there because the two forms may round
  // differently.
  for (std::size_t i = 0; i < B * B; ++i) {
    EXPECT_NEAR(gr[i], fr[i], 1e-14) << i;
    EXPECT_NEAR(gi[i], fi[i], 1e-14) << i;
  }
}

// One refused call and the error it must raise. The make member is a plain function pointer, so
// the lambdas in the table cannot capture, and the arrays come into being only when a row is run.
struct BadCall {
  const char* what;
  std::vector<Array> (*make)();
  const char* message;  // the start of the expected message
  const char* fault;    // its identifier's last part, sphaera:ylm_rotate:<fault>
};

// The starting point for rows that spoil a single argument or add one faulty option, so that the
// error can be put down to that change alone.
std::vector<Array> good() { return arguments(substitute::make_double(4, 4), 0.1, 0.2, 0.3); }

// The table is built once, on the first call, and lives until the program ends, so the returned
// reference stays valid. It holds no host arrays, which keeps it out of the live-array counts.
const std::vector<BadCall>& bad_calls() {
  static const std::vector<BadCall> table = {
      {"no arguments", [] { return std::vector<Array>{}; },
       "C is missing (argument 1); usage: G = ylm_rotate (C, alpha, beta, gamma, 'real', R, 'threads', T)", "nargin"},
      {"three arguments",
       [] {
         auto a = good();
         a.pop_back();
         return a;
       },
       "gamma is missing (argument 4); usage: G = ylm_rotate (C, alpha, beta, gamma, 'real', R, 'threads', T)", "nargin"},
      {"an option without value",
       [] {
         auto a = good();
         // The name becomes argument 5 and is the last one, so nothing is left to serve as its
         // value.
         a.push_back(substitute::make_text("threads"));
         return a;
       },
       "option 'threads' (argument 5) needs a value after it", "option"},
      {"not square", [] { return arguments(substitute::make_double(3, 4), 0, 0, 0); }, "C must be a B x B double matrix or a B x B x K double array (real or complex), B at most 2048; it is a 3 x 4 double", "size"},
      {"empty", [] { return arguments(substitute::make_empty(), 0, 0, 0); }, "C must be a B x B double matrix or a B x B x K double array (real or complex), B at most 2048; it is a 0 x 0 double", "size"},
      {"sparse", [] { return arguments(substitute::make_sparse(4, 4, 2, false), 0, 0, 0); },
       "C must be a B x B double matrix or a B x B x K double array (real or complex), B at most 2048; it is a 4 x 4 sparse double", "class"},
      {"single",
       [] { return arguments(substitute::make_numeric(mxSINGLE_CLASS, {4, 4}, false), 0, 0, 0); },
       "C must be a B x B double matrix or a B x B x K double array (real or complex), B at most 2048; it is a 4 x 4 single", "class"},
      {"four dimensions",
       [] { return arguments(substitute::make_numeric(mxDOUBLE_CLASS, {4, 4, 2, 2}, false), 0, 0, 0); },
       "C must be a B x B double matrix or a B x B x K double array (real or complex), B at most 2048; it is a 4 x 4 x 2 x 2 double", "size"},
      {"cell", [] { return arguments(substitute::make_cell(2, 2), 0, 0, 0); }, "C must be a B x B double matrix or a B x B x K double array (real or complex), B at most 2048; it is a 2 x 2 cell", "class"},
      {"beyond the stable range", [] { return arguments(substitute::make_double(2049, 2049), 0, 0, 0); },
       "C must be a B x B double matrix or a B x B x K double array (real or complex), B at most 2048; it is a 2049 x 2049 double", "range"},
      {"NaN angle", [] { return arguments(substitute::make_double(4, 4), 0, NAN, 0); },
       "beta must be a finite real scalar; it is NaN", "value"},
      {"infinite angle", [] { return arguments(substitute::make_double(4, 4), INFINITY, 0, 0); },
       "alpha must be a finite real scalar; it is Inf", "value"},
      {"vector angle",
       [] {
         auto a = good();
         a[3] = substitute::make_double(1, 2);
         return a;
       },
       "gamma must be a finite real scalar; it is a 1 x 2 double", "size"},
      {"complex angle",
       [] {
         auto a = good();
         // The size is that of a scalar, so only the complex type can be the cause, and the fault
         // is class rather than size.
         a[1] = substitute::make_numeric(mxDOUBLE_CLASS, {1, 1}, true);
         return a;
       },
       "alpha must be a finite real scalar; it is a 1 x 1 complex double", "class"},
      {"text angle",
       [] {
         auto a = good();
         a[2] = substitute::make_text("x");
         return a;
       },
       "beta must be a finite real scalar; it is a 1 x 1 char", "class"},
      {"unknown option",
       [] {
         auto a = good();
         // One letter short of 'threads': an abbreviated name is refused, not completed. A value
         // follows it so that the missing-value error cannot be raised instead.
         a.push_back(substitute::make_text("thread"));
         a.push_back(substitute::make_scalar(2));
         return a;
       },
       "unknown option 'thread' (argument 5); the options are 'threads' and 'real'", "option"},
      {"option name not text",
       [] {
         auto a = good();
         a.push_back(substitute::make_scalar(1));
         a.push_back(substitute::make_scalar(2));
         return a;
       },
       "argument 5 must be an option name ('threads' or 'real'); it is a 1 x 1 double", "option"},
      {"zero threads",
       [] {
         auto a = good();
         a.push_back(substitute::make_text("threads"));
         // Zero is an integer outside the allowed span and is reported as range, while 1.5 and NaN
         // in the next rows are not integers at all and are reported as value.
         a.push_back(substitute::make_scalar(0));
         return a;
       },
       "option 'threads' must be a positive integer at most 1024; it is 0", "range"},
      {"fractional threads",
       [] {
         auto a = good();
         a.push_back(substitute::make_text("threads"));
         a.push_back(substitute::make_scalar(1.5));
         return a;
       },
       "option 'threads' must be a positive integer at most 1024; it is 1.5", "value"},
      {"NaN threads",
       [] {
         auto a = good();
         a.push_back(substitute::make_text("threads"));
         a.push_back(substitute::make_scalar(NAN));
         return a;
       },
       "option 'threads' must be a positive integer at most 1024; it is NaN", "value"},
      {"real not a scalar",
       [] {
         auto a = good();
         a.push_back(substitute::make_text("real"));
         a.push_back(substitute::make_double(1, 2));
         return a;
       },
       "option 'real' must be true or false (a logical or real scalar); it is a 1 x 2 double", "size"},
      {"real as text",
       [] {
         auto a = good();
         // The capital letter is deliberate input: the expected message is about the value of
         // 'real', so the name must be recognised whatever its case.
         a.push_back(substitute::make_text("Real"));
         // This value has both the wrong type and the wrong size, 1 x 3 char, and the expected
         // fault is class, so the type has to be judged first. The row before, a 1 x 2 double,
         // reaches the size fault.
         a.push_back(substitute::make_text("yes"));
         return a;
       },
       "option 'real' must be true or false (a logical or real scalar); it is a 1 x 3 char", "class"},
  };
  return table;
}

TEST(YlmRotateModule, BadArgumentsAreRefusedWithTheirMessage) {
  Module module("ylm_rotate");
  for (const BadCall& c : bad_calls()) {
    auto args = c.make();
    // Counted after the arguments are made, since they stay alive through the call and belong to
    // both counts.
    const std::size_t arrays_before = substitute::live_arrays();
    auto out = module.call(views(args));
    EXPECT_TRUE(out.raised) << c.what;
    // Searching backwards from position 0 can match only at the start, so this is a prefix test:
    // the table may give just the beginning of a message.
    EXPECT_EQ(out.error.rfind(std::string("ylm_rotate: ") + c.message, 0), 0u) << c.what << ": " << out.error;
    EXPECT_EQ(out.error_id, std::string("sphaera:ylm_rotate:") + c.fault) << c.what;
    // The output slot exists but must stay null after an error, which is also why the count below
    // can be compared while the result is still in scope.
    EXPECT_EQ(out.outputs.at(0), nullptr) << c.what;
    EXPECT_EQ(substitute::live_arrays(), arrays_before) << c.what;
    EXPECT_EQ(substitute::live_host_blocks(), 0u) << c.what;
  }
}

TEST(YlmRotateModule, ArgumentsAreUntouchedAndNothingIsLeftBehind) {
  Module module("ylm_rotate");
  std::vector<double> re(25), im(25);
  for (int i = 0; i < 25; ++i) {
    re[i] = std::sin(i + 1.0);
    im[i] = std::cos(3.0 * i);
  }
  auto args = arguments(substitute::make_double(5, 5, re, im), 1, 2, 3);
  args.push_back(substitute::make_text("threads"));
  args.push_back(substitute::make_scalar(3));
  const std::size_t arrays_before = substitute::live_arrays();
  {
    // The result lives in its own block so that its output array is released before the counts are
    // compared; kept alive, it would raise the count of arrays.
    auto out = module.call(views(args));
    ASSERT_FALSE(out.raised) << out.error;
  }
  EXPECT_EQ(substitute::live_arrays(), arrays_before);
  EXPECT_EQ(substitute::live_host_blocks(), 0u);
  // Exact comparison: the module must not have written to its input, not even to restore it with
  // rounding.
  EXPECT_EQ(substitute::real_part(args[0].get()), re);
  EXPECT_EQ(substitute::imag_part(args[0].get()), im);
}

// A stack of K matrices: each slice of the result is, bit for bit, the
// rotation of that matrix alone, for a complex and a real stack, either form.
TEST(YlmRotateModule, AStackRotatesEachMatrixAsAlone) {
  Module module("ylm_rotate");
  const std::size_t B = 5, K = 3, n = B * B;
  for (const bool complex : {true, false}) {
    std::vector<double> re(n * K), im(n * K);
    for (std::size_t i = 0; i < n * K; ++i) {
      // These values do not have the symmetry of a real function. That does no harm, because the
      // stack and the single matrices are compared under the same form, never one form with the
      // other.
      re[i] = std::sin(0.7 * i + 0.2);
      im[i] = complex ? std::cos(1.3 * i) : 0.0;
    }
    Array stack = substitute::make_numeric(mxDOUBLE_CLASS, {B, B, K}, complex);
    std::copy(re.begin(), re.end(), mxGetPr(stack.get()));
    // A real array has no imaginary storage to copy into, so this is done for the complex stack
    // alone.
    if (complex) std::copy(im.begin(), im.end(), mxGetPi(stack.get()));
    for (const bool real_form : {false, true}) {
      std::vector<Array> args;
      args.push_back(std::move(stack));
      for (double v : {0.4, -1.1, 2.3}) args.push_back(substitute::make_scalar(v));
      args.push_back(substitute::make_text("real"));
      // The full form is requested with an explicit 0, so the option is present in both passes and
      // only its value changes.
      args.push_back(substitute::make_scalar(real_form ? 1 : 0));
      const auto all = module.call(views(args));
      ASSERT_FALSE(all.raised) << all.error;
      const mxArray* G = all.outputs.at(0).get();
      ASSERT_EQ(mxGetNumberOfDimensions(G), 3u);
      ASSERT_EQ(mxGetDimensions(G)[2], K);
      const std::vector<double> g_re = substitute::real_part(G), g_im = substitute::imag_part(G);
      for (std::size_t k = 0; k < K; ++k) {
        // Matrices lie one after another in memory, the third dimension varying slowest: with n =
        // 25, slice k = 1 takes the elements 25 to 49.
        std::vector<double> one_re(re.begin() + k * n, re.begin() + (k + 1) * n);
        std::vector<double> one_im(im.begin() + k * n, im.begin() + (k + 1) * n);
        // Replaces only the first argument and so keeps the angles and the option identical. A
        // real slice is passed as a real array, like its stack, so that both calls get the same
        // kind of input.
        args[0] = complex ? substitute::make_double(B, B, one_re, one_im) : substitute::make_double(B, B, one_re);
        const auto alone = module.call(views(args));
        ASSERT_FALSE(alone.raised) << alone.error;
        const std::vector<double> a_re = substitute::real_part(alone.outputs.at(0).get());
        const std::vector<double> a_im = substitute::imag_part(alone.outputs.at(0).get());
        EXPECT_TRUE(std::equal(a_re.begin(), a_re.end(), g_re.begin() + k * n)) << k;
        EXPECT_TRUE(std::equal(a_im.begin(), a_im.end(), g_im.begin() + k * n)) << k;
      }
      // The stack again for the next form (args took it).
      stack = substitute::make_numeric(mxDOUBLE_CLASS, {B, B, K}, complex);
      std::copy(re.begin(), re.end(), mxGetPr(stack.get()));
      if (complex) std::copy(im.begin(), im.end(), mxGetPi(stack.get()));
    }
  }
}

}  // namespace
