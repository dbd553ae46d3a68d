// Wavelet values against closed forms on the unit sphere, evaluated on plain
// arrays (no host) and through the modules' gateways.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tests/support/module_loader.h"
#include "wavelets/wavelet_modules.h"

namespace {

using sphaera::WaveletCall;
using sphaera::WaveletModuleInfo;

const double pi = 3.14159265358979323846;

// Points at the given angles from the centre c (a unit vector), in the plane
// of c and the unit vector e orthogonal to it.
struct Points {
  std::vector<double> x, y, z;
};

Points at_angles(const double c[3], const double e[3], const std::vector<double>& theta) {
  Points p;
  for (double t : theta) {
    p.x.push_back(std::cos(t) * c[0] + std::sin(t) * e[0]);
    p.y.push_back(std::cos(t) * c[1] + std::sin(t) * e[1]);
    p.z.push_back(std::cos(t) * c[2] + std::sin(t) * e[2]);
  }
  return p;
}

std::vector<double> evaluate(const WaveletModuleInfo& info, const Points& p, const double centre[3],
                             double scale, double angle, std::vector<double> extra = {}) {
  WaveletCall call;
  call.count = p.x.size();
  call.x = p.x.data();
  call.y = p.y.data();
  call.z = p.z.data();
  call.x0 = centre[0];
  call.y0 = centre[1];
  call.z0 = centre[2];
  call.scale = scale;
  call.angle = angle;
  for (std::size_t j = 0; j < extra.size(); ++j) call.extra[j] = extra[j];
  std::vector<double> out(call.count);
  info.evaluate(call, out.data(), nullptr);
  return out;
}

TEST(MexicanHat, MatchesTheClosedFormOnTheSphere) {
  const double c[3] = {1.0 / 3, 2.0 / 3, -2.0 / 3};
  const double e[3] = {2.0 / 3, 1.0 / 3, 2.0 / 3};
  std::vector<double> theta;
  for (int i = 0; i <= 40; ++i) theta.push_back(i * (pi - 0.05) / 40);
  const Points p = at_angles(c, e, theta);
  const double centre_len3[3] = {1, 2, -2};  // length 3: normalised by the module
  for (double a : {0.25, 1.0, 3.0}) {
    const auto w = evaluate(sphaera::wav_hat_module, p, centre_len3, a, 1.3);
    double scale_of_values = 2 / (a * std::sqrt(2 * pi));
    for (std::size_t i = 0; i < theta.size(); ++i) {
      const double t2 = std::pow(std::tan(theta[i] / 2), 2);
      const double expected =
          (1 + t2) * (2 - 4 * t2 / (a * a)) * std::exp(-2 * t2 / (a * a)) / (a * std::sqrt(2 * pi));
      EXPECT_NEAR(w[i], expected, 1e-12 * scale_of_values) << "a = " << a << ", theta = " << theta[i];
    }
  }
}

TEST(MexicanHat, SpecialPointsThroughTheGateway) {
  sphaera::testing::Module module("wav_hat");
  // centre, a point at the antipode, and the zero crossing 4 tan^2(theta/2) = 2 a^2 for a = 1
  const double theta0 = 2 * std::atan(1 / std::sqrt(2.0));
  auto x = substitute::make_double(1, 3, {0, 0, std::sin(theta0)});
  auto y = substitute::make_double(1, 3, {0, 0, 0});
  auto z = substitute::make_double(1, 3, {1, -1, std::cos(theta0)});
  std::vector<substitute::Array> args;
  args.push_back(std::move(x));
  args.push_back(std::move(y));
  args.push_back(std::move(z));
  for (double v : {0.0, 0.0, 1.0, 1.0, 0.0}) args.push_back(substitute::make_scalar(v));
  auto out = module.call(sphaera::testing::views(args));
  ASSERT_FALSE(out.raised) << out.error;
  const auto w = substitute::real_part(out.outputs.at(0).get());
  EXPECT_NEAR(w[0], 2 / std::sqrt(2 * pi), 1e-15);
  EXPECT_EQ(w[1], 0.0);
  EXPECT_NEAR(w[2], 0.0, 1e-15);
}

}  // namespace
