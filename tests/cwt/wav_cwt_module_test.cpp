// wav_cwt and wav_coefficients through the substitute host: every refused
// argument with its message, the inexactness warning, a result beyond the
// host's memory, and nothing left behind or changed whether a call returns,
// warns or raises.

#include <fftw3.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/module_loader.h"

namespace {

using sphaera::testing::views;
using substitute::Array;

// The modules stay loaded for the whole program, as in a host session.
const sphaera::testing::Module& wav_cwt() {
  // A static inside the function is loaded at the first call and destroyed only at program exit,
  // so the returned reference holds for every test.
  static const sphaera::testing::Module m("wav_cwt");
  return m;
}
// Loaded separately from wav_cwt, at its own first use; if no test has asked for it, the teardown
// below does.
const sphaera::testing::Module& wav_coefficients() {
  static const sphaera::testing::Module m("wav_coefficients");
  return m;
}

// At the end what `clear` does: the transforms' cached constants and plans
// go, then FFTW's planner memory, so that the leak checker sees only what a
// call failed to release.
class ClearModules : public ::testing::Environment {
 public:
  // GoogleTest runs this after the last test and before static objects are destroyed, so both
  // modules are still loaded when they are cleared.
  void TearDown() override {
    wav_cwt().clear();
    wav_coefficients().clear();
    // Must come last: FFTW leaves existing plans undefined after its cleanup, so the modules have
    // to let go of theirs first.
    fftw_cleanup();
  }
};
::testing::Environment* const clear_modules = ::testing::AddGlobalTestEnvironment(new ClearModules);

// Builds a 1 x n cell of real scalars, the form the 'params' option takes. mxSetCell puts the new
// scalar itself into the cell, which owns it from then on, so releasing the cell releases its
// elements too.
Array cell_of(const std::vector<double>& values) {
  Array c = substitute::make_cell(1, values.size());
  for (std::size_t i = 0; i < values.size(); ++i) mxSetCell(c.get(), i, mxCreateDoubleScalar(values[i]));
  return c;
}

// Lays out the three required arguments of wav_cwt in order: map, wavelet name, scales. F and a
// are moved in, so the returned list owns them and must outlive the call that views them.
std::vector<Array> cwt_call(Array F, const char* name, Array a) {
  std::vector<Array> args;
  args.push_back(std::move(F));
  args.push_back(substitute::make_text(name));
  args.push_back(std::move(a));
  return args;
}

// Appends one name and value pair. The list is taken and returned by value, so calls can be
// chained by moving it through. After three required arguments the first option name is argument
// 4, the position that the expected messages quote.
std::vector<Array> with(std::vector<Array> args, const char* option, Array value) {
  args.push_back(substitute::make_text(option));
  args.push_back(std::move(value));
  return args;
}

// A call with valid arguments, which a table row then spoils in one place, so that a refusal can
// be laid to that one change.
std::vector<Array> good() {
  return cwt_call(substitute::make_double(8, 8), "hat", substitute::make_scalar(0.5));
}

// One row of a table of refusals. The arguments come from a function and not as ready arrays, so
// that they are built only when their row runs and released after it; the largest map, 4097 x 8193
// doubles, would take about 268 MB. The message is given without the function's name, which the
// test puts in front.
struct BadCall {
  const char* what;
  std::function<std::vector<Array>()> make;
  const char* message;  // the start of the expected message
  const char* fault;    // its identifier's last part, sphaera:<function>:<fault>
};

// Each row must raise with the expected start of the message and the full identifier, give no
// output, and leave the host's counts as they were.
TEST(WavCwtModule, BadArgumentsAreRefusedWithTheirMessage) {
  const std::vector<BadCall> table = {
      {"two arguments",
       [] {
         // Drops the scales, so the message must name argument 3 as the missing one.
         auto a = good();
         a.pop_back();
         return a;
       },
       "a is missing (argument 3); usage: W = wav_cwt (F, name, a, 'orientations', Ng, 'params', {...}, 'threads', T, 'grid', rule, 'phi0', p)",
       "nargin"},
      {"option without value",
       [] {
         auto a = good();
         // The option name is the fourth and last argument, with nothing after it.
         a.push_back(substitute::make_text("threads"));
         return a;
       },
       "option 'threads' (argument 4) needs a value after it", "option"},
      {"odd rows on driscoll_healy",
       [] {
         // The square shape is not the trouble here: the rule refuses the odd row count 7.
         auto a = cwt_call(substitute::make_double(7, 7), "hat", substitute::make_scalar(1));
         a.push_back(substitute::make_text("grid"));
         a.push_back(substitute::make_text("driscoll_healy"));
         return a;
       },
       "a 'driscoll_healy' grid needs an even number of rows; F has 7", "size"},
      {"one row on clenshaw_curtis",
       [] {
         auto a = cwt_call(substitute::make_double(1, 6), "hat", substitute::make_scalar(1));
         a.push_back(substitute::make_text("grid"));
         a.push_back(substitute::make_text("clenshaw_curtis"));
         return a;
       },
       "a 'clenshaw_curtis' grid needs at least 2 rows; F has 1", "size"},
      {"phi0 not finite",
       [] {
         auto a = cwt_call(substitute::make_double(8, 6), "hat", substitute::make_scalar(1));
         a.push_back(substitute::make_text("phi0"));
         a.push_back(substitute::make_scalar(INFINITY));
         return a;
       },
       "option 'phi0' must be a finite real scalar; it is Inf", "value"},
      {"empty", [] { return cwt_call(substitute::make_empty(), "hat", substitute::make_scalar(1)); },
       "F must be an nlat x nlon double matrix or an nlat x nlon x K double array (real or complex); it is a 0 x 0 double", "size"},
      {"sparse",
       [] { return cwt_call(substitute::make_sparse(8, 8, 3, false), "hat", substitute::make_scalar(1)); },
       "F must be an nlat x nlon double matrix or an nlat x nlon x K double array (real or complex); it is an 8 x 8 sparse double", "class"},
      {"int32",
       [] {
         return cwt_call(substitute::make_numeric(mxINT32_CLASS, {8, 8}, false), "hat",
                         substitute::make_scalar(1));
       },
       "F must be an nlat x nlon double matrix or an nlat x nlon x K double array (real or complex); it is an 8 x 8 int32", "class"},
      {"four dimensions",
       [] {
         return cwt_call(substitute::make_numeric(mxDOUBLE_CLASS, {8, 8, 2, 2}, false), "hat",
                         substitute::make_scalar(1));
       },
       "F must be an nlat x nlon double matrix or an nlat x nlon x K double array (real or complex); it is an 8 x 8 x 2 x 2 double", "size"},
      {"beyond the stable range",
       [] {
         // One step past the limit: 4097 rows on the 'gauss' rule, with 8193 = 2 x 4097 - 1
         // columns so that the longitudes do not lower the bandwidth below 4097.
         return with(cwt_call(substitute::make_double(4097, 8193), "hat", substitute::make_scalar(1)), "grid",
                     substitute::make_text("gauss"));
       },
       "F's grid must have a largest exact bandwidth of at most 4096; the 4097 x 8193 'gauss' grid's is 4097",
       "range"},
      {"unknown name",
       [] { return cwt_call(substitute::make_double(8, 8), "mexican", substitute::make_scalar(1)); },
       "name must be one of 'hat', 'normal', 'normal_uu', 'normal_uv', 'gaussdiff', 'modgauss' or 'stretchedhat'; it is 'mexican'", "value"},
      {"name not text",
       [] {
         auto a = good();
         // Replaces the name in place, keeping the argument count right, so the refusal is about
         // the type of the second argument.
         a[1] = substitute::make_scalar(1);
         return a;
       },
       "name must be one of 'hat', 'normal', 'normal_uu', 'normal_uv', 'gaussdiff', 'modgauss' or 'stretchedhat'; it is a 1 x 1 double", "class"},
      {"zero scale",
       [] { return cwt_call(substitute::make_double(8, 8), "hat", substitute::make_scalar(0)); },
       "the scales a must be a nonempty real vector of finite values above 0; it is 0", "range"},
      {"NaN scale",
       [] {
         // The first scale is valid, so the message has to point at the second element, counted
         // from 1. For a single scale, as in the next row, it says 'it is' instead.
         return cwt_call(substitute::make_double(8, 8), "hat", substitute::make_double(1, 2, {1, NAN}));
       },
       "the scales a must be a nonempty real vector of finite values above 0; element 2 is NaN", "value"},
      {"infinite scale",
       [] { return cwt_call(substitute::make_double(8, 8), "hat", substitute::make_scalar(INFINITY)); },
       "the scales a must be a nonempty real vector of finite values above 0; it is Inf", "value"},
      {"matrix of scales",
       [] {
         // The four values would each be accepted as a scale; the matrix shape alone is refused.
         return cwt_call(substitute::make_double(8, 8), "hat", substitute::make_double(2, 2, {1, 1, 1, 1}));
       },
       "the scales a must be a nonempty real vector of finite values above 0; it is a 2 x 2 double", "size"},
      {"complex scale",
       [] {
         // A complex class is refused by itself, whatever its imaginary part holds, and is
         // reported as a fault of class and not of value.
         return cwt_call(substitute::make_double(8, 8), "hat",
                         substitute::make_numeric(mxDOUBLE_CLASS, {1, 1}, true));
       },
       "the scales a must be a nonempty real vector of finite values above 0; it is a 1 x 1 complex double", "class"},
      {"zero orientations", [] { return with(good(), "orientations", substitute::make_scalar(0)); },
       "option 'orientations' must be a positive integer at most 1000000; it is 0", "range"},
      {"fractional orientations", [] { return with(good(), "orientations", substitute::make_scalar(2.5)); },
       "option 'orientations' must be a positive integer at most 1000000; it is 2.5", "value"},
      {"orientations as text", [] { return with(good(), "orientations", substitute::make_text("3")); },
       "option 'orientations' must be a positive integer at most 1000000; it is a 1 x 1 char", "class"},
      {"params too many", [] { return with(good(), "params", cell_of({1})); },
       "option 'params' must be a cell of 0 finite real scalars for wav_hat (see wav_hat ([])); it is a 1 x 1 cell",
       "size"},
      {"params not a cell",
       [] {
         auto a = cwt_call(substitute::make_double(8, 8), "normal", substitute::make_scalar(1));
         return with(std::move(a), "params", substitute::make_scalar(1));
       },
       "option 'params' must be a cell array; it is a 1 x 1 double", "class"},
      {"params too few",
       [] {
         // This wavelet takes two parameters and gets one. The value itself is finite, so the
         // count is what is refused.
         auto a = cwt_call(substitute::make_double(8, 8), "stretchedhat", substitute::make_scalar(1));
         return with(std::move(a), "params", cell_of({0.5}));
       },
       "option 'params' must be a cell of 2 finite real scalars for wav_stretchedhat (see wav_stretchedhat ([])); "
       "it is a 1 x 1 cell",
       "size"},
      {"params NaN",
       [] {
         // The count is right here, so the check moves on to the element and reports it by
         // position and by parameter name.
         auto a = cwt_call(substitute::make_double(8, 8), "modgauss", substitute::make_scalar(1));
         return with(std::move(a), "params", cell_of({NAN}));
       },
       "option 'params' element 1 (k_0) must be a finite real scalar; it is NaN", "value"},
      {"zero threads", [] { return with(good(), "threads", substitute::make_scalar(0)); },
       "option 'threads' must be a positive integer at most 1024; it is 0", "range"},
      {"unknown option", [] { return with(good(), "scales", substitute::make_scalar(1)); },
       "unknown option 'scales' (argument 4); the options are 'params', 'threads', 'orientations', 'grid' and 'phi0'", "option"},
  };
  const sphaera::testing::Module& module = wav_cwt();
  for (const BadCall& c : table) {
    auto args = c.make();
    // Counted after the arguments are built, so they are part of the baseline; the count must be
    // the same after the call, while they and out are still alive.
    const std::size_t arrays_before = substitute::live_arrays();
    auto out = module.call(views(args));
    EXPECT_TRUE(out.raised) << c.what;
    // rfind with position 0 can match only at the start, so this is a prefix test. Text that
    // follows the listed message does not fail the row.
    EXPECT_EQ(out.error.rfind(std::string("wav_cwt: ") + c.message, 0), 0u) << c.what << ": " << out.error;
    EXPECT_EQ(out.error_id, std::string("sphaera:wav_cwt:") + c.fault) << c.what;
    // The output slot must exist, as at() would throw otherwise, but hold nothing.
    EXPECT_EQ(out.outputs.at(0), nullptr) << c.what;
    EXPECT_EQ(substitute::live_arrays(), arrays_before) << c.what;
    // Compared with zero and not with an earlier count, so a block that one row leaves behind also
    // fails the rows after it.
    EXPECT_EQ(substitute::live_host_blocks(), 0u) << c.what;
  }
}

// The same kind of table for wav_coefficients, whose required arguments are name, scales and B.
// That order does not fit cwt_call, so the rows build their lists by hand.
TEST(WavCwtModule, CoefficientsRefuseBadArguments) {
  const std::vector<BadCall> table = {
      {"two arguments",
       [] {
         std::vector<Array> a;
         a.push_back(substitute::make_text("hat"));
         a.push_back(substitute::make_scalar(1));
         return a;
       },
       "B is missing (argument 3); usage: [P, lost, Ng] = wav_coefficients (name, a, B, 'params', {...}, 'threads', T)",
       "nargin"},
      {"zero B",
       [] {
         std::vector<Array> a;
         a.push_back(substitute::make_text("hat"));
         a.push_back(substitute::make_scalar(1));
         a.push_back(substitute::make_scalar(0));
         return a;
       },
       "B must be a positive integer at most 8192; it is 0", "range"},
      {"B too large",
       [] {
         std::vector<Array> a;
         a.push_back(substitute::make_text("hat"));
         a.push_back(substitute::make_scalar(1));
         // Together with the zero above, this tries both ends of the range 1 to 8192. The message
         // must print the value as 100000, not in exponent form.
         a.push_back(substitute::make_scalar(1e5));
         return a;
       },
       "B must be a positive integer at most 8192; it is 100000", "range"},
      {"unknown name",
       [] {
         std::vector<Array> a;
         a.push_back(substitute::make_text("halo"));
         a.push_back(substitute::make_scalar(1));
         a.push_back(substitute::make_scalar(4));
         return a;
       },
       "name must be one of 'hat', 'normal', 'normal_uu', 'normal_uv', 'gaussdiff', 'modgauss' or 'stretchedhat'; it is 'halo'", "value"},
      {"orientations are not an option here",
       [] {
         std::vector<Array> a;
         a.push_back(substitute::make_text("hat"));
         a.push_back(substitute::make_scalar(1));
         a.push_back(substitute::make_scalar(4));
         // wav_cwt accepts this option, but here it must be refused as unknown, and the message
         // lists only the two options this function has.
         return with(std::move(a), "orientations", substitute::make_scalar(3));
       },
       "unknown option 'orientations' (argument 4); the options are 'params' and 'threads'", "option"},
  };
  const sphaera::testing::Module& module = wav_coefficients();
  for (const BadCall& c : table) {
    auto args = c.make();
    auto out = module.call(views(args), 2);
    EXPECT_TRUE(out.raised) << c.what;
    EXPECT_EQ(out.error.rfind(std::string("wav_coefficients: ") + c.message, 0), 0u)
        << c.what << ": " << out.error;
    EXPECT_EQ(out.error_id, std::string("sphaera:wav_coefficients:") + c.fault) << c.what;
    EXPECT_EQ(substitute::live_host_blocks(), 0u) << c.what;
  }
}

// A scale too small for the bandwidth warns once per such scale.
TEST(WavCwtModule, ScalesTooSmallForTheBandwidthWarn) {
  // Both scales, 0.3 and 0.002, are too small for a 16 x 16 grid, so two warnings are due. A
  // warning does not end the call: the transform is still returned and its shape is checked below.
  const sphaera::testing::Module& module = wav_cwt();
  auto args =
      cwt_call(substitute::make_double(16, 16), "normal", substitute::make_double(1, 2, {0.3, 0.002}));
  auto out = module.call(views(args));
  ASSERT_FALSE(out.raised) << out.error;
  // An ASSERT, since the lines below index warnings[1].
  ASSERT_EQ(out.warnings.size(), 2u);
  for (const std::string& w : out.warnings) EXPECT_EQ(w.rfind("sphaera:wav_cwt:inexact: at scale ", 0), 0u) << w;
  // The warning names the bandwidth that holds the wavelet, and nothing else.
  EXPECT_NE(out.warnings[1].find(" would hold it"), std::string::npos) << out.warnings[1];
  EXPECT_EQ(out.warnings[1].find("larger scale"), std::string::npos) << out.warnings[1];
  const mxArray* W = out.outputs.at(0).get();
  // The shape is 16 x 16 x 1 x 2: one orientation and two scales. The orientation dimension stays
  // although its size is 1, because the scales come after it.
  ASSERT_EQ(mxGetNumberOfDimensions(W), 4u);
  EXPECT_EQ(mxGetDimensions(W)[2], 1u);
  EXPECT_EQ(mxGetDimensions(W)[3], 2u);
  // A real map with a real wavelet gives a result without an imaginary part.
  EXPECT_FALSE(mxIsComplex(W));
}

// The host refuses the result: its own error, nothing of the call left.
TEST(WavCwtModule, AResultBeyondTheHostsMemoryIsItsError) {
  const sphaera::testing::Module& module = wav_cwt();
  // The result would be 8 x 8 x 64 doubles, or 32768 bytes, well over the 4096 bytes allowed
  // below.
  auto args = with(good(), "orientations", substitute::make_scalar(64));
  const std::size_t arrays_before = substitute::live_arrays();
  // Set only after the arguments exist, so that building them is not what runs into the limit.
  substitute::set_allocation_limit(1 << 12);
  auto out = module.call(views(args));
  // The largest size_t, in effect no limit. It is restored before the checks, so that a failed one
  // cannot leave the limit in force for later tests.
  substitute::set_allocation_limit(static_cast<std::size_t>(-1));
  EXPECT_TRUE(out.raised);
  // Searched for anywhere in the text, as the error is the host's own and need not start with the
  // function's name.
  EXPECT_NE(out.error.find("out of memory"), std::string::npos) << out.error;
  EXPECT_EQ(substitute::live_arrays(), arrays_before);
  EXPECT_EQ(substitute::live_host_blocks(), 0u);
}

// Takes a successful call with a complex map and several options, then checks both that the counts
// return to their start and that the map still holds its values.
TEST(WavCwtModule, ArgumentsAreUntouchedAndNothingIsLeftBehind) {
  const sphaera::testing::Module& module = wav_cwt();
  std::vector<double> re(64), im(64);
  for (int i = 0; i < 64; ++i) {
    re[i] = std::sin(0.3 * i);
    im[i] = std::cos(0.7 * i);
  }
  // re and im are kept as the reference for the comparison at the end. Their values vary from
  // sample to sample, so a change made in place would show.
  auto args = cwt_call(substitute::make_double(8, 8, re, im), "modgauss", substitute::make_scalar(0.7));
  args = with(std::move(args), "orientations", substitute::make_scalar(2));
  args = with(std::move(args), "params", cell_of({3}));
  args = with(std::move(args), "Threads", substitute::make_scalar(2));  // names in any case
  const std::size_t arrays_before = substitute::live_arrays();
  {
    // The inner block ends the life of out, and with it the result, before the arrays are counted;
    // counted inside, W would look like something left behind.
    auto out = module.call(views(args));
    ASSERT_FALSE(out.raised) << out.error;
    const mxArray* W = out.outputs.at(0).get();
    EXPECT_TRUE(mxIsComplex(W));
    // With a single scale there is no fourth dimension: the result is 8 x 8 x 2, the last being
    // the orientations.
    ASSERT_EQ(mxGetNumberOfDimensions(W), 3u);
    EXPECT_EQ(mxGetDimensions(W)[0], 8u);
    EXPECT_EQ(mxGetDimensions(W)[2], 2u);
  }
  EXPECT_EQ(substitute::live_arrays(), arrays_before);
  EXPECT_EQ(substitute::live_host_blocks(), 0u);
  // Compared without tolerance: the module was handed views of these same arrays, so a write
  // through them would be seen here.
  EXPECT_EQ(substitute::real_part(args[0].get()), re);
  EXPECT_EQ(substitute::imag_part(args[0].get()), im);
}

}  // namespace
