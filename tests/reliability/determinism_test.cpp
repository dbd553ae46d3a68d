// Determinism and isolation of the nine modules through the substitute host:
// the same arguments give bit-identical results on every call, in any order
// of calls across the modules, after failed calls of any kind and whatever
// state FFTW's planner is in; and no call changes its arguments.

#include "tests/reliability/leak_check.h"
#include "tests/reliability/module_table.h"
#include "tests/support/module_loader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace sphaera {
namespace {

using substitute::Array;

// Everything a caller can observe of an array, bit for bit.
std::string bits_of(const mxArray* a) {
  if (a == nullptr) return "null";
  std::string s;
  auto put = [&s](const void* p, std::size_t n) { s.append(static_cast<const char*>(p), n); };
  const mxClassID cls = mxGetClassID(a);
  const bool complex = mxIsComplex(a);
  put(&cls, sizeof cls);
  put(&complex, sizeof complex);
  put(mxGetDimensions(a), mxGetNumberOfDimensions(a) * sizeof(mwSize));
  if (cls == mxCELL_CLASS) {
    for (std::size_t i = 0; i < mxGetNumberOfElements(a); ++i) s += bits_of(mxGetCell(a, i));
    return s;
  }
  const std::vector<double> re = substitute::real_part(a);
  const std::vector<double> im = substitute::imag_part(a);
  put(re.data(), re.size() * sizeof(double));
  put(im.data(), im.size() * sizeof(double));
  return s;
}

struct Call {
  std::string label;
  const testing::Module* module;
  std::vector<Array> args;
  bool must_fail = false;
  std::size_t allocation_limit = std::numeric_limits<std::size_t>::max();
};

// Points spread over the sphere, with a few that test the formulas' edges:
// the centre itself, its antipode, a point off the sphere and a NaN.
std::vector<Array> wavelet_args(const testing::ModuleEntry& m, double scale) {
  const std::size_t rows = 6, cols = 5, n = rows * cols;
  std::vector<double> x(n), y(n), z(n);
  for (std::size_t k = 0; k < n; ++k) {
    const double theta = 3.141592653589793 * (static_cast<double>(k) + 0.5) / static_cast<double>(n);
    const double phi = 2.399963229728653 * static_cast<double>(k);
    x[k] = std::sin(theta) * std::cos(phi);
    y[k] = std::sin(theta) * std::sin(phi);
    z[k] = std::cos(theta);
  }
  const double c[3] = {0.3, -0.5, 0.8};
  const double norm = std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2]);
  x[0] = c[0] / norm, y[0] = c[1] / norm, z[0] = c[2] / norm;
  x[1] = -x[0], y[1] = -y[0], z[1] = -z[0];
  x[2] = 1.5, y[2] = 0.0, z[2] = 0.0;
  x[3] = std::numeric_limits<double>::quiet_NaN();
  std::vector<Array> a;
  a.push_back(substitute::make_double(rows, cols, x));
  a.push_back(substitute::make_double(rows, cols, y));
  a.push_back(substitute::make_double(rows, cols, z));
  const double scalars[] = {c[0], c[1], c[2], scale, 0.4};
  for (double s : scalars) a.push_back(substitute::make_scalar(s));
  // The extra parameters, in each module's order.
  const std::map<std::string, std::vector<double>> extras = {
      {"wav_normal", {1.0}}, {"wav_gaussdiff", {1.25, 0.0}}, {"wav_modgauss", {6.0}}, {"wav_stretchedhat", {0.99, 2.0}}};
  const auto e = extras.find(m.name);
  if (e != extras.end())
    for (double v : e->second) a.push_back(substitute::make_scalar(v));
  return a;
}

Array random_square(std::size_t side, bool complex, std::mt19937_64& g) {
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  std::vector<double> re(side * side), im;
  for (double& v : re) v = u(g);
  if (complex) {
    im.resize(side * side);
    for (double& v : im) v = u(g);
  }
  return substitute::make_double(side, side, re, im);
}

class Determinism : public ::testing::Test {
 protected:
  void SetUp() override {
    std::mt19937_64 g(20240917);
    for (const testing::ModuleEntry& m : testing::all_modules()) {
      modules_.push_back(std::make_unique<testing::Module>(m.name));
      const testing::Module* mod = modules_.back().get();
      if (m.usage == nullptr) {
        for (double scale : {0.7, 2.5}) {
          Call c{std::string(m.name) + " scale " + std::to_string(scale), mod, wavelet_args(m, scale)};
          calls_.push_back(std::move(c));
        }
        Call query{std::string(m.name) + " parameter list", mod, {}};
        query.args.push_back(substitute::make_empty());
        calls_.push_back(std::move(query));
        Call bad{std::string(m.name) + " wrong count", mod, {}, true};
        bad.args.push_back(substitute::make_scalar(1.0));
        calls_.push_back(std::move(bad));
        continue;
      }
      for (int B : {1, 4, 7})
        for (bool complex : {false, true}) {
          const std::size_t side = m.takes_grid ? 2 * B : B;
          Call c{std::string(m.name) + " B " + std::to_string(B) + (complex ? " complex" : " real"), mod, {}};
          c.args.push_back(random_square(side, complex, g));
          calls_.push_back(std::move(c));
        }
      // Failures that stop a call at its checks, and one that stops it at its
      // workspace, after the copy and the result were made.
      Call bad{std::string(m.name) + " not square", mod, {}, true};
      bad.args.push_back(substitute::make_double(4, 6));
      calls_.push_back(std::move(bad));
      Call starved{std::string(m.name) + " no workspace", mod, {}, true};
      starved.args.push_back(random_square(m.takes_grid ? 12 : 6, true, g));
      // B = 6: the copy and the result take at most 1152 bytes a part, the
      // workspace (80 * 6 + 192) * 6 = 4032.
      starved.allocation_limit = 2048;
      calls_.push_back(std::move(starved));
    }
    for (const Call& c : calls_)
      for (const Array& a : c.args) arguments_before_.push_back(bits_of(a.get()));
  }

  // Runs the call and returns what the caller sees of it.
  static std::string run(const Call& c) {
    substitute::set_allocation_limit(c.allocation_limit);
    const substitute::CallOutcome out = c.module->call(testing::views(c.args));
    substitute::set_allocation_limit(std::numeric_limits<std::size_t>::max());
    EXPECT_EQ(out.raised, c.must_fail) << c.label << ": " << out.error;
    std::string s = out.error + "|" + out.printed + "|";
    for (const Array& o : out.outputs) s += bits_of(o.get());
    return s;
  }

  void expect_arguments_unchanged() const {
    std::size_t i = 0;
    for (const Call& c : calls_)
      for (const Array& a : c.args) EXPECT_EQ(bits_of(a.get()), arguments_before_[i++]) << c.label;
  }

  std::vector<std::unique_ptr<testing::Module>> modules_;
  std::vector<Call> calls_;
  std::vector<std::string> arguments_before_;
};

TEST_F(Determinism, EveryCallRepeatsBitForBit) {
  for (const Call& c : calls_) {
    const std::string first = run(c);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(run(c), first) << c.label << ", repeat " << i;
  }
  expect_arguments_unchanged();
}

TEST_F(Determinism, NoOrderOfCallsAcrossModulesChangesAResult) {
  std::vector<std::string> reference;
  for (const Call& c : calls_) reference.push_back(run(c));

  std::vector<std::size_t> order(calls_.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::mt19937 shuffle(7);
  for (int round = 0; round < 6; ++round) {
    std::shuffle(order.begin(), order.end(), shuffle);
    if (round == 3) std::reverse(order.begin(), order.end());
    for (std::size_t k = 0; k < order.size(); ++k) {
      // Every other round starts each call with a fresh FFTW planner; the
      // others let the planner keep what earlier calls taught it.
      if (round % 2 == 1) fftw_cleanup();
      const Call& c = calls_[order[k]];
      EXPECT_EQ(run(c), reference[order[k]]) << c.label << " in round " << round << " at " << k;
    }
  }
  expect_arguments_unchanged();
}

TEST_F(Determinism, FailedCallsLeaveNothingAndNoStateBehind) {
  const std::size_t arrays = substitute::live_arrays();
  const std::size_t blocks = substitute::live_host_blocks();
  for (const Call& c : calls_) run(c);
  EXPECT_EQ(substitute::live_arrays(), arrays);
  EXPECT_EQ(substitute::live_host_blocks(), blocks);
  EXPECT_TRUE(testing::nothing_leaked());
}

}  // namespace
}  // namespace sphaera
