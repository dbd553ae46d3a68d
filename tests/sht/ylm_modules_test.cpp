// ylm_analysis and ylm_synthesis called as a host calls them, through the
// substitute host: every refused argument with its message, the results
// against the long-double reference, stacks, thread counts, the interrupt
// hook, and nothing left behind by any failing or interrupted call, whether
// errors unwind the modules' frames or jump past them.

#include "tests/forward/grid_samples.h"
#include "tests/reliability/leak_check.h"
#include "tests/support/module_loader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <limits>
#include <string>
#include <vector>

namespace {

using substitute::Array;
using Complex = std::complex<double>;
// Serves both as "no allocation limit" and as an interrupt count that a call never reaches, so a
// call runs to its end while its polls are counted.
constexpr std::size_t no_limit = std::numeric_limits<std::size_t>::max();

// The static object is made on the first call and then shared by all tests, so what the module
// caches in one test is still there in the next until clear() is called. Its address is stable,
// and the tests compare it to tell the two modules apart.
const sphaera::testing::Module& analysis() {
  static const sphaera::testing::Module m("ylm_analysis");
  return m;
}
const sphaera::testing::Module& synthesis() {
  static const sphaera::testing::Module m("ylm_synthesis");
  return m;
}

// The cached constants and plans are released before FFTW's planner memory
// is handed back (which invalidates every plan), then the leak checker asks.
bool nothing_leaked() {
  analysis().clear();
  synthesis().clear();
  return sphaera::testing::nothing_leaked();
}

// Both parts of every output, bit for bit, with the shape.
std::string bits_of(const substitute::CallOutcome& out) {
  // An error's text goes into the string, so a raised call does not compare equal to one that gave
  // a result.
  std::string s = out.raised ? "raised " + out.error : "";
  for (const Array& a : out.outputs) {
    // A call that failed or was interrupted leaves null outputs; they add nothing to the string.
    if (!a) continue;
    const mwSize* d = mxGetDimensions(a.get());
    // The dimensions go in as raw bytes before the data, so a 2 x 8 and a 4 x 4 result with the
    // same values differ. Comparing bytes also tells 0.0 from -0.0 and lets identical NaNs match,
    // which == on doubles would not do.
    s.append(reinterpret_cast<const char*>(d), mxGetNumberOfDimensions(a.get()) * sizeof(mwSize));
    for (const std::vector<double>& part : {substitute::real_part(a.get()), substitute::imag_part(a.get())})
      s.append(reinterpret_cast<const char*>(part.data()), part.size() * sizeof(double));
    // The tag keeps a real result apart from a complex one that holds the same numbers.
    s += mxIsComplex(a.get()) ? "c" : "r";
  }
  return s;
}

// Repeatable samples within -0.9 to 0.9: the same n and seed give the same values on each run. For
// seed 0.37 the first is 0.9 sin(0.37 + 0.0925), about 0.40.
std::vector<double> pseudo_random(std::size_t n, double seed) {
  std::vector<double> v(n);
  for (std::size_t k = 0; k < n; ++k) v[k] = std::sin(seed * static_cast<double>(k + 1) + 0.25 * seed) * 0.9;
  return v;
}

// Fills a side x side x count array in storage order. Its matrices lie one after another, so
// matrix k starts at element k * side * side; the stack test cuts single matrices out by that
// rule.
Array stack(std::size_t side, std::size_t count, bool complex, double seed) {
  Array a = substitute::make_numeric(mxDOUBLE_CLASS, {side, side, count}, complex);
  const std::size_t n = side * side * count;
  const std::vector<double> re = pseudo_random(n, seed);
  std::copy(re.begin(), re.end(), mxGetPr(a.get()));
  if (complex) {
    // The shifted seed gives the imaginary part other values than the real part, so mixing up the
    // two parts changes the results.
    const std::vector<double> im = pseudo_random(n, seed + 0.5);
    std::copy(im.begin(), im.end(), mxGetPi(a.get()));
  }
  return a;
}

// The host form (column-major) of a reference grid.
Array host_grid(const sphaera::reference::Grid& g) {
  // A reference grid of bandwidth B has 2B rows and 2B columns. Both parts are reordered the same
  // way, so each sample keeps its real and imaginary value together.
  const int side = 2 * g.B;
  return substitute::make_double(side, side, sphaera::reference::host_order(g.re, side),
                                 sphaera::reference::host_order(g.im, side));
}

// The packed position p of a B x B host matrix sits at row p / B, column p % B.
Complex packed(const mxArray* c, int B, int p) {
  // Host matrices are column-major, so consecutive p run along a row and are B elements apart in
  // memory. For B = 3, p = 5 sits at row 1, column 2, which is element 1 + 3 * 2 = 7. p must lie
  // in 0 to B * B - 1.
  const std::size_t at = static_cast<std::size_t>(p / B) + static_cast<std::size_t>(B) * (p % B);
  return {substitute::real_part(c)[at], substitute::imag_part(c)[at]};
}

// One row of the table of refused calls. It owns its arguments and only lends them to a call, so
// the same row can be run several times; module points at one of the static modules and is not
// owned. error is compared as a whole text, not as a fragment. nlhs comes last with a default, so
// rows that ask for one output leave it out.
struct Refused {
  std::string what;
  const sphaera::testing::Module* module;
  std::vector<Array> args;
  std::string error;
  std::string fault;  // the last part of the identifier sphaera:<function>:<fault>
  int nlhs = 1;
};

// Builds the table in two parts: a loop adds the refusals both modules share, with texts put
// together from the function and argument names, then come the rules of one module or of the
// grids. For analysis a shape message reads "ylm_analysis: F must be ...; it is " followed by, for
// example, "a 4 x 4 cell". The arrays live as long as the returned vector.
std::vector<Refused> refused_calls() {
  const sphaera::testing::Module* a = &analysis();
  const sphaera::testing::Module* s = &synthesis();
  // The array is moved in with push_back, because a braced initializer list would copy its
  // elements.
  auto one = [](Array x) {
    std::vector<Array> v;
    v.push_back(std::move(x));
    return v;
  };
  // Puts x in front, so the map or coefficient array becomes argument 1 and the first option name
  // argument 2. The argument numbers in the expected messages rest on this order.
  auto with = [](Array x, std::vector<Array> more) {
    more.insert(more.begin(), std::move(x));
    return more;
  };
  auto pair = [](const char* name, Array value) {
    std::vector<Array> v;
    v.push_back(substitute::make_text(name));
    v.push_back(std::move(value));
    return v;
  };
  const std::string F_shape =
      " must be an nlat x nlon double matrix or an nlat x nlon x K double array (real or complex); it is ";
  const std::string C_shape = " must be a B x B double matrix or a B x B x K double array (real or complex); it is ";
  std::vector<Refused> r;
  for (const auto& [m, name, arg] : {std::tuple{a, "ylm_analysis", "F"}, std::tuple{s, "ylm_synthesis", "C"}}) {
    const std::string f = std::string(name) + ": ";
    const std::string shape = std::string(arg) + (m == a ? F_shape : C_shape);
    const std::string options =
        m == a ? "'grid', 'phi0', 'bandwidth', 'spin' and 'threads'" : "'grid', 'size', 'phi0', 'real', 'spin' and 'threads'";
    // The same names in two wordings: the list with "and" follows an unknown option, the list with
    // "or" follows a name that is not text.
    const std::string either =
        m == a ? "'grid', 'phi0', 'bandwidth', 'spin' or 'threads'" : "'grid', 'size', 'phi0', 'real', 'spin' or 'threads'";
    r.push_back({"no argument", m, {},
                 f + (m == a ? "F is missing (argument 1); usage: C = ylm_analysis (F, 'grid', rule, 'phi0', p, "
                               "'bandwidth', B, 'spin', S, 'threads', T)"
                             : "C is missing (argument 1); usage: F = ylm_synthesis (C, 'grid', rule, 'size', "
                               "[nlat nlon], 'phi0', p, 'real', R, 'spin', S, 'threads', T)"),
                 "nargin"});
    // The argument is acceptable; the trailing 2 is nlhs, so only the number of requested outputs
    // is refused.
    r.push_back({"two outputs", m, one(substitute::make_double(4, 4)),
                 f + (m == a ? "gives 1 result (C); 2 were asked for" : "gives 1 result (F); 2 were asked for"),
                 "nargout", 2});
    // Each of these has the acceptable shape 4 x 4, so the class alone is at fault.
    for (const auto& [cls, cls_name] : {std::pair{mxSINGLE_CLASS, "single"}, std::pair{mxINT32_CLASS, "int32"},
                                        std::pair{mxLOGICAL_CLASS, "logical"}, std::pair{mxCHAR_CLASS, "char"}})
      r.push_back({std::string("4 x 4 ") + cls_name, m, one(substitute::make_numeric(cls, {4, 4}, false)),
                   f + shape + "a 4 x 4 " + cls_name, "class"});
    r.push_back({"cell", m, one(substitute::make_cell(4, 4)), f + shape + "a 4 x 4 cell", "class"});
    // Sparse storage counts as a wrong class even though the values are complex doubles.
    r.push_back({"sparse", m, one(substitute::make_sparse(4, 4, 3, true)), f + shape + "a 4 x 4 sparse complex double",
                 "class"});
    // From here the class is right and the dimensions are wrong, so the fault changes from "class"
    // to "size": an empty matrix, a stack of no matrices, and four dimensions.
    r.push_back({"0 x 0", m, one(substitute::make_empty()), f + shape + "a 0 x 0 double", "size"});
    r.push_back({"4 x 4 x 0", m, one(substitute::make_numeric(mxDOUBLE_CLASS, {4, 4, 0}, false)),
                 f + shape + "a 4 x 4 x 0 double", "size"});
    r.push_back({"4 x 4 x 2 x 2", m, one(substitute::make_numeric(mxDOUBLE_CLASS, {4, 4, 2, 2}, false)),
                 f + shape + "a 4 x 4 x 2 x 2 double", "size"});
    r.push_back({"option without value", m, with(substitute::make_double(4, 4), one(substitute::make_text("threads"))),
                 f + "option 'threads' (argument 2) needs a value after it", "option"});
    // 'thread' is a beginning of 'threads' and is still unknown: option names are not completed
    // from a prefix.
    r.push_back({"unknown option", m, with(substitute::make_double(4, 4), pair("thread", substitute::make_scalar(2))),
                 f + "unknown option 'thread' (argument 2); the options are " + options, "option"});
    // The two scalars form a full name and value pair, so what is refused is the type of the name
    // and not a missing value.
    r.push_back({"option name not text", m,
                 with(substitute::make_double(4, 4), with(substitute::make_scalar(2), one(substitute::make_scalar(2)))),
                 f + "argument 2 must be an option name (" + either + "); it is a 1 x 1 double", "option"});
    {
      // Option names match whatever their case, so "THREADS" repeats "threads", and the message
      // gives the lower-case name. The map is argument 1 and the first pair arguments 2 and 3,
      // which puts the second name at 4.
      std::vector<Array> twice = with(substitute::make_double(4, 4), pair("threads", substitute::make_scalar(2)));
      // The range-for keeps the temporary vector alive until the loop ends, so its elements can be
      // moved out.
      for (Array& x : pair("THREADS", substitute::make_scalar(3))) twice.push_back(std::move(x));
      r.push_back({"repeated option", m, std::move(twice),
                   f + "option 'threads' is given twice (arguments 2 and 4)", "option"});
    }
    // The two faults differ: 0, -1 and 2000 are integers outside 1 to 1024 and give "range", while
    // 1.5 and NaN are not integers and give "value". The name is passed as "Threads" and comes
    // back in lower case.
    for (const auto& [t, text, fault] : {std::tuple{0.0, "0", "range"}, std::tuple{-1.0, "-1", "range"},
                                         std::tuple{1.5, "1.5", "value"}, std::tuple{2000.0, "2000", "range"},
                                         std::tuple{std::nan(""), "NaN", "value"}})
      r.push_back({std::string("threads ") + text, m,
                   with(substitute::make_double(4, 4), pair("Threads", substitute::make_scalar(t))),
                   f + "option 'threads' must be a positive integer at most 1024; it is " + text, fault});
  }
  // Coefficients are square; maps of any nlat x nlon are read.
  r.push_back({"4 x 6", s, one(substitute::make_double(4, 6)), "ylm_synthesis: C" + C_shape + "a 4 x 6 double", "size"});
  // It holds 16 elements, as many as a valid 4 x 4 matrix, but its two matrices are 4 x 2. Each
  // matrix of a stack must be square, not just the total count right.
  r.push_back({"4 x 2 x 2", s, one(substitute::make_numeric(mxDOUBLE_CLASS, {4, 2, 2}, true)),
               "ylm_synthesis: C" + C_shape + "a 4 x 2 x 2 complex double", "size"});
  // 'real' here and 'size' below are options of synthesis. Analysis must refuse them as unknown
  // instead of ignoring them, and its list of options must not name them.
  r.push_back({"real for analysis", a, with(substitute::make_double(4, 4), pair("real", substitute::make_scalar(1))),
               "ylm_analysis: unknown option 'real' (argument 2); the options are 'grid', 'phi0', 'bandwidth', "
               "'spin' and 'threads'",
               "option"});
  r.push_back({"size for analysis", a, with(substitute::make_double(4, 4), pair("size", substitute::make_double(1, 2))),
               "ylm_analysis: unknown option 'size' (argument 2); the options are 'grid', 'phi0', 'bandwidth', "
               "'spin' and 'threads'",
               "option"});
  r.push_back({"bandwidth for synthesis", s,
               with(substitute::make_double(4, 4), pair("bandwidth", substitute::make_scalar(2))),
               "ylm_synthesis: unknown option 'bandwidth' (argument 2); the options are 'grid', 'size', 'phi0', "
               "'real', 'spin' and 'threads'",
               "option"});
  // The grids: a rule that is not one, rows the rule does not take, a
  // bandwidth the grid cannot resolve, a longitude that is not a number.
  const std::string rules = "one of 'fejer1', 'clenshaw_curtis', 'gauss' or 'driscoll_healy'";
  for (const auto& [m, name] : {std::pair{a, "ylm_analysis"}, std::pair{s, "ylm_synthesis"}}) {
    const std::string f = std::string(name) + ": ";
    // A beginning of 'fejer1' is not taken for it, just as with option names.
    r.push_back({"unknown rule", m, with(substitute::make_double(4, 4), pair("grid", substitute::make_text("fejer"))),
                 f + "option 'grid' must be " + rules + "; it is 'fejer'", "value"});
    r.push_back({"rule not text", m, with(substitute::make_double(4, 4), pair("Grid", substitute::make_scalar(1))),
                 f + "option 'grid' must be " + rules + "; it is a 1 x 1 double", "class"});
    for (const auto& [v, text] : {std::pair{std::nan(""), "NaN"}, std::pair{HUGE_VAL, "Inf"}})
      r.push_back({std::string("phi0 ") + text, m, with(substitute::make_double(4, 4), pair("phi0", substitute::make_scalar(v))),
                   f + "option 'phi0' must be a finite real scalar; it is " + text, "value"});
    // A wrong number of elements is a "size" fault, unlike the non-finite scalars above, which are
    // "value" faults.
    r.push_back({"phi0 of two", m, with(substitute::make_double(4, 4), pair("PHI0", substitute::make_double(1, 2))),
                 f + "option 'phi0' must be a finite real scalar; it is a 1 x 2 double", "size"});
  }
  // Captures the helpers above by reference, so it must not outlive this function. The rule
  // becomes arguments 2 and 3, and further options can be appended after it.
  auto grid_of = [&](const char* rule, Array map) {
    return with(std::move(map), pair("grid", substitute::make_text(rule)));
  };
  // One row is a fine shape for a map in general; it is this rule that needs two. The message
  // therefore names the rule and the row count instead of repeating the shape text.
  r.push_back({"clenshaw_curtis of one row", a, grid_of("clenshaw_curtis", substitute::make_double(1, 4)),
               "ylm_analysis: a 'clenshaw_curtis' grid needs at least 2 rows; F has 1", "size"});
  r.push_back({"driscoll_healy of odd rows", a, grid_of("driscoll_healy", substitute::make_double(7, 8)),
               "ylm_analysis: a 'driscoll_healy' grid needs an even number of rows; F has 7", "size"});
  // No rule is given, and the message names 'fejer1', so that is the default. Its limit for 180
  // rows is 180 / 2 = 90, and 91 is the first value above it.
  r.push_back({"bandwidth above the exact one", a,
               with(substitute::make_double(180, 360), pair("bandwidth", substitute::make_scalar(91))),
               "ylm_analysis: option 'bandwidth' must be at most 90, the largest exact bandwidth of the 180 x 360 "
               "'fejer1' grid; it is 91",
               "range"});
  {
    // For 'gauss' the limit here equals the 5 rows instead of half of them, so 6 is the first
    // value refused. Together with the case above this shows that the limit depends on the rule.
    std::vector<Array> args = grid_of("gauss", substitute::make_double(5, 12));
    for (Array& x : pair("bandwidth", substitute::make_scalar(6))) args.push_back(std::move(x));
    r.push_back({"bandwidth above gauss's", a, std::move(args),
                 "ylm_analysis: option 'bandwidth' must be at most 5, the largest exact bandwidth of the 5 x 12 "
                 "'gauss' grid; it is 6",
                 "range"});
  }
  // 2.5 is below the bandwidth of 4 that an 8 x 8 map gives, so it is refused for not being an
  // integer and not for its size.
  r.push_back({"bandwidth not a count", a,
               with(substitute::make_double(8, 8), pair("bandwidth", substitute::make_scalar(2.5))),
               "ylm_analysis: option 'bandwidth' must be a positive integer at most 46340; it is 2.5", "value"});
  // Passes valid 4 x 4 coefficients with a rule and an output size, so the fault can only lie in
  // how the size fits the rule or in the size itself.
  auto sized = [&](const char* rule, Array size) {
    std::vector<Array> args = grid_of(rule, substitute::make_double(4, 4));
    for (Array& x : pair("size", std::move(size))) args.push_back(std::move(x));
    return args;
  };
  // The pair is rows then columns. Synthesis has no input map to count rows in, so the row rule is
  // applied to the requested size and the message says where the number came from.
  r.push_back({"clenshaw_curtis of size 1 x 4", s, sized("clenshaw_curtis", substitute::make_double(1, 2, {1, 4})),
               "ylm_synthesis: a 'clenshaw_curtis' grid needs at least 2 rows; option 'size' gives 1", "size"});
  r.push_back({"driscoll_healy of size 7 x 8", s, sized("driscoll_healy", substitute::make_double(1, 2, {7, 8})),
               "ylm_synthesis: a 'driscoll_healy' grid needs an even number of rows; option 'size' gives 7", "size"});
  r.push_back({"size of three", s, sized("gauss", substitute::make_double(1, 3, {4, 4, 4})),
               "ylm_synthesis: option 'size' must be a pair of positive integers, each at most 16777216; it is a "
               "1 x 3 double",
               "size"});
  // "ab" has two elements, as a valid pair does, so the fault is its class and not its length.
  r.push_back({"size as text", s, sized("gauss", substitute::make_text("ab")),
               "ylm_synthesis: option 'size' must be a pair of positive integers, each at most 16777216; it is a "
               "1 x 2 char",
               "class"});
  r.push_back({"real not a scalar", s, with(substitute::make_double(4, 4), pair("real", substitute::make_double(1, 2))),
               "ylm_synthesis: option 'real' must be true or false (a logical or real scalar); it is a 1 x 2 double",
               "size"});
  // Four characters are wrong in both class and size. The expected fault is "class", so the class
  // has to be judged before the number of elements.
  r.push_back({"real as text", s, with(substitute::make_double(4, 4), pair("REAL", substitute::make_text("true"))),
               "ylm_synthesis: option 'real' must be true or false (a logical or real scalar); it is a 1 x 4 char",
               "class"});
  return r;
}

// Runs the whole table twice, once with errors that unwind the module's frames and once with
// errors that jump past them. In the second pass destructors in those frames do not run, so the
// counts at the end show whether cleanup depends on them.
TEST(YlmModules, RefusedArgumentsNameTheFunctionAndLeaveNothingBehind) {
  // The table must exist before the counts are read: its arrays live until the end of the test and
  // would otherwise look like leftovers.
  const std::vector<Refused> calls = refused_calls();
  const std::size_t arrays = substitute::live_arrays(), blocks = substitute::live_host_blocks();
  for (bool unwind : {true, false}) {
    substitute::set_error_unwinding(unwind);
    for (const Refused& c : calls) {
      SCOPED_TRACE(c.what + (unwind ? " (unwinding)" : " (jumping)"));
      const substitute::CallOutcome out = c.module->call(sphaera::testing::views(c.args), c.nlhs);
      EXPECT_TRUE(out.raised);
      EXPECT_EQ(out.error, c.error);
      // For a thread count of 0 in analysis this gives sphaera:ylm_analysis:range.
      EXPECT_EQ(out.error_id, std::string("sphaera:") + (c.module == &analysis() ? "ylm_analysis" : "ylm_synthesis") +
                                  ":" + c.fault);
      EXPECT_EQ(out.printed, "");
      for (const Array& o : out.outputs) EXPECT_EQ(o, nullptr);
    }
  }
  // The setting belongs to the substitute host and outlives the test, so it is put back for the
  // tests that follow.
  substitute::set_error_unwinding(true);
  EXPECT_EQ(substitute::live_arrays(), arrays);
  EXPECT_EQ(substitute::live_host_blocks(), blocks);
  EXPECT_TRUE(nothing_leaked());
}

// A result the host cannot give ends in the host's own error; the engine is
// never reached, nothing stays, and the next call works.
TEST(YlmModules, AResultTheHostCannotGiveIsItsOutOfMemoryError) {
  // The 16 x 16 map gives 8 x 8 coefficients, 64 * 8 = 512 bytes for each part; the 8 x 8
  // coefficients give a 16 x 16 map, 256 * 8 = 2048 bytes for each part. If these sizes change,
  // the limit set below must stay under the smaller one.
  const Array F = stack(16, 1, false, 0.3), C = stack(8, 1, true, 0.7);
  const std::size_t arrays = substitute::live_arrays(), blocks = substitute::live_host_blocks();
  for (bool unwind : {true, false}) {
    substitute::set_error_unwinding(unwind);
    for (const auto& [module, arg] : {std::pair{&analysis(), F.get()}, std::pair{&synthesis(), C.get()}}) {
      substitute::set_allocation_limit(500);  // both parts of each result need 512 or 2048 bytes
      const substitute::CallOutcome out = module->call({arg});
      // Lifted straight after the call, since the repeated call below needs its memory.
      substitute::set_allocation_limit(no_limit);
      EXPECT_TRUE(out.raised);
      EXPECT_NE(out.error.find("out of memory"), std::string::npos) << out.error;
      EXPECT_EQ(out.outputs[0], nullptr);
      // The same argument must now succeed, which shows that the failed call left the module
      // usable.
      EXPECT_FALSE(module->call({arg}).raised);
    }
  }
  substitute::set_error_unwinding(true);
  EXPECT_EQ(substitute::live_arrays(), arrays);
  EXPECT_EQ(substitute::live_host_blocks(), blocks);
  EXPECT_TRUE(nothing_leaked());
}

// Analysis of a band-limited map from the long-double reference gives its
// coefficients, and their synthesis gives the map back, at small and odd B.
TEST(YlmModules, BandLimitedMapsAndTheirCoefficients) {
  // B = 1 is the smallest case, a 2 x 2 map with a single coefficient; 3 and 17 cover odd
  // bandwidths.
  for (int B : {1, 2, 3, 8, 17}) {
    const std::vector<Complex> f = sphaera::reference::random_coefficients(B, 11 + B);
    const sphaera::reference::Grid g = sphaera::reference::band_limited_grid(B, f);
    const Array grid = host_grid(g);
    const substitute::CallOutcome out = analysis().call({grid.get()});
    ASSERT_FALSE(out.raised) << out.error;
    const mxArray* c = out.outputs[0].get();
    // The shape checks stop the test on failure because packed() below indexes B * B elements
    // without checking.
    ASSERT_EQ(mxGetM(c), std::size_t(B));
    ASSERT_EQ(mxGetN(c), std::size_t(B));
    ASSERT_TRUE(mxIsComplex(c));
    double worst = 0.0;
    // The largest absolute error over the coefficients, measured as the modulus of the complex
    // difference.
    for (int p = 0; p < B * B; ++p) worst = std::max(worst, std::abs(packed(c, B, p) - f[p]));
    EXPECT_LT(worst, 1e-14) << "analysis, B = " << B;

    // The coefficients as a host matrix, then their samples.
    std::vector<double> re(B * B), im(B * B);
    for (int p = 0; p < B * B; ++p) {
      // The same placement that packed() reads. For B = 2, p = 1 belongs to row 0, column 1, which
      // is element 0 + 2 * 1 = 2.
      re[p / B + B * (p % B)] = f[p].real();
      im[p / B + B * (p % B)] = f[p].imag();
    }
    // Built from the reference coefficients and not from the analysis result, so an error in
    // analysis cannot hide or cause one in synthesis.
    const Array coefficients = substitute::make_double(B, B, re, im);
    const substitute::CallOutcome back = synthesis().call({coefficients.get()});
    ASSERT_FALSE(back.raised) << back.error;
    const std::vector<double> map_re = substitute::real_part(back.outputs[0].get());
    const std::vector<double> map_im = substitute::imag_part(back.outputs[0].get());
    const std::vector<double> want_re = sphaera::reference::host_order(g.re, 2 * B);
    const std::vector<double> want_im = sphaera::reference::host_order(g.im, 2 * B);
    // No 'size' is given, so the map is expected to come out 2B x 2B like the reference grid. The
    // loop below indexes both by the same k and needs equal lengths.
    ASSERT_EQ(map_re.size(), want_re.size());
    worst = 0.0;
    for (std::size_t k = 0; k < map_re.size(); ++k)
      worst = std::max(worst, std::abs(Complex(map_re[k], map_im[k]) - Complex(want_re[k], want_im[k])));
    EXPECT_LT(worst, 1e-13) << "synthesis, B = " << B;
  }
}

// A real argument is the complex one with a zero imaginary part; 'real'
// gives the real part of the complex samples; a stack gives, bit for bit,
// the results of its matrices one by one; every thread count the same bits.
TEST(YlmModules, RealArgumentsRealMapsStacksAndThreadCountsAgree) {
  // With B = 17, analysis reads 34 x 34 maps and synthesis reads 17 x 17 coefficients.
  const std::size_t B = 17, K = 3;
  for (const bool is_analysis : {true, false}) {
    const sphaera::testing::Module& m = is_analysis ? analysis() : synthesis();
    const std::size_t side = is_analysis ? 2 * B : B;
    const Array all = stack(side, K, true, 0.37);
    const Array threads = substitute::make_text("threads");
    const Array real_flag = substitute::make_text("real");
    const Array yes = substitute::make_scalar(1);
    std::vector<Array> counts;
    // The first entry, one thread, makes the reference results, and the second is used for the
    // single matrices. Seven is more threads than the stack has matrices.
    for (double t : {1, 2, 7}) counts.push_back(substitute::make_scalar(t));
    // The real stack too: every thread count, and each matrix alone.
    const Array real_all = stack(side, K, false, 0.29);
    const std::string real_reference = bits_of(m.call({real_all.get(), threads.get(), counts[0].get()}));
    // The comparison sits inside EXPECT_TRUE, so a failure does not print the raw bytes of both
    // results.
    for (const Array& t : counts) EXPECT_TRUE(bits_of(m.call({real_all.get(), threads.get(), t.get()})) == real_reference);
    for (std::size_t k = 0; k < K; ++k) {
      // Matrix k starts after k whole matrices. For analysis that is 34 * 34 = 1156 elements each,
      // so matrix 2 starts at element 2312.
      const double* re = mxGetPr(real_all.get()) + k * side * side;
      const Array one = substitute::make_double(side, side, {re, re + side * side});
      const substitute::CallOutcome whole = m.call({real_all.get()});
      const substitute::CallOutcome single = m.call({one.get()});
      ASSERT_FALSE(whole.raised || single.raised);
      const std::size_t n = mxGetNumberOfElements(single.outputs[0].get());
      // Runs the same check on both parts through the function pointers. The vectors are compared
      // with ==, so no rounding difference between a stack and a single matrix is allowed.
      for (auto part : {&substitute::real_part, &substitute::imag_part}) {
        const std::vector<double> w = part(whole.outputs[0].get()), x = part(single.outputs[0].get());
        EXPECT_EQ(std::vector<double>(w.begin() + k * n, w.begin() + (k + 1) * n), x) << "real stack, matrix " << k;
      }
    }

    const std::string reference = bits_of(m.call({all.get(), threads.get(), counts[0].get()}));
    for (const Array& t : counts) EXPECT_TRUE(bits_of(m.call({all.get(), threads.get(), t.get()})) == reference);
    EXPECT_TRUE(bits_of(m.call({all.get()})) == reference) << "the default thread count";

    const substitute::CallOutcome whole = m.call({all.get()});
    ASSERT_FALSE(whole.raised) << whole.error;
    // The output side reverses the input rule: analysis goes from 34 to 17, synthesis from 17 to
    // 34. n_in steps through the argument and n_out through the result, and mixing them up would
    // compare the wrong matrices.
    const std::size_t out_side = is_analysis ? B : 2 * B, n_in = side * side, n_out = out_side * out_side;
    // Must hold before the third dimension is read on the next line.
    ASSERT_EQ(mxGetNumberOfDimensions(whole.outputs[0].get()), 3u);
    EXPECT_EQ(mxGetDimensions(whole.outputs[0].get())[2], K);
    const std::vector<double> whole_re = substitute::real_part(whole.outputs[0].get());
    const std::vector<double> whole_im = substitute::imag_part(whole.outputs[0].get());
    for (std::size_t k = 0; k < K; ++k) {
      const double* re = mxGetPr(all.get()) + k * n_in;
      const double* im = mxGetPi(all.get()) + k * n_in;
      const Array one = substitute::make_double(side, side, {re, re + n_in}, {im, im + n_in});
      // Two threads here against the default count for the whole stack, so the exact comparison
      // covers the split into matrices and the thread count at once.
      const substitute::CallOutcome single = m.call({one.get(), threads.get(), counts[1].get()});
      ASSERT_FALSE(single.raised) << single.error;
      EXPECT_EQ(substitute::real_part(single.outputs[0].get()),
                std::vector<double>(whole_re.begin() + k * n_out, whole_re.begin() + (k + 1) * n_out));
      EXPECT_EQ(substitute::imag_part(single.outputs[0].get()),
                std::vector<double>(whole_im.begin() + k * n_out, whole_im.begin() + (k + 1) * n_out));

      // The real part alone, and the same with a zero imaginary part: the
      // same values to rounding (a real argument takes the shorter path).
      const Array real_part = substitute::make_double(side, side, {re, re + n_in});
      // Passing an imaginary part makes this a complex argument even though that part is all
      // zeros; the array above has none and is real.
      const Array zero_im = substitute::make_double(side, side, {re, re + n_in}, std::vector<double>(n_in, 0.0));
      const substitute::CallOutcome from_real = m.call({real_part.get()});
      const substitute::CallOutcome from_complex = m.call({zero_im.get()});
      ASSERT_FALSE(from_real.raised || from_complex.raised);
      for (auto part : {&substitute::real_part, &substitute::imag_part}) {
        const std::vector<double> x = part(from_real.outputs[0].get()), y = part(from_complex.outputs[0].get());
        ASSERT_EQ(x.size(), y.size());
        for (std::size_t i = 0; i < x.size(); ++i) EXPECT_NEAR(x[i], y[i], 1e-15) << k << ", " << i;
      }

      // Analysis has no 'real' option and would refuse the call.
      if (!is_analysis) {
        // A numeric 1 stands for true. The result must carry no imaginary part at all, and its
        // values match the real part of the complex samples to 1e-14 instead of bit for bit.
        const substitute::CallOutcome r = m.call({one.get(), real_flag.get(), yes.get()});
        ASSERT_FALSE(r.raised) << r.error;
        EXPECT_FALSE(mxIsComplex(r.outputs[0].get()));
        const std::vector<double> got = substitute::real_part(r.outputs[0].get());
        const std::vector<double> full = substitute::real_part(single.outputs[0].get());
        ASSERT_EQ(got.size(), full.size());
        for (std::size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], full[i], 1e-14) << i;
      }
    }
  }
}

// One bad value among finite ones must neither raise an error nor vanish: at least one real part
// of the result has to be non-finite. Which elements are affected is left open.
TEST(YlmModules, NonFiniteValuesPropagateWithoutHarm) {
  for (const bool is_analysis : {true, false}) {
    const sphaera::testing::Module& m = is_analysis ? analysis() : synthesis();
    const std::size_t side = is_analysis ? 8 : 4;
    for (double bad : {std::nan(""), double(INFINITY), -double(INFINITY)}) {
      std::vector<double> re(side * side, 0.5);
      // In column-major order this is row 5, column 0 of the 8 x 8 map, and row 1, column 1 of the
      // 4 x 4 coefficients, which is packed position 5.
      re[5] = bad;
      const Array a = substitute::make_double(side, side, re);
      const substitute::CallOutcome out = m.call({a.get()});
      ASSERT_FALSE(out.raised) << out.error;
      bool any_non_finite = false;
      for (double v : substitute::real_part(out.outputs[0].get())) any_non_finite |= !std::isfinite(v);
      EXPECT_TRUE(any_non_finite) << (is_analysis ? "analysis " : "synthesis ") << bad;
    }
  }
}

// The interrupt hook: a call polls the host between its blocks of work; an
// interrupt found at any of those polls ends the call as interrupted with
// nothing left behind, and the same call afterwards gives the same bits.
TEST(YlmModules, AnInterruptAtAnyPollEndsTheCallAndLeavesNoTrace) {
  const Array threads = substitute::make_text("threads");
  const Array one = substitute::make_scalar(1), three = substitute::make_scalar(3);
  const std::size_t arrays = substitute::live_arrays(), blocks = substitute::live_host_blocks();
  for (const bool is_analysis : {true, false}) {
    const sphaera::testing::Module& m = is_analysis ? analysis() : synthesis();
    // Made after the counts were read, but it is released at the end of each pass of the loop and
    // so does not upset the comparison at the end.
    const Array arg = stack(is_analysis ? 64 : 32, 2, true, 0.61);
    // How often one call polls, on one thread (where the count is fixed).
    substitute::request_interrupt_after(no_limit);
    // This one run gives both the reference bits and the number of polls.
    const std::string reference = bits_of(m.call({arg.get(), threads.get(), one.get()}));
    const std::size_t polls = substitute::interrupt_polls();
    substitute::request_interrupt_after(0);
    // The loop below interrupts at poll 2 and at polls / 2, so with fewer than two polls one of
    // those points would not exist.
    ASSERT_GE(polls, 2u) << (is_analysis ? "analysis" : "synthesis") << " polls too seldom";

    for (bool unwind : {true, false}) {
      substitute::set_error_unwinding(unwind);
      // The first, second, middle and last poll. With 10 polls these are 1, 2, 5 and 10; with only
      // 2 they fall together as 1, 2, 1, 2.
      for (std::size_t at : {std::size_t{1}, std::size_t{2}, polls / 2, polls}) {
        SCOPED_TRACE(std::string(is_analysis ? "analysis" : "synthesis") + ", interrupt at poll " +
                     std::to_string(at) + (unwind ? " (unwinding)" : " (jumping)"));
        // On several threads the calling thread polls less often: only the
        // first poll is sure to come.
        for (const Array* t : {&one, &three}) {
          if (t == &three && at > 1) continue;
          substitute::request_interrupt_after(at);
          const substitute::CallOutcome out = m.call({arg.get(), threads.get(), t->get()});
          // Zero turns the request off, so the comparison call below runs to its end.
          substitute::request_interrupt_after(0);
          // An interrupt is reported apart from errors: interrupted is set while raised stays
          // false, and there is no result.
          EXPECT_TRUE(out.interrupted);
          EXPECT_FALSE(out.raised) << out.error;
          EXPECT_EQ(out.outputs[0], nullptr);
        }
        // Run after each interrupt, so state left half built in the module would show up as
        // different bits.
        EXPECT_TRUE(bits_of(m.call({arg.get(), threads.get(), one.get()})) == reference);
      }
    }
    substitute::set_error_unwinding(true);
  }
  EXPECT_EQ(substitute::live_arrays(), arrays);
  EXPECT_EQ(substitute::live_host_blocks(), blocks);
  EXPECT_TRUE(nothing_leaked());
}

// What `clear` does: the cached constants are released, and the next call
// builds them anew to the same bits.
TEST(YlmModules, ClearReleasesTheCacheAndTheNextCallGivesTheSameBits) {
  // A real 24 x 24 map and complex 12 x 12 coefficients, so both calls work at bandwidth 12.
  const Array F = stack(24, 1, false, 0.2), C = stack(12, 1, true, 0.4);
  const std::string a = bits_of(analysis().call({F.get()}));
  const std::string s = bits_of(synthesis().call({C.get()}));
  analysis().clear();
  synthesis().clear();
  // The module objects stay the same after clear(), so this call has to rebuild what it needs.
  EXPECT_TRUE(bits_of(analysis().call({F.get()})) == a);
  EXPECT_TRUE(bits_of(synthesis().call({C.get()})) == s);
  // The calls above filled the caches again; this check clears them once more before it looks for
  // leaks.
  EXPECT_TRUE(nothing_leaked());
}

}  // namespace
