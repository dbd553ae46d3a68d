// Every way a call of a module can fail, through the substitute host: the
// call reports its error and leaves nothing behind, neither host memory nor
// arrays nor (under LeakSanitizer) memory of the C runtime or FFTW plans,
// whether the error unwinds the module's frames or jumps past them as a host
// without unwinding does.

#include "tests/reliability/leak_check.h"
#include "tests/reliability/module_table.h"
#include "tests/support/module_loader.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <limits>
#include <string>
#include <vector>

namespace sphaera {
namespace {

using substitute::Array;

// One failing form: the arguments and what the call must do with them.
struct Form {
  std::string what;
  std::vector<Array> args;
  std::vector<const mxArray*> inputs;  // args by default; a form may repeat one
  bool raises = true;
  std::string error;    // exact text; empty: any message
  std::string printed;  // exact text printed before the error
  std::size_t allocation_limit = std::numeric_limits<std::size_t>::max();
};

Form form(std::string what, std::vector<Array> args, std::string error, std::string printed = "") {
  Form f;
  f.what = std::move(what);
  f.args = std::move(args);
  f.inputs = testing::views(f.args);
  f.error = std::move(error);
  f.printed = std::move(printed);
  return f;
}

Array points(std::size_t rows, std::size_t cols) {
  std::vector<double> v(rows * cols);
  for (std::size_t k = 0; k < v.size(); ++k) v[k] = 0.1 * static_cast<double>(k) - 0.3;
  return substitute::make_double(rows, cols, v);
}

// A valid evaluation call of a wavelet: X, Y, Z of 2 x 3, centre (0, 0, 1),
// scale 0.5, angle 0.3 and the extra parameters.
std::vector<Array> valid_wavelet_args(int count) {
  std::vector<Array> a;
  a.push_back(points(2, 3));
  a.push_back(points(2, 3));
  a.push_back(points(2, 3));
  const double scalars[] = {0.0, 0.0, 1.0, 0.5, 0.3, 1.5, 0.5};
  for (int k = 3; k < count; ++k) a.push_back(substitute::make_scalar(scalars[k - 3]));
  return a;
}

std::vector<Form> wavelet_forms(const testing::ModuleEntry& m) {
  const std::string count_error = "There are not enough parameters";
  const std::string size_error = "'X', 'Y' and 'Z' must have the same size!";
  const int n = m.arg_count;
  std::vector<Form> forms;
  forms.push_back(form("no argument", {}, count_error));
  {
    std::vector<Array> one;
    one.push_back(substitute::make_scalar(1.0));
    forms.push_back(form("one non-empty argument", std::move(one), count_error));
  }
  for (int count : {n - 1, n + 1, 12}) {
    std::vector<Array> a = valid_wavelet_args(n);
    while (static_cast<int>(a.size()) > count) a.pop_back();
    while (static_cast<int>(a.size()) < count) a.push_back(substitute::make_scalar(1.0));
    forms.push_back(form(std::to_string(count) + " arguments", std::move(a), count_error));
  }
  {
    std::vector<Array> a = valid_wavelet_args(n);
    a[1] = points(3, 2);
    forms.push_back(form("Y of 3 x 2", std::move(a), size_error));
  }
  {
    std::vector<Array> a = valid_wavelet_args(n);
    a[2] = points(1, 3);
    forms.push_back(form("Z of 1 x 3", std::move(a), size_error));
  }
  // Points of another class or sparse: refused by the module's own message.
  const std::vector<std::pair<std::string, mxClassID>> classes = {
      {"int32", mxINT32_CLASS}, {"single", mxSINGLE_CLASS}, {"char", mxCHAR_CLASS}, {"logical", mxLOGICAL_CLASS}};
  for (const auto& [name, cls] : classes)
    for (int which = 0; which < 3; ++which) {
      std::vector<Array> a = valid_wavelet_args(n);
      a[which] = substitute::make_numeric(cls, {2, 3}, false);
      forms.push_back(form("point argument " + std::to_string(which + 1) + " of class " + name, std::move(a), ""));
    }
  {
    std::vector<Array> a = valid_wavelet_args(n);
    a[0] = substitute::make_sparse(2, 3, 2, false);
    forms.push_back(form("sparse X", std::move(a), ""));
  }
  {
    std::vector<Array> a = valid_wavelet_args(n);
    a[2] = substitute::make_cell(2, 3);
    forms.push_back(form("Z a cell", std::move(a), ""));
  }
  // A scalar argument that cannot be read as a scalar: the host's own error.
  for (int k = 3; k < n; ++k) {
    std::vector<Array> empty_args = valid_wavelet_args(n);
    empty_args[k] = substitute::make_empty();
    forms.push_back(form("argument " + std::to_string(k + 1) + " empty", std::move(empty_args), ""));
    std::vector<Array> cell_args = valid_wavelet_args(n);
    cell_args[k] = substitute::make_cell(1, 1);
    forms.push_back(form("argument " + std::to_string(k + 1) + " a cell", std::move(cell_args), ""));
  }
  // No memory for the result, nor for the parameter list.
  {
    Form f = form("no memory for the result", valid_wavelet_args(n), "");
    f.allocation_limit = 0;
    forms.push_back(std::move(f));
  }
  {
    std::vector<Array> a;
    a.push_back(substitute::make_empty());
    Form f = form("no memory for the parameter list", std::move(a), "");
    f.allocation_limit = 0;
    if (m.arg_count > 8) forms.push_back(std::move(f));  // a 1 x 0 cell needs no memory
  }
  return forms;
}

std::vector<Form> transform_forms(const testing::ModuleEntry& m) {
  const std::string usage = m.usage;
  std::vector<Form> forms;
  // A wrong count only prints the usage line: no error, no result.
  {
    Form f = form("no argument", {}, "", usage);
    f.raises = false;
    forms.push_back(std::move(f));
    std::vector<Array> two;
    two.push_back(substitute::make_double(4, 4));
    two.push_back(substitute::make_double(4, 4));
    Form g = form("two arguments", std::move(two), "", usage);
    g.raises = false;
    forms.push_back(std::move(g));
  }
  auto one = [](Array a) {
    std::vector<Array> v;
    v.push_back(std::move(a));
    return v;
  };
  forms.push_back(form("4 x 6", one(substitute::make_double(4, 6)), m.not_square, usage));
  forms.push_back(form("3 x 4 int32", one(substitute::make_numeric(mxINT32_CLASS, {3, 4}, false)), m.not_square, usage));
  forms.push_back(form("1 x 0", one(substitute::make_double(1, 0)), m.not_square, usage));
  if (m.odd_side != nullptr) {
    forms.push_back(form("3 x 3", one(substitute::make_double(3, 3)), m.odd_side, usage));
    forms.push_back(form("3 x 3 int32", one(substitute::make_numeric(mxINT32_CLASS, {3, 3}, false)), m.odd_side, usage));
  }
  const std::vector<std::pair<std::string, mxClassID>> classes = {
      {"int32", mxINT32_CLASS}, {"single", mxSINGLE_CLASS}, {"char", mxCHAR_CLASS}, {"logical", mxLOGICAL_CLASS}};
  for (const auto& [name, cls] : classes)
    for (bool complex : {false, true}) {
      if (complex && (cls == mxCHAR_CLASS || cls == mxLOGICAL_CLASS)) continue;
      forms.push_back(form(std::string("4 x 4 ") + (complex ? "complex " : "") + name,
                           one(substitute::make_numeric(cls, {4, 4}, complex)), m.not_double, usage));
    }
  forms.push_back(form("4 x 4 cell", one(substitute::make_cell(4, 4)), m.not_double, usage));
  // Refused with the module's own messages, after the usage line.
  forms.push_back(form("0 x 0", one(substitute::make_empty()), "", usage));
  forms.push_back(form("0 x 0 sparse", one(substitute::make_sparse(0, 0, 0, false)), "", usage));
  forms.push_back(form("4 x 4 sparse", one(substitute::make_sparse(4, 4, 3, false)), "", usage));
  forms.push_back(form("4 x 4 complex sparse", one(substitute::make_sparse(4, 4, 16, true)), "", usage));
  forms.push_back(form("4 x 2 x 2", one(substitute::make_numeric(mxDOUBLE_CLASS, {4, 2, 2}, false)), "", usage));
  forms.push_back(form("2 x 1 x 2 complex", one(substitute::make_numeric(mxDOUBLE_CLASS, {2, 1, 2}, true)), "", usage));
  forms.push_back(form("4 x 4 x 0", one(substitute::make_numeric(mxDOUBLE_CLASS, {4, 4, 0}, false)), "", usage));
  return forms;
}

// Runs the form once with each way of ending a raised call.
void check_form(const testing::Module& module, const Form& f, const std::string& name) {
  for (bool unwind : {true, false}) {
    SCOPED_TRACE(name + ": " + f.what + (unwind ? " (unwinding)" : " (jumping)"));
    const std::size_t arrays_before = substitute::live_arrays();
    const std::size_t blocks_before = substitute::live_host_blocks();
    {
      substitute::set_error_unwinding(unwind);
      substitute::set_allocation_limit(f.allocation_limit);
      const substitute::CallOutcome out = module.call(f.inputs);
      substitute::set_allocation_limit(std::numeric_limits<std::size_t>::max());
      substitute::set_error_unwinding(true);
      EXPECT_EQ(out.raised, f.raises) << out.error;
      if (f.raises) {
        EXPECT_FALSE(out.error.empty());
        if (!f.error.empty()) {
          EXPECT_EQ(out.error, f.error);
        }
      }
      EXPECT_EQ(out.printed, f.printed);
      for (const Array& o : out.outputs) EXPECT_EQ(o, nullptr) << "a failed call left a result";
    }
    EXPECT_EQ(substitute::live_arrays(), arrays_before);
    EXPECT_EQ(substitute::live_host_blocks(), blocks_before);
    EXPECT_TRUE(testing::nothing_leaked());
  }
}

class ErrorPaths : public ::testing::TestWithParam<testing::ModuleEntry> {};

TEST_P(ErrorPaths, EveryFailingFormReportsAndLeavesNothingBehind) {
  const testing::ModuleEntry& m = GetParam();
  const testing::Module module(m.name);
  const std::vector<Form> forms = m.usage == nullptr ? wavelet_forms(m) : transform_forms(m);
  for (const Form& f : forms) check_form(module, f, m.name);
}

// For each bandwidth, a limit just below each of the call's allocations
// through the host (as the module's data model lists them) makes that one
// and every larger one fail: the call reports it, and leaves nothing.
class AllocationFailures : public ::testing::TestWithParam<testing::ModuleEntry> {};

TEST_P(AllocationFailures, EachAllocationThatFailsIsReportedAndLeavesNothingBehind) {
  const testing::ModuleEntry& m = GetParam();
  const testing::Module module(m.name);
  for (int B : {1, 2, 3, 5}) {
    const std::size_t side = m.takes_grid ? 2 * B : B;
    const std::size_t grid = 2 * static_cast<std::size_t>(B);
    const std::size_t b = static_cast<std::size_t>(B);
    // The copy of a real argument, its zero imaginary part, each part of the
    // result, and the workspace.
    const std::vector<std::size_t> sizes = {
        8 * side * side, m.takes_grid ? 8 * b * b : 8 * grid * grid, (80 * b + 192) * b};
    for (bool complex : {false, true}) {
      std::vector<double> re(side * side), im;
      for (std::size_t k = 0; k < re.size(); ++k) re[k] = 1.0 / (1.0 + static_cast<double>(k));
      if (complex) im.assign(re.rbegin(), re.rend());
      const Array arg = substitute::make_double(side, side, re, im);
      std::vector<std::size_t> limits = {0};
      for (std::size_t s : sizes) limits.push_back(s - 1);
      for (std::size_t limit : limits) {
        Form f = form("B = " + std::to_string(B) + (complex ? " complex" : " real") + ", limit " +
                          std::to_string(limit) + " bytes",
                      {}, "");
        f.inputs = {arg.get()};
        f.allocation_limit = limit;
        check_form(module, f, m.name);
      }
      // With every allocation below the limit the call goes through.
      substitute::set_allocation_limit(*std::max_element(sizes.begin(), sizes.end()));
      const substitute::CallOutcome out = module.call({arg.get()});
      substitute::set_allocation_limit(std::numeric_limits<std::size_t>::max());
      EXPECT_FALSE(out.raised) << "B = " << B << ": " << out.error;
    }
  }
  EXPECT_TRUE(testing::nothing_leaked());
}

std::string module_name(const ::testing::TestParamInfo<testing::ModuleEntry>& info) {
  return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(AllModules, ErrorPaths, ::testing::ValuesIn(testing::all_modules()), module_name);
INSTANTIATE_TEST_SUITE_P(Transforms, AllocationFailures, ::testing::ValuesIn(testing::transform_modules()),
                         module_name);

}  // namespace
}  // namespace sphaera
