// The calling protocol of the wavelet modules, through the substitute host:
// the parameter-list query, the argument count and size checks, refusal of
// arrays that do not hold M*N doubles, of coordinate arrays of other
// dimensions and of scalar arguments the host cannot read as a number, and
// the shape of results.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "tests/support/module_loader.h"

namespace {

using sphaera::testing::Module;
using sphaera::testing::views;
using substitute::Array;

// What the tests need to know of one module. `params` holds its extra parameters with their
// defaults in the order in which the module takes them: evaluation_args appends the values in this
// order, and the parameter query must report the pairs in the same order.
struct ModuleProtocol {
  const char* name;
  int arg_count;
  std::vector<std::pair<std::string, double>> params;
  bool complex_output;
};

// GoogleTest finds this function by argument-dependent lookup and prints the module's name for a
// failing parameter; without it the message would show the raw bytes of the struct.
void PrintTo(const ModuleProtocol& m, std::ostream* os) { *os << m.name; }

// A function-local static is built on the first call, so the test registration at the end of the
// file can use the table whatever the order in which globals are initialised.
const std::vector<ModuleProtocol>& modules() {
  static const std::vector<ModuleProtocol> table = {
      {"wav_hat", 8, {}, false},
      {"wav_normal", 9, {{"isl1", 0.0}}, false},
      {"wav_normal_uu", 8, {}, false},
      {"wav_normal_uv", 8, {}, false},
      {"wav_gaussdiff", 10, {{"alpha", 1.25}, {"isl1", 0.0}}, false},
      {"wav_modgauss", 9, {{"k_0", 6.0}}, true},
      {"wav_stretchedhat", 10, {{"e", 0.99}, {"s", 2.0}}, false},
  };
  return table;
}

// An evaluation call at the given points with centre (0, 0, 1), scale 1,
// angle 0 and the module's default extra parameters.
std::vector<Array> evaluation_args(const ModuleProtocol& m, Array x, Array y, Array z) {
  // The points are taken by value and moved into the list, which then owns them. A caller that
  // wants the same points for a second call has to make new arrays.
  std::vector<Array> args;
  args.push_back(std::move(x));
  args.push_back(std::move(y));
  args.push_back(std::move(z));
  // These five scalars fill slots 3 to 7 and the extra parameters follow from slot 8, so scalar
  // number k of a call is args[3 + k]. The scalar tests below rely on this.
  for (double v : {0.0, 0.0, 1.0, 1.0, 0.0}) args.push_back(substitute::make_scalar(v));
  for (const auto& p : m.params) args.push_back(substitute::make_scalar(p.second));
  return args;
}

// Six unit vectors stored column by column: the centre (0, 0, 1), (1, 0, 0), (0, 1, 0), (0.6, 0,
// 0.8), (0, 0.6, 0.8) and the antipode (0, 0, -1). The first and the last are the points where a
// direction from the centre is undefined.
std::vector<Array> points_2x3() {
  std::vector<Array> xyz;
  xyz.push_back(substitute::make_double(2, 3, {0, 1, 0, 0.6, 0, 0}));
  xyz.push_back(substitute::make_double(2, 3, {0, 0, 1, 0, 0.6, 0}));
  xyz.push_back(substitute::make_double(2, 3, {1, 0, 0, 0.8, 0.8, -1}));
  return xyz;
}

class WaveletProtocol : public ::testing::TestWithParam<ModuleProtocol> {};

TEST_P(WaveletProtocol, EmptyArgumentReturnsParameterList) {
  const ModuleProtocol& m = GetParam();
  Module module(m.name);
  // A 0 x 3 double and a 0 x 0 cell stand beside the plain empty array, so a module that tests for
  // one class or one shape instead of for emptiness fails here.
  std::vector<Array> queries;
  queries.push_back(substitute::make_empty());
  queries.push_back(substitute::make_double(0, 3));
  queries.push_back(substitute::make_cell(0, 0));
  for (const Array& query : queries) {
    auto out = module.call({query.get()});
    ASSERT_FALSE(out.raised) << out.error;
    const mxArray* cell = out.outputs.at(0).get();
    ASSERT_NE(cell, nullptr);
    ASSERT_TRUE(mxIsCell(cell));
    EXPECT_EQ(mxGetM(cell), 1u);
    // Names sit at even positions and values at odd ones. wav_gaussdiff gives a 1 x 4 cell holding
    // alpha, 1.25, isl1 and 0; wav_hat has no extra parameters and must still give a cell, of size
    // 1 x 0.
    ASSERT_EQ(mxGetN(cell), 2 * m.params.size());
    for (std::size_t j = 0; j < m.params.size(); ++j) {
      EXPECT_EQ(substitute::text_of(mxGetCell(cell, 2 * j)), m.params[j].first);
      const mxArray* value = mxGetCell(cell, 2 * j + 1);
      ASSERT_TRUE(mxIsDouble(value));
      EXPECT_EQ(mxGetNumberOfElements(value), 1u);
      EXPECT_EQ(*mxGetPr(value), m.params[j].second);
    }
  }
}

TEST_P(WaveletProtocol, WrongArgumentCountsAreRefused) {
  const ModuleProtocol& m = GetParam();
  Module module(m.name);
  auto xyz = points_2x3();
  auto full = evaluation_args(m, std::move(xyz[0]), std::move(xyz[1]), std::move(xyz[2]));
  // These are borrowed pointers: `full` and `extra` own the arrays and have to stay alive until
  // the last call below.
  std::vector<const mxArray*> all = views(full);
  Array extra = substitute::make_scalar(0);
  // With the list extended below, the counts tried are 0, 1, 2, one too few and one too many; for
  // wav_hat, which takes 8 arguments, that is 0, 1, 2, 7 and 9.
  std::vector<std::vector<const mxArray*>> wrong = {
      {},
      {all[0]},  // one non-empty argument
      {all[0], all[1]},
      std::vector<const mxArray*>(all.begin(), all.end() - 1),
  };
  wrong.push_back(all);
  wrong.back().push_back(extra.get());
  for (const auto& args : wrong) {
    auto out = module.call(args);
    EXPECT_TRUE(out.raised) << args.size() << " arguments";
    EXPECT_EQ(out.error, "There are not enough parameters");
  }
}

TEST_P(WaveletProtocol, MismatchedSizesAreRefused) {
  const ModuleProtocol& m = GetParam();
  Module module(m.name);
  struct Case {
    std::size_t xr, xc, yr, yc, zr, zc;
  };
  // In the first case Y is the transpose of X's shape and has the same 6 elements, so comparing
  // element counts would let it pass. The others change Y's columns, Z's rows and Z's columns.
  for (Case c : {Case{2, 3, 3, 2, 2, 3}, Case{2, 3, 2, 2, 2, 3}, Case{2, 3, 2, 3, 1, 3},
                 Case{2, 3, 2, 3, 2, 4}}) {
    auto args = evaluation_args(m, substitute::make_double(c.xr, c.xc), substitute::make_double(c.yr, c.yc),
                                substitute::make_double(c.zr, c.zc));
    auto out = module.call(views(args));
    EXPECT_TRUE(out.raised);
    EXPECT_EQ(out.error, "'X', 'Y' and 'Z' must have the same size!");
  }
}

// Each of these holds fewer than M*N doubles; reading it as doubles would run
// past its end (the address sanitizer would report it).
TEST_P(WaveletProtocol, CoordinatesThatAreNotFullDoubleArraysAreRefused) {
  const ModuleProtocol& m = GetParam();
  Module module(m.name);
  // Kinds 0 to 3 are full arrays of another element class, kind 4 is a cell and the default is a
  // sparse double, which has the right class but not the full storage.
  auto make_bad = [](int kind) {
    switch (kind) {
      case 0: return substitute::make_numeric(mxSINGLE_CLASS, {4, 5}, false);
      case 1: return substitute::make_numeric(mxINT32_CLASS, {4, 5}, false);
      case 2: return substitute::make_numeric(mxLOGICAL_CLASS, {4, 5}, false);
      case 3: return substitute::make_numeric(mxCHAR_CLASS, {4, 5}, false);
      case 4: return substitute::make_cell(4, 5);
      default: return substitute::make_sparse(4, 5, 1, false);
    }
  };
  for (int kind = 0; kind < 6; ++kind) {
    for (int position = 0; position < 3; ++position) {
      // The three arrays have the same 4 x 5 size whichever of them is replaced, so the size check
      // passes and the refusal has to come from the check of class and storage.
      Array xyz[3] = {substitute::make_double(4, 5), substitute::make_double(4, 5),
                      substitute::make_double(4, 5)};
      xyz[position] = make_bad(kind);
      auto args = evaluation_args(m, std::move(xyz[0]), std::move(xyz[1]), std::move(xyz[2]));
      auto out = module.call(views(args));
      EXPECT_TRUE(out.raised) << "kind " << kind << " at " << position;
      EXPECT_EQ(out.error, "'X', 'Y' and 'Z' must be full double arrays");
      // After an error the output slot still exists but holds nothing, so a caller may index it
      // and must expect null.
      EXPECT_EQ(out.outputs.at(0), nullptr);
    }
  }
}

TEST_P(WaveletProtocol, ResultHasTheShapeOfXAndTheModulesComplexity) {
  const ModuleProtocol& m = GetParam();
  Module module(m.name);
  auto xyz = points_2x3();
  auto args = evaluation_args(m, std::move(xyz[0]), std::move(xyz[1]), std::move(xyz[2]));
  auto out = module.call(views(args));
  ASSERT_FALSE(out.raised) << out.error;
  const mxArray* r = out.outputs.at(0).get();
  EXPECT_EQ(mxGetM(r), 2u);
  EXPECT_EQ(mxGetN(r), 3u);
  // wav_modgauss is the one entry of the table with complex output; the other modules must return
  // a real array, not a complex one with a zero imaginary part.
  EXPECT_EQ(mxIsComplex(r), m.complex_output);
  // The last of the six points is the antipode of the centre, where the stereographic radius has
  // no finite value, so this also catches an infinity or a NaN formed there.
  for (double v : substitute::real_part(r)) EXPECT_TRUE(std::isfinite(v));

  // Empty points of equal size give an empty result of that size.
  auto empty = evaluation_args(m, substitute::make_double(0, 4), substitute::make_double(0, 4),
                               substitute::make_double(0, 4));
  auto out_empty = module.call(views(empty));
  ASSERT_FALSE(out_empty.raised) << out_empty.error;
  EXPECT_EQ(mxGetM(out_empty.outputs.at(0).get()), 0u);
  EXPECT_EQ(mxGetN(out_empty.outputs.at(0).get()), 4u);
}

TEST_P(WaveletProtocol, ArgumentsAreNotModifiedAndNothingIsLeftBehind) {
  const ModuleProtocol& m = GetParam();
  Module module(m.name);
  auto xyz = points_2x3();
  auto args = evaluation_args(m, std::move(xyz[0]), std::move(xyz[1]), std::move(xyz[2]));
  std::vector<std::vector<double>> before;
  for (const auto& a : args) before.push_back(substitute::real_part(a.get()));
  // The count is taken after the arguments are made, so they are part of the baseline and a
  // difference later on can come from the call alone.
  const std::size_t arrays_before = substitute::live_arrays();
  {
    // The inner block ends the life of `out` before the second count; otherwise the result itself
    // would be counted as left behind.
    auto out = module.call(views(args));
    ASSERT_FALSE(out.raised) << out.error;
  }
  EXPECT_EQ(substitute::live_arrays(), arrays_before);
  EXPECT_EQ(substitute::live_host_blocks(), 0u);
  for (std::size_t i = 0; i < args.size(); ++i) EXPECT_EQ(substitute::real_part(args[i].get()), before[i]);
}

// The name each scalar argument goes by in the help and in the messages.
std::vector<std::string> scalar_names(const ModuleProtocol& m) {
  // The order is that of the argument slots, so names[k] belongs to args[3 + k]. For
  // wav_gaussdiff, names[5] is "alpha" in slot 8 and names[6] is "isl1" in slot 9.
  std::vector<std::string> names = {"x0", "y0", "z0", "a", "gamma"};
  for (const auto& p : m.params) names.push_back(p.first);
  return names;
}

TEST_P(WaveletProtocol, ScalarArgumentsWithoutANumberAreRefusedByName) {
  const ModuleProtocol& m = GetParam();
  Module module(m.name);
  // The first three kinds have no elements, in different classes and shapes; the last three have
  // exactly one element, but of a class that is not a number.
  auto make_bad = [](int kind) {
    switch (kind) {
      case 0: return substitute::make_empty();
      case 1: return substitute::make_double(0, 3);
      case 2: return substitute::make_numeric(mxINT32_CLASS, {1, 0}, false);
      case 3: return substitute::make_cell(1, 1);
      case 4: return substitute::make_numeric(mxSTRUCT_CLASS, {1, 1}, false);
      default: return substitute::make_numeric(mxFUNCTION_CLASS, {1, 1}, false);
    }
  };
  const auto names = scalar_names(m);
  for (int kind = 0; kind < 6; ++kind) {
    for (std::size_t k = 0; k < names.size(); ++k) {
      // The points are valid in each round, so the refusal can come from the scalars alone.
      auto xyz = points_2x3();
      auto args = evaluation_args(m, std::move(xyz[0]), std::move(xyz[1]), std::move(xyz[2]));
      args[3 + k] = make_bad(kind);
      // A second bad scalar further on: the first one is named.
      if (k + 1 < names.size()) args[4 + k] = make_bad((kind + 1) % 6);
      auto out = module.call(views(args));
      EXPECT_TRUE(out.raised) << "kind " << kind << " as " << names[k];
      EXPECT_EQ(out.error, "'" + names[k] + "' must be a numeric scalar");
      EXPECT_EQ(out.outputs.at(0), nullptr);
    }
  }
  // The checks of the count, sizes and classes of the points come first.
  auto xyz = points_2x3();
  auto args = evaluation_args(m, substitute::make_double(2, 3), substitute::make_double(3, 2),
                              substitute::make_double(2, 3));
  // The sizes of X and Y disagree and x0 is a cell as well; the message about the sizes must win.
  args[3] = substitute::make_cell(1, 1);
  EXPECT_EQ(module.call(views(args)).error, "'X', 'Y' and 'Z' must have the same size!");
  // Y now has the size of X but the wrong class, so the size check passes and the class check
  // answers, still ahead of the bad x0 left in slot 3.
  args[1] = substitute::make_numeric(mxSINGLE_CLASS, {2, 3}, false);
  EXPECT_EQ(module.call(views(args)).error, "'X', 'Y' and 'Z' must be full double arrays");
}

// Whatever holds a number is read as the host reads it: the first element,
// its real part, of any numeric, logical or char class.
TEST_P(WaveletProtocol, ScalarArgumentsOfOtherClassesAndShapesAreReadAsTheirFirstElement) {
  const ModuleProtocol& m = GetParam();
  Module module(m.name);
  // mxGetPr returns a double pointer whatever the class, so the value is written through a pointer
  // to the element's real type; storing a double would overrun the 4-byte element. The logical
  // below is written as one byte for the same reason.
  auto as_int32 = [](std::int32_t v) {
    auto a = substitute::make_numeric(mxINT32_CLASS, {1, 1}, false);
    *reinterpret_cast<std::int32_t*>(mxGetPr(a.get())) = v;
    return a;
  };
  auto as_logical = [] {
    auto a = substitute::make_numeric(mxLOGICAL_CLASS, {1, 1}, false);
    *reinterpret_cast<unsigned char*>(mxGetPr(a.get())) = 1;
    return a;
  };
  const auto names = scalar_names(m);
  for (std::size_t k = 0; k < names.size(); ++k) {
    auto xyz = points_2x3();
    auto plain = evaluation_args(m, std::move(xyz[0]), std::move(xyz[1]), std::move(xyz[2]));
    const double value = substitute::real_part(plain[3 + k].get())[0];
    // Each pair holds the number the module should read and the array that carries it. The extra
    // elements 7 and 8 and the imaginary part 5 must have no effect, and the text "a" counts as
    // its character code, 97.
    std::vector<std::pair<double, Array>> others;
    others.emplace_back(2.0, as_int32(2));
    others.emplace_back(1.0, as_logical());
    others.emplace_back(value, substitute::make_double(1, 3, {value, 7, 8}));
    others.emplace_back(value, substitute::make_double(1, 1, {value}, {5}));
    others.emplace_back(97.0, substitute::make_text("a"));
    for (auto& [number, array] : others) {
      // The previous arrays were moved into an argument list, so new points are needed for each of
      // the two calls.
      xyz = points_2x3();
      auto expected_args = evaluation_args(m, std::move(xyz[0]), std::move(xyz[1]), std::move(xyz[2]));
      expected_args[3 + k] = substitute::make_scalar(number);
      xyz = points_2x3();
      auto args = evaluation_args(m, std::move(xyz[0]), std::move(xyz[1]), std::move(xyz[2]));
      args[3 + k] = std::move(array);
      auto expected = module.call(views(expected_args));
      auto out = module.call(views(args));
      ASSERT_FALSE(out.raised) << names[k] << ": " << out.error;
      ASSERT_FALSE(expected.raised) << expected.error;
      const auto a = substitute::real_part(out.outputs.at(0).get());
      const auto b = substitute::real_part(expected.outputs.at(0).get());
      ASSERT_EQ(a.size(), b.size());
      // Some of these numbers lie outside a parameter's range: for e = 2 the stretched hat's
      // closed form takes a fourth root of 1 - 4 = -3, which is NaN. NaN is unequal to itself, so
      // a pair of NaNs has to be accepted explicitly.
      for (std::size_t i = 0; i < a.size(); ++i)
        EXPECT_TRUE(a[i] == b[i] || (std::isnan(a[i]) && std::isnan(b[i]))) << names[k] << " = " << number;
    }
  }
}

// Coordinate arrays of more than two dimensions: the result takes the
// dimensions of X, and Y and Z must have them exactly.
TEST_P(WaveletProtocol, ArraysOfMoreDimensionsGiveAResultOfTheirDimensions) {
  const ModuleProtocol& m = GetParam();
  Module module(m.name);
  // 24 points of the unit sphere, as 2 x 3 x 4 arrays and as 2 x 12 matrices.
  std::vector<double> px, py, pz;
  for (int i = 0; i < 24; ++i) {
    const double t = 0.13 * i, f = 0.7 * i;
    px.push_back(std::sin(t) * std::cos(f));
    py.push_back(std::sin(t) * std::sin(f));
    pz.push_back(std::cos(t));
  }
  // The values are copied in storage order, so element i is the same point under both shapes; `v`
  // must have as many elements as the product of `dims`, here 2 * 3 * 4 = 2 * 12 = 24.
  auto shaped = [](const std::vector<std::size_t>& dims, const std::vector<double>& v) {
    auto a = substitute::make_numeric(mxDOUBLE_CLASS, dims, false);
    std::copy(v.begin(), v.end(), mxGetPr(a.get()));
    return a;
  };
  const std::vector<std::size_t> dims = {2, 3, 4};
  auto args = evaluation_args(m, shaped(dims, px), shaped(dims, py), shaped(dims, pz));
  auto flat = evaluation_args(m, shaped({2, 12}, px), shaped({2, 12}, py), shaped({2, 12}, pz));
  auto out = module.call(views(args));
  auto out_flat = module.call(views(flat));
  ASSERT_FALSE(out.raised) << out.error;
  ASSERT_FALSE(out_flat.raised) << out_flat.error;
  const mxArray* r = out.outputs.at(0).get();
  ASSERT_EQ(mxGetNumberOfDimensions(r), 3u);
  EXPECT_EQ(std::vector<std::size_t>(mxGetDimensions(r), mxGetDimensions(r) + 3), dims);
  EXPECT_EQ(mxIsComplex(r), m.complex_output);
  // Exact equality is right here: both calls see the same 24 points in the same order and differ
  // in shape alone.
  EXPECT_EQ(substitute::real_part(r), substitute::real_part(out_flat.outputs.at(0).get()));
  EXPECT_EQ(substitute::imag_part(r), substitute::imag_part(out_flat.outputs.at(0).get()));

  // Same rows and element count, other dimensions: refused, Y before Z.
  struct Case {
    std::vector<std::size_t> y, z;
    const char* error;
  };
  // Y and Z have 2 rows and 24 elements throughout. mxGetN folds the higher dimensions into the
  // column count, 3 * 4 = 12 for 2 x 3 x 4, so a check of mxGetM and mxGetN accepts these and the
  // full dimension lists have to be compared. In the third case both are wrong and Y is named.
  const Case cases[] = {
      {{2, 12}, {2, 3, 4}, "'Y' must have the same dimensions as 'X'"},
      {{2, 4, 3}, {2, 3, 4}, "'Y' must have the same dimensions as 'X'"},
      {{2, 3, 2, 2}, {2, 4, 3}, "'Y' must have the same dimensions as 'X'"},
      {{2, 3, 4}, {2, 12}, "'Z' must have the same dimensions as 'X'"},
      {{2, 3, 4}, {2, 6, 2}, "'Z' must have the same dimensions as 'X'"},
  };
  for (const Case& c : cases) {
    auto bad = evaluation_args(m, shaped(dims, px), shaped(c.y, py), shaped(c.z, pz));
    auto refused = module.call(views(bad));
    EXPECT_TRUE(refused.raised);
    EXPECT_EQ(refused.error, c.error);
    EXPECT_EQ(refused.outputs.at(0), nullptr);
  }
  // X of 2 x 12 against a Y of 2 x 3 x 4 is refused the same way.
  auto bad = evaluation_args(m, shaped({2, 12}, px), shaped(dims, py), shaped({2, 12}, pz));
  EXPECT_EQ(module.call(views(bad)).error, "'Y' must have the same dimensions as 'X'");
  // Trailing dimensions of 1 count for nothing, as with a host.
  auto trailing = evaluation_args(m, shaped({2, 12, 1}, px), shaped({2, 12}, py), shaped({2, 12, 1, 1}, pz));
  auto out_trailing = module.call(views(trailing));
  ASSERT_FALSE(out_trailing.raised) << out_trailing.error;
  // X was asked for as 2 x 12 x 1 and Z as 2 x 12 x 1 x 1; both match the plain 2 x 12 of Y, and
  // the result has two dimensions.
  EXPECT_EQ(mxGetNumberOfDimensions(out_trailing.outputs.at(0).get()), 2u);
  EXPECT_EQ(substitute::real_part(out_trailing.outputs.at(0).get()),
            substitute::real_part(out_flat.outputs.at(0).get()));
  // Empty arrays of more dimensions keep them too.
  auto empty = evaluation_args(m, shaped({0, 3, 2}, {}), shaped({0, 3, 2}, {}), shaped({0, 3, 2}, {}));
  auto out_empty = module.call(views(empty));
  ASSERT_FALSE(out_empty.raised) << out_empty.error;
  EXPECT_EQ(mxGetNumberOfDimensions(out_empty.outputs.at(0).get()), 3u);
}

// Each TEST_P above runs once for each module of the table. The generator uses the module's name
// as the suffix of the test's name, so names must be unique and consist of letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(AllWavelets, WaveletProtocol, ::testing::ValuesIn(modules()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
