// The wavelet transform engine by identities: an axisymmetric wavelet taken
// through the directional route equals the product in harmonic space at
// every angle; results do not depend on the thread count; a real map's
// transform is the real part of the same map's transform taken as complex;
// orders that differ by the orientation count fold exactly.

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "cwt/cwt.h"
#include "cwt/harmonic_transforms.h"

namespace {

using namespace sphaera;

struct Map {
  std::size_t B;
  std::vector<double> re, im;
};

// A map of bandwidth B from random coefficients.
Map random_map(std::size_t B, unsigned seed, bool real) {
  std::mt19937 gen(seed);
  std::normal_distribution<double> normal;
  std::vector<double> cre(B * B), cim(B * B);
  for (double& x : cre) x = normal(gen);
  for (double& x : cim) x = normal(gen);
  Map m{B, std::vector<double>(4 * B * B), std::vector<double>(4 * B * B)};
  EXPECT_EQ(cwt::synthesis(B, cre.data(), cim.data(), m.re.data(), m.im.data()), cwt::Status::ok);
  if (real) m.im.clear();
  return m;
}

struct Result {
  std::vector<double> re, im;
};

Result run(const Map& map, const char* name, std::vector<double> scales, std::size_t Ng,
           unsigned threads, bool directional_path, bool want_complex = true) {
  cwt::WaveletChoice choice;
  choice.wavelet = cwt::find_wavelet(name);
  for (int j = 0; j < choice.wavelet->info->param_count; ++j)
    choice.extra[j] = choice.wavelet->info->params[j].value;
  cwt::Prepared p;
  EXPECT_EQ(cwt::prepare(map.B, choice, scales.data(), scales.size(), &p), cwt::Status::ok);
  const std::size_t n = 4 * map.B * map.B * Ng * scales.size();
  Result r{std::vector<double>(n), std::vector<double>(want_complex ? n : 0)};
  cwt::Execution exec;
  exec.nthreads = threads;
  EXPECT_EQ(cwt::transform(p, map.re.data(), map.im.empty() ? nullptr : map.im.data(), Ng, r.re.data(),
                           want_complex ? r.im.data() : nullptr, exec, directional_path),
            cwt::Status::ok);
  return r;
}

double max_abs(const std::vector<double>& v) {
  double m = 0.0;
  for (double x : v) m = std::fmax(m, std::fabs(x));
  return m;
}

double max_difference(const std::vector<double>& a, const std::vector<double>& b) {
  double m = 0.0;
  for (std::size_t i = 0; i < a.size(); ++i) m = std::fmax(m, std::fabs(a[i] - b[i]));
  return m;
}

TEST(WaveletTransform, AxisymmetricWaveletsThroughTheDirectionalRouteEqualTheProduct) {
  for (const char* name : {"hat", "normal", "gaussdiff"}) {
    const Map map = random_map(10, 4, false);
    const Result product = run(map, name, {0.4, 0.9}, 3, 1, false);
    const Result general = run(map, name, {0.4, 0.9}, 3, 1, true);
    const double scale = max_abs(product.re) + max_abs(product.im);
    EXPECT_LT(max_difference(product.re, general.re), 1e-13 * scale) << name;
    EXPECT_LT(max_difference(product.im, general.im), 1e-13 * scale) << name;
  }
}

// Every thread count, and every repeated call, gives the same bits, for
// complex and real maps (the latter take the conjugate half of the
// directional accumulation).
TEST(WaveletTransform, ResultsAreTheSameForEveryThreadCountAndCall) {
  for (bool real : {false, true}) {
    const Map map = random_map(12, 5, real);
    for (const char* name : {"normal_uu", "modgauss"}) {
      const bool complex_result = !real || std::string(name) == "modgauss";
      const Result one = run(map, name, {0.5}, 5, 1, false, complex_result);
      for (unsigned threads : {2u, 3u, 1u, 8u}) {
        const Result many = run(map, name, {0.5}, 5, threads, false, complex_result);
        EXPECT_EQ(many.re, one.re) << name << " " << threads << " real " << real;
        EXPECT_EQ(many.im, one.im) << name << " " << threads << " real " << real;
      }
    }
  }
}

// For a real wavelet, the real map's real-only result is the real part of
// the complex route's.
TEST(WaveletTransform, RealMapsGiveTheRealPartOnly) {
  const Map map = random_map(8, 6, true);
  for (const char* name : {"hat", "stretchedhat"}) {
    const Result both = run(map, name, {0.6}, 3, 2, false);
    const Result real = run(map, name, {0.6}, 3, 2, false, false);
    EXPECT_LT(max_difference(real.re, both.re), 1e-14 * max_abs(both.re)) << name;
    EXPECT_LT(max_abs(both.im), 1e-13 * max_abs(both.re)) << name;
  }
}

// With one orientation every order n folds onto gamma = 0: the same values
// as the first of several orientations.
TEST(WaveletTransform, OrientationCountsAgreeAtTheirCommonAngle) {
  const Map map = random_map(8, 7, false);
  const Result one = run(map, "normal_uv", {0.5}, 1, 1, false);
  const Result four = run(map, "normal_uv", {0.5}, 4, 1, false);
  const std::size_t plane = 4 * 8 * 8;
  const std::vector<double> first(four.re.begin(), four.re.begin() + plane);
  EXPECT_LT(max_difference(one.re, first), 1e-13 * max_abs(first));
}

}  // namespace
