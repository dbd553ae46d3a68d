// Wavelet values against closed forms on the unit sphere, evaluated on plain
// arrays (no host) and through the modules' gateways.

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "tests/support/module_loader.h"
#include "wavelets/sphere_geometry.h"
#include "wavelets/wavelet_modules.h"

namespace {

using sphaera::WaveletCall;
using sphaera::WaveletModuleInfo;

const double pi = 3.14159265358979323846;

// Points at the given angles from the centre c (a unit vector), in the plane
// of c and the unit vector e orthogonal to it.
struct Points {
  // Three parallel arrays, because a WaveletCall takes one pointer per coordinate; they must have
  // equal lengths, since the count is read from x alone.
  std::vector<double> x, y, z;
};

// cos(t) c + sin(t) e has length 1 and lies at angle t from c only if c and e are orthogonal unit
// vectors. For c = (1, 2, -2)/3 and e = (2, 1, 2)/3 the product is (2 + 2 - 4)/9 = 0.
Points at_angles(const double c[3], const double e[3], const std::vector<double>& theta) {
  Points p;
  for (double t : theta) {
    p.x.push_back(std::cos(t) * c[0] + std::sin(t) * e[0]);
    p.y.push_back(std::cos(t) * c[1] + std::sin(t) * e[1]);
    p.z.push_back(std::cos(t) * c[2] + std::sin(t) * e[2]);
  }
  return p;
}

struct Values {
  std::vector<double> re, im;  // im is empty for real wavelets
};

Values evaluate_values(const WaveletModuleInfo& info, const Points& p, const double centre[3],
                       double scale, double angle, std::vector<double> extra = {}) {
  // The call borrows the coordinate arrays of `p`, which must outlive the evaluation. The centre
  // goes in as given, without normalisation, so tests can pass centres of other lengths.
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
  // Extra parameters are matched by position, as in the module's argument list: {1.25, 0} for
  // wav_gaussdiff is alpha, then isl1.
  for (std::size_t j = 0; j < extra.size(); ++j) call.extra[j] = extra[j];
  Values out;
  out.re.resize(call.count);
  if (info.complex_output) out.im.resize(call.count);
  // A real module gets a null pointer for the imaginary part, and out.im stays empty, which the
  // tests below use to tell the two kinds apart.
  info.evaluate(call, out.re.data(), info.complex_output ? out.im.data() : nullptr);
  return out;
}

std::vector<double> evaluate(const WaveletModuleInfo& info, const Points& p, const double centre[3],
                             double scale, double angle, std::vector<double> extra = {}) {
  return evaluate_values(info, p, centre, scale, angle, std::move(extra)).re;
}

TEST(MexicanHat, MatchesTheClosedFormOnTheSphere) {
  const double c[3] = {1.0 / 3, 2.0 / 3, -2.0 / 3};
  const double e[3] = {2.0 / 3, 1.0 / 3, 2.0 / 3};
  std::vector<double> theta;
  // The 41 angles stop 0.05 short of pi, because the closed form uses tan(theta / 2), which grows
  // without bound at the antipode; that point is tested separately through the gateway.
  for (int i = 0; i <= 40; ++i) theta.push_back(i * (pi - 0.05) / 40);
  const Points p = at_angles(c, e, theta);
  const double centre_len3[3] = {1, 2, -2};  // length 3: normalised by the module
  for (double a : {0.25, 1.0, 3.0}) {
    // The angle 1.3 does not occur in the closed form, so the comparison also shows that this
    // wavelet ignores it.
    const auto w = evaluate(sphaera::wav_hat_module, p, centre_len3, a, 1.3);
    // This is the closed form at theta = 0, about 0.80 for a = 1 and 3.19 for a = 0.25. Scaling
    // the tolerance by it keeps the demand relative to the size of the values.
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
  // The antipode must give exactly 0: the exponential's decay beats the growing polynomial in the
  // limit, and evaluating the product there directly would multiply infinity by zero.
  EXPECT_EQ(w[1], 0.0);
  EXPECT_NEAR(w[2], 0.0, 1e-15);
}

// ---------------------------------------------------------------------------
// The directional wavelets' frame, built from its definition: for a unit
// centre c at colatitude theta0 and longitude phi0, the first axis is the
// meridian direction away from the north pole and the second points east;
// the angle gamma turns both about c, counterclockwise seen from outside.
struct Frame {
  double c[3], f1[3], f2[3];
};

Frame frame_of(const double unit_centre[3], double gamma) {
  // The centre must have length 1, or acos gets a wrong argument, possibly outside [-1, 1].
  const double theta0 = std::acos(unit_centre[2]);
  // At the poles atan2(0, 0) gives 0, so the first axis becomes +X at the north pole and -X at the
  // south pole, with +Y as the second axis at both.
  const double phi0 = std::atan2(unit_centre[1], unit_centre[0]);
  const double e_theta[3] = {std::cos(theta0) * std::cos(phi0), std::cos(theta0) * std::sin(phi0),
                             -std::sin(theta0)};
  const double e_phi[3] = {-std::sin(phi0), std::cos(phi0), 0.0};
  Frame f;
  for (int i = 0; i < 3; ++i) {
    f.c[i] = unit_centre[i];
    // For gamma = pi/2 the first axis becomes e_phi and the second -e_theta, a quarter turn from
    // the meridian towards the east.
    f.f1[i] = std::cos(gamma) * e_theta[i] + std::sin(gamma) * e_phi[i];
    f.f2[i] = -std::sin(gamma) * e_theta[i] + std::cos(gamma) * e_phi[i];
  }
  return f;
}

// Points of the unit sphere at angle theta from the centre and azimuth alpha
// from the frame's first axis towards its second.
struct PolarPoint {
  double theta, alpha;
};

// The inverse of reading theta and alpha off a point: alpha = 0 lies along f1 and alpha = pi/2
// along f2. Points built this way let the closed forms be stated without centre or gamma.
Points at_polar(const Frame& f, const std::vector<PolarPoint>& polar) {
  Points p;
  for (const PolarPoint& q : polar) {
    double xyz[3];
    for (int i = 0; i < 3; ++i)
      xyz[i] = std::cos(q.theta) * f.c[i] +
               std::sin(q.theta) * (std::cos(q.alpha) * f.f1[i] + std::sin(q.alpha) * f.f2[i]);
    p.x.push_back(xyz[0]);
    p.y.push_back(xyz[1]);
    p.z.push_back(xyz[2]);
  }
  return p;
}

std::vector<PolarPoint> polar_grid() {
  std::vector<PolarPoint> grid;
  // The 64 points include azimuths on the frame's axes, where a swapped axis or sign shows most
  // plainly, and stay clear of the centre and the antipode, where alpha has no meaning.
  for (double theta : {0.05, 0.2, 0.45, 0.8, 1.2, 1.7, 2.3, 2.9})
    for (double alpha : {0.0, 0.4, 1.1, pi / 2, 2.5, pi, 4.0, 5.3}) grid.push_back({theta, alpha});
  return grid;
}

// Closed forms on the unit sphere, in the angle theta from the centre and the
// azimuth alpha in the frame.
const double second_derivative_norm = std::sqrt(4 / (3 * pi));

// rho is the stereographic radius 2 tan(theta / 2) in units of the scale, and x its component
// along the first axis. The norm gives (1 - x^2) exp(-rho^2 / 2) an L2 norm of 1 in the plane. The
// unused last parameter gives the closed forms one signature for DirectionalCase.
std::complex<double> normal_uu_closed(double theta, double alpha, double a, const std::vector<double>&) {
  const double t = std::tan(theta / 2), rho = 2 * t / a, x = rho * std::cos(alpha);
  return (1 + t * t) * second_derivative_norm / a * (1 - x * x) * std::exp(-rho * rho / 2);
}

// The product x y makes this form vanish on both axes and at the centre, and change sign under a
// quarter turn.
std::complex<double> normal_uv_closed(double theta, double alpha, double a, const std::vector<double>&) {
  const double t = std::tan(theta / 2), rho = 2 * t / a;
  const double x = rho * std::cos(alpha), y = rho * std::sin(alpha);
  return -(1 + t * t) * second_derivative_norm / a * x * y * std::exp(-rho * rho / 2);
}

// Here rho is tan(theta / 2) / a, without the factor 2 of the forms above. For theta = pi/2, alpha
// = 0, a = 1 and k0 = 6 it is 1, and the value is exp(-1/2) times the phase exp(6i).
std::complex<double> modgauss_closed(double theta, double alpha, double a, const std::vector<double>& k0) {
  const double t = std::tan(theta / 2), rho = t / a;
  return (1 + t * t) / (2 * a) * std::exp(-rho * rho / 2) * std::polar(1.0, k0[0] * rho * std::cos(alpha));
}

struct Variances {
  double s1, s2, norm;
};

Variances variances_of(double e, double s) {
  const double kappa = std::pow(1 - e * e, 0.25);
  const double s1 = s / (1 + kappa), s2 = s - s1;
  const double norm = 2 / std::sqrt(pi * std::sqrt(s1 * s2) * (2 * s1 * s2 + 3 * s1 * s1 + 3 * s2 * s2));
  return {s1, s2, norm};
}

// In the planar coordinates x, y (units of the scale) and the stereographic
// radius r: the elongated hat times the stereographic factor.
double stretched_planar(double x, double y, double r, double a, double e, double s) {
  // x and y are already divided by the scale while r is not, because the factor 1 + r^2 / 4 = 1 +
  // tan^2(theta / 2) belongs to the projection and does not dilate.
  const Variances v = variances_of(e, s);
  return (1 + r * r / 4) * v.norm / a * (v.s1 + v.s2 - v.s2 / v.s1 * x * x - v.s1 / v.s2 * y * y) *
         std::exp(-(x * x / v.s1 + y * y / v.s2) / 2);
}

std::complex<double> stretchedhat_closed(double theta, double alpha, double a, const std::vector<double>& es) {
  const double r = 2 * std::tan(theta / 2);
  return stretched_planar(r / a * std::cos(alpha), r / a * std::sin(alpha), r, a, es[0], es[1]);
}

// One directional module with its closed form and the parameter sets to try. `extras` must hold at
// least one set, as the turning test below takes extras[0].
struct DirectionalCase {
  const char* name;
  const WaveletModuleInfo* info;
  std::vector<std::vector<double>> extras;
  std::function<std::complex<double>(double, double, double, const std::vector<double>&)> closed_form;
};

const std::vector<DirectionalCase>& directional_cases() {
  // For a module without extra parameters, {{}} is one empty set and not an empty list of sets;
  // with no set at all the loop over the extras would pass over the module.
  static const std::vector<DirectionalCase> cases = {
      {"wav_normal_uu", &sphaera::wav_normal_uu_module, {{}}, normal_uu_closed},
      {"wav_normal_uv", &sphaera::wav_normal_uv_module, {{}}, normal_uv_closed},
      {"wav_modgauss", &sphaera::wav_modgauss_module, {{6}, {2.5}, {0}}, modgauss_closed},
      {"wav_stretchedhat", &sphaera::wav_stretchedhat_module, {{0.99, 2}, {-0.6, 1.3}, {0, 2}},
       stretchedhat_closed},
  };
  return cases;
}

TEST(DirectionalWavelets, MatchTheirClosedFormsInTheirOwnFrame) {
  // Centres of length 3 off the axes, the north pole and the south pole
  // (where the meridian direction is -X).
  const double centres[][3] = {{2, -1, 2}, {0, 0, 1}, {0, 0, -1}};
  const std::vector<PolarPoint> grid = polar_grid();
  for (const DirectionalCase& m : directional_cases()) {
    for (const auto& centre : centres) {
      const double len = std::sqrt(centre[0] * centre[0] + centre[1] * centre[1] + centre[2] * centre[2]);
      const double unit[3] = {centre[0] / len, centre[1] / len, centre[2] / len};
      for (double gamma : {0.0, 0.7, pi / 2, -2.2}) {
        // The points are laid out in the frame of this centre and angle, so the expected values
        // depend on theta and alpha alone. An error in the module's own frame shows as a mismatch
        // at some centre or gamma.
        const Points p = at_polar(frame_of(unit, gamma), grid);
        for (double a : {0.3, 1.0, 2.0}) {
          for (const auto& extra : m.extras) {
            const Values w = evaluate_values(*m.info, p, centre, a, gamma, extra);
            // wav_normal_uv is 0 at the centre, so its closed form there cannot scale the
            // tolerance; the added 1 / a keeps it positive and in step with the size of the
            // values.
            const double peak = std::abs(m.closed_form(0, 0, a, extra)) + 1 / a;
            for (std::size_t i = 0; i < grid.size(); ++i) {
              const std::complex<double> expected = m.closed_form(grid[i].theta, grid[i].alpha, a, extra);
              const std::string where = std::string(m.name) + ", centre " + std::to_string(centre[2]) +
                                        ", gamma " + std::to_string(gamma) + ", a " + std::to_string(a) +
                                        ", theta " + std::to_string(grid[i].theta) + ", alpha " +
                                        std::to_string(grid[i].alpha);
              EXPECT_NEAR(w.re[i], expected.real(), 1e-11 * peak) << where;
              if (m.info->complex_output) {
                EXPECT_NEAR(w.im[i], expected.imag(), 1e-11 * peak) << where;
              }
            }
          }
        }
      }
    }
  }
}

// A rotation by beta about the unit vector c, counterclockwise seen from outside.
Points rotated_about(const Points& p, const double c[3], double beta) {
  // Rodrigues' formula, which needs c to have length 1. Turning (1, 0, 0) by pi/2 about (0, 0, 1)
  // gives (0, 1, 0). Lengths are kept, so points off the sphere stay as far off it.
  Points out;
  for (std::size_t i = 0; i < p.x.size(); ++i) {
    const double v[3] = {p.x[i], p.y[i], p.z[i]};
    const double cv = c[0] * v[0] + c[1] * v[1] + c[2] * v[2];
    const double cross[3] = {c[1] * v[2] - c[2] * v[1], c[2] * v[0] - c[0] * v[2], c[0] * v[1] - c[1] * v[0]};
    double r[3];
    for (int k = 0; k < 3; ++k)
      r[k] = v[k] * std::cos(beta) + cross[k] * std::sin(beta) + c[k] * cv * (1 - std::cos(beta));
    out.x.push_back(r[0]);
    out.y.push_back(r[1]);
    out.z.push_back(r[2]);
  }
  return out;
}

// Points on the sphere and off it (inside and outside), away from the antipode.
Points scattered_points() {
  Points p;
  // These points are deliberately not of length 1. The tests that use them compare one evaluation
  // with another, because the closed forms above hold on the sphere alone.
  const double raw[][3] = {{0.3, -0.5, 0.81}, {-0.7, 0.1, 0.2},  {0.05, 0.9, -0.3},  {1.4, 0.2, 0.6},
                           {-0.2, -0.3, 0.4}, {0.6, 0.6, -0.52}, {0.0, -0.95, 0.31}, {0.2, 0.1, 1.1}};
  for (const auto& q : raw) {
    p.x.push_back(q[0]);
    p.y.push_back(q[1]);
    p.z.push_back(q[2]);
  }
  return p;
}

TEST(DirectionalWavelets, TurningPointsAndAngleTogetherAboutTheCentreChangesNothing) {
  const double centre[3] = {1, 2, 2};
  const double unit[3] = {1.0 / 3, 2.0 / 3, 2.0 / 3};
  const Points p = scattered_points();
  for (const DirectionalCase& m : directional_cases()) {
    for (double beta : {0.3, pi / 2, 2.0, -1.1}) {
      const Points turned = rotated_about(p, unit, beta);
      for (double gamma : {0.0, 0.9}) {
        const Values before = evaluate_values(*m.info, p, centre, 0.6, gamma, m.extras[0]);
        // Turning the points by beta and the frame by the same beta leaves the distance from the
        // centre and the azimuth in the frame unchanged, so the values must agree. A module that
        // turned its frame the other way would be off by 2 beta.
        const Values after = evaluate_values(*m.info, turned, centre, 0.6, gamma + beta, m.extras[0]);
        for (std::size_t i = 0; i < p.x.size(); ++i) {
          EXPECT_NEAR(after.re[i], before.re[i], 1e-12) << m.name << ", beta " << beta << ", point " << i;
          if (m.info->complex_output) {
            EXPECT_NEAR(after.im[i], before.im[i], 1e-12) << m.name << ", beta " << beta << ", point " << i;
          }
        }
      }
    }
  }
}

TEST(DirectionalWavelets, SymmetriesUnderQuarterAndHalfTurns) {
  struct Case {
    const WaveletModuleInfo* info;
    std::vector<double> extra;
    double shift;
    double re_sign, im_sign;  // value(gamma + shift) = re_sign re + i im_sign im
  };
  // A half turn maps (x, y) to (-x, -y): forms even under this are unchanged, while the phase k0 x
  // of wav_modgauss changes sign, giving the conjugate. A quarter turn maps (x, y) to (y, -x),
  // which reverses the sign of x y.
  const Case cases[] = {
      {&sphaera::wav_normal_uu_module, {}, pi, 1, 1},
      {&sphaera::wav_normal_uv_module, {}, pi, 1, 1},
      {&sphaera::wav_normal_uv_module, {}, pi / 2, -1, 1},
      {&sphaera::wav_modgauss_module, {6}, pi, 1, -1},  // the conjugate
      {&sphaera::wav_stretchedhat_module, {0.99, 2}, pi, 1, 1},
  };
  const double centre[3] = {-1, 0.5, 0.3};
  const Points p = scattered_points();
  for (const Case& c : cases) {
    const Values w = evaluate_values(*c.info, p, centre, 0.8, 0.4, c.extra);
    const Values shifted = evaluate_values(*c.info, p, centre, 0.8, 0.4 + c.shift, c.extra);
    for (std::size_t i = 0; i < p.x.size(); ++i) {
      EXPECT_NEAR(shifted.re[i], c.re_sign * w.re[i], 1e-12) << "shift " << c.shift << ", point " << i;
      if (c.info->complex_output) {
        EXPECT_NEAR(shifted.im[i], c.im_sign * w.im[i], 1e-12);
      }
    }
  }
}

// ---------------------------------------------------------------------------
// The isotropic Gaussians.

double dilation_closed(double b, double theta) { return 2 * b / ((b * b - 1) * std::cos(theta) + b * b + 1); }

// At the centre the dilation factor is 1 / b, so b = 0.5 gives 2, or 4 when squared. The
// exponential is not squared; `squared` acts on the factor alone.
double gaussian_closed(double theta, double b, bool squared) {
  const double t = std::tan(theta / 2);
  return std::exp(-t * t / (b * b)) * std::pow(dilation_closed(b, theta), squared ? 2 : 1);
}

const double nan = std::numeric_limits<double>::quiet_NaN();

TEST(Gaussian, MatchesTheClosedFormAndSquaresOnlyForIsl1ExactlyOne) {
  const double c[3] = {1.0 / 3, 2.0 / 3, -2.0 / 3};
  const double e[3] = {2.0 / 3, 1.0 / 3, 2.0 / 3};
  const double centre[3] = {1, 2, -2};
  std::vector<double> theta;
  for (int i = 0; i <= 30; ++i) theta.push_back(i * (pi - 0.05) / 30);
  const Points p = at_angles(c, e, theta);
  // Squaring needs isl1 to equal 1 exactly. Doubles near 1 are about 2.2e-16 apart, so 1 + 1e-15
  // is a different number and would expose a comparison with a tolerance; NaN equals nothing and
  // so does not square.
  const struct {
    double isl1;
    bool squared;
  } rules[] = {{0, false}, {1, true}, {2, false}, {0.5, false}, {-1, false}, {1 + 1e-15, false}, {nan, false}};
  for (const auto& rule : rules) {
    for (double a : {0.3, 1.0, 2.5}) {
      const auto w = evaluate(sphaera::wav_normal_module, p, centre, a, 0.9, {rule.isl1});
      // 1 / a and 1 / a^2 are the values at the centre under the two rules; for a = 0.3 they are
      // about 3.3 and 11.1. The larger one scales the tolerance.
      const double peak = std::max(1 / a, 1 / (a * a));
      for (std::size_t i = 0; i < theta.size(); ++i)
        EXPECT_NEAR(w[i], gaussian_closed(theta[i], a, rule.squared), 1e-12 * peak)
            << "isl1 " << rule.isl1 << ", a " << a << ", theta " << theta[i];
    }
  }
}

TEST(DifferenceOfGaussians, MatchesTheClosedFormsWithItsOwnIsl1Rule) {
  const double c[3] = {0.0, 0.6, 0.8};
  const double e[3] = {1.0, 0.0, 0.0};
  const double centre[3] = {0, 3, 4};
  std::vector<double> theta;
  for (int i = 0; i <= 30; ++i) theta.push_back(i * (pi - 0.05) / 30);
  const Points p = at_angles(c, e, theta);
  // This module squares for whatever differs from zero, unlike wav_normal, so 2, 0.5 and NaN fall
  // on the other side here. Negative zero compares equal to zero and leaves the factor unsquared.
  const struct {
    double isl1;
    bool squared;
  } rules[] = {{0, false}, {-0.0, false}, {1, true}, {2, true}, {0.5, true}, {nan, true}};
  for (const auto& rule : rules) {
    for (double a : {0.3, 1.0, 2.5}) {
      for (double alpha : {1.25, -1.25, 3.0, 0.5}) {
        const auto w = evaluate(sphaera::wav_gaussdiff_module, p, centre, a, -0.4, {alpha, rule.isl1});
        // The sign of alpha has no effect: 1.25 and -1.25 must give the same values. With alpha =
        // 0.5 the subtracted Gaussian is the narrower of the two.
        const double b = std::abs(alpha) * a;
        for (std::size_t i = 0; i < theta.size(); ++i) {
          // The division by |alpha| belongs to the unsquared rule alone. At the centre with a =
          // 0.5 and alpha = 1.25, b is 0.625: unsquared gives 2 - 1.6 / 1.25 = 0.72, squared gives
          // 4 - 2.56 = 1.44.
          const double expected =
              rule.squared ? gaussian_closed(theta[i], a, true) - gaussian_closed(theta[i], b, true)
                           : gaussian_closed(theta[i], a, false) - gaussian_closed(theta[i], b, false) / std::abs(alpha);
          EXPECT_NEAR(w[i], expected, 1e-12 * (1 / a + 1 / (a * a)))
              << "isl1 " << rule.isl1 << ", a " << a << ", alpha " << alpha << ", theta " << theta[i];
        }
      }
    }
  }
}

// Off the sphere as on it, the difference is made of the module's own Gaussian.
TEST(DifferenceOfGaussians, IsTheGaussianAtTwoScales) {
  const Points p = scattered_points();
  const double centre[3] = {0.2, -1, 0.4};
  for (double a : {0.4, 1.0, 1.7}) {
    for (double alpha : {1.25, 2.0}) {
      const auto plain = evaluate(sphaera::wav_gaussdiff_module, p, centre, a, 0, {alpha, 0});
      const auto squared = evaluate(sphaera::wav_gaussdiff_module, p, centre, a, 0, {alpha, 1});
      const auto narrow0 = evaluate(sphaera::wav_normal_module, p, centre, a, 0, {0});
      const auto wide0 = evaluate(sphaera::wav_normal_module, p, centre, alpha * a, 0, {0});
      const auto narrow1 = evaluate(sphaera::wav_normal_module, p, centre, a, 0, {1});
      const auto wide1 = evaluate(sphaera::wav_normal_module, p, centre, alpha * a, 0, {1});
      // With alpha = 1 both Gaussians have the same scale and nothing is left of the difference,
      // so the check below asks for exactly 0 and not for a small number.
      const auto same = evaluate(sphaera::wav_gaussdiff_module, p, centre, a, 0, {1.0, 0});
      for (std::size_t i = 0; i < p.x.size(); ++i) {
        EXPECT_NEAR(plain[i], narrow0[i] - wide0[i] / alpha, 1e-14);
        EXPECT_NEAR(squared[i], narrow1[i] - wide1[i], 1e-14);
        EXPECT_EQ(same[i], 0.0);
      }
    }
  }
}

TEST(IsotropicWavelets, IgnoreTheAngleAndTheLengthOfTheCentre) {
  const struct {
    const WaveletModuleInfo* info;
    std::vector<double> extra;
  } cases[] = {{&sphaera::wav_normal_module, {1}}, {&sphaera::wav_gaussdiff_module, {1.25, 0}}};
  const Points p = scattered_points();
  const double centre[3] = {0.6, 0, -0.8};
  const double centre_len5[3] = {3, 0, -4};
  for (const auto& c : cases) {
    const auto w = evaluate(*c.info, p, centre, 0.7, 0, c.extra);
    const auto turned = evaluate(*c.info, p, centre, 0.7, 2.4, c.extra);
    const auto longer = evaluate(*c.info, p, centre_len5, 0.7, 0, c.extra);
    // The angle must not enter the arithmetic at all, hence exact equality. A centre of length 5
    // is divided by its length first, which may round differently, so that comparison has a
    // tolerance.
    EXPECT_EQ(turned, w);
    for (std::size_t i = 0; i < p.x.size(); ++i) EXPECT_NEAR(longer[i], w[i], 1e-14);
  }
}

// ---------------------------------------------------------------------------
// The elongated hat beyond its closed form.

TEST(ElongatedHat, IsotropicWithSumTwoIsTheMexicanHatEverywhere) {
  // The centre, points along both axes, the antipode and points off the sphere.
  Points p = scattered_points();
  // Seen from the centre's direction +Z, these are the centre, the antipode, two more points on
  // the axis where the azimuth is undefined, and one point on each of two perpendicular axes.
  const double extra_points[][3] = {{0, 0, 1}, {0, 0, -1}, {0, 0, 0.4}, {0, 0, -3}, {1, 0, 0}, {0, -1, 0}};
  for (const auto& q : extra_points) {
    p.x.push_back(q[0]);
    p.y.push_back(q[1]);
    p.z.push_back(q[2]);
  }
  const double centre[3] = {0, 0, 2};
  for (double a : {0.3, 1.0, 2.0}) {
    const auto hat = evaluate(sphaera::wav_hat_module, p, centre, a, 0);
    for (double gamma : {0.0, 1.3}) {
      // e = 0 and s = 2 make both variances 1, so the elongated form reduces to (2 - rho^2)
      // exp(-rho^2 / 2) with the hat's own norm, and gamma drops out.
      const auto stretched = evaluate(sphaera::wav_stretchedhat_module, p, centre, a, gamma, {0, 2});
      for (std::size_t i = 0; i < p.x.size(); ++i)
        EXPECT_NEAR(stretched[i], hat[i], 1e-12 * (2 / (a * std::sqrt(2 * pi)))) << "a " << a << ", point " << i;
    }
  }
}

// Points on the axis through the origin and the centre have no azimuth; they
// take the limit along the frame's first axis, which is 0 at the antipode.
TEST(ElongatedHat, PointsOnTheCentresAxisTakeTheLimitAlongTheFirstAxis) {
  const double centre[3] = {0, 0, 1};
  for (double gamma : {0.0, 0.8}) {
    for (double a : {0.5, 1.0}) {
      for (double w : {-1.0, -3.0, -0.5, 0.0, 0.5, 2.0, 3.0}) {
        const Points p{{0.0}, {0.0}, {w}};
        // Squared distance from the centre, capped just below 4, where the radius on the next line
        // would divide by zero. The cap takes effect for w = -1, whose squared distance is exactly
        // 4, and also for w = -3 and w = 3.
        const double dist_sq = std::min((w - 1) * (w - 1), 3.9999999999);
        // The stereographic radius from the squared chord: on the sphere dist_sq = 4 sin^2(theta /
        // 2), so r = 2 tan(theta / 2). For w = 2 the squared distance is 1 and r = sqrt(4 / 3).
        const double r = std::sqrt(4 * dist_sq / (4 - dist_sq));
        const double expected = stretched_planar(r / a, 0, r, a, 0.99, 2);
        const double value = evaluate(sphaera::wav_stretchedhat_module, p, centre, a, gamma, {0.99, 2})[0];
        EXPECT_NEAR(value, expected, 1e-12 * std::max(1.0, std::abs(expected))) << "w " << w << ", a " << a;
        // At and beyond the antipode the value has to be 0 exactly, which the tolerance above
        // would not enforce.
        if (w == -1.0 || w == -3.0) {
          EXPECT_EQ(value, 0.0);
        }
        // A neighbour just off the axis along the first axis agrees.
        const Points near_axis{{1e-7 * std::cos(gamma)}, {1e-7 * std::sin(gamma)}, {w}};
        const double neighbour =
            evaluate(sphaera::wav_stretchedhat_module, near_axis, centre, a, gamma, {0.99, 2})[0];
        // This shows that the value on the axis joins continuously with those beside it along the
        // first axis. The tolerance is wide because the neighbour is a different point, displaced
        // by 1e-7.
        EXPECT_NEAR(value, neighbour, 1e-5 * std::max(1.0, std::abs(value))) << "w " << w << ", a " << a;
      }
    }
  }
}

// ---------------------------------------------------------------------------
// The length of the centre: any finite nonzero centre gives the values of its
// unit vector, also where its plain sum of squares overflows or underflows.

struct ModuleAndParams {
  const WaveletModuleInfo* info;
  std::vector<double> extra;
};

// One parameter set per module, in the order of its extra arguments, so that the tests of the
// centre's length cover isotropic and directional modules alike.
const std::vector<ModuleAndParams>& all_modules() {
  static const std::vector<ModuleAndParams> table = {
      {&sphaera::wav_hat_module, {}},          {&sphaera::wav_normal_module, {1}},
      {&sphaera::wav_normal_uu_module, {}},    {&sphaera::wav_normal_uv_module, {}},
      {&sphaera::wav_gaussdiff_module, {1.25, 0}}, {&sphaera::wav_modgauss_module, {6}},
      {&sphaera::wav_stretchedhat_module, {0.99, 2}},
  };
  return table;
}

// Unlike ==, this accepts two NaNs of the same pattern and tells 0.0 from -0.0, so it can state
// that two computations agree to the last bit.
bool same_bits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TEST(CentreLength, HugeAndTinyCentresGiveTheValuesOfTheirUnitVector) {
  const double dmax = std::numeric_limits<double>::max();
  const double dtrue_min = std::numeric_limits<double>::denorm_min();
  struct Case {
    double centre[3];   // the centre as passed
    double unit[3];     // an ordinary centre of the same direction
    bool exact;         // the centre is the ordinary one times a power of two
  };
  const double u[3] = {0.36, 0.48, 0.8};
  const double w[3] = {-2.0 / 7, 3.0 / 7, -6.0 / 7};
  std::vector<Case> cases;
  // 2^600 squared is 2^1200, beyond the largest double, and 2^-600 squared is 2^-1200, below the
  // smallest subnormal. ldexp changes the exponent alone while the components stay normal, as they
  // do here, so the direction is preserved exactly and equal bits can be demanded.
  for (int e : {600, 1000, 1023, -600, -1000})
    for (const double* c : {u, w})
      cases.push_back({{std::ldexp(c[0], e), std::ldexp(c[1], e), std::ldexp(c[2], e)}, {c[0], c[1], c[2]}, true});
  // Multiplying by a power of ten rounds each component, so the direction may shift in the last
  // bits and the results are compared with a tolerance instead.
  for (double f : {1e155, 1e200, 1e300, 1e-155, 1e-200, 1e-300})
    for (const double* c : {u, w}) cases.push_back({{c[0] * f, c[1] * f, c[2] * f}, {c[0], c[1], c[2]}, false});
  cases.push_back({{1e154, 1e154, 1e154}, {1, 1, 1}, false});      // each square fits, their sum does not
  cases.push_back({{dmax, dmax, dmax}, {1, 1, 1}, false});
  // A centre with one nonzero component has a unit vector of exactly -1 or 1 on that axis, so
  // equal bits are expected for this size too.
  cases.push_back({{0, -dmax, 0}, {0, -1, 0}, true});
  cases.push_back({{dtrue_min, 0, 0}, {1, 0, 0}, true});          // the smallest subnormal
  cases.push_back({{0, dtrue_min, -dtrue_min}, {0, 1, -1}, true});
  // Subnormals have few significant bits, so these two are rounded coarsely, to 6072 and 8096
  // times the smallest subnormal. Their ratio is still exactly 3 : 4, which is why the tight
  // tolerance can hold; other components of this size could lose their direction.
  cases.push_back({{3e-320, 4e-320, 0}, {3, 4, 0}, false});        // subnormal components

  const double c[3] = {0.36, 0.48, 0.8};
  const double e[3] = {0.8, 0, -0.36};  // not quite orthogonal: points off the great circle too
  std::vector<double> theta;
  for (int i = 0; i <= 12; ++i) theta.push_back(i * 0.25);
  // e is shorter than 1, about 0.877, so the points move inside the unit sphere as sin(theta)
  // grows: at theta = 1.5 they lie about 0.88 from the origin.
  const Points p = at_angles(c, e, theta);
  for (const ModuleAndParams& m : all_modules()) {
    for (const Case& k : cases) {
      const Values got = evaluate_values(*m.info, p, k.centre, 0.7, 0.4, m.extra);
      // The reference is the same module at an ordinary centre of the same direction, so this test
      // checks the handling of the length alone and needs no closed form.
      const Values want = evaluate_values(*m.info, p, k.unit, 0.7, 0.4, m.extra);
      for (std::size_t i = 0; i < theta.size(); ++i) {
        const std::string where = "centre (" + std::to_string(k.centre[0]) + ", " + std::to_string(k.centre[1]) +
                                  ", " + std::to_string(k.centre[2]) + "), point " + std::to_string(i);
        ASSERT_TRUE(std::isfinite(got.re[i])) << where;
        if (k.exact) {
          EXPECT_TRUE(same_bits(got.re[i], want.re[i])) << where << ": " << got.re[i] << " vs " << want.re[i];
          if (!got.im.empty()) {
            EXPECT_TRUE(same_bits(got.im[i], want.im[i])) << where;
          }
        } else {
          EXPECT_NEAR(got.re[i], want.re[i], 1e-12) << where;
          if (!got.im.empty()) {
            EXPECT_NEAR(got.im[i], want.im[i], 1e-12) << where;
          }
        }
      }
    }
  }
}

// Every other centre keeps the plain arithmetic: n0 = sqrt((x0 x0 + y0 y0) + z0 z0)
// and the components divided by it, bit for bit, NaN for a zero centre.
TEST(CentreLength, OrdinaryCentresKeepThePlainArithmeticBitForBit) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Several entries sit just inside the range of plain squares: 1.3e154 squared is 1.69e308, below
  // the largest double of about 1.80e308, and 1.5e-154 squared is 2.25e-308, just above the
  // smallest normal one. The tiny components beside 1 or 1e150 lose their squares without harm to
  // the sum, and zero, infinite and NaN centres follow the plain formula too.
  const double centres[][3] = {
      {0.36, 0.48, 0.8}, {1, 2, -2},        {3, 4, 0},          {-1e-3, 5e2, 7},    {0, 0, 1},
      {1e153, 1e153, 1e153},                {1.3e154, 0, 0},    {-1e-153, 1e-153, 1e-153},
      {1.5e-154, 0, 0}, {1, 1e-170, 1e-300}, {1e150, 1e-300, 0}, {0, 0, 0},          {inf, 0, 0},
      {inf, inf, 1},    {nan, 1, 0},        {1e300, nan, 0},
  };
  for (const auto& c : centres) {
    // The grouping of the additions matters: another order can round differently in the last bit,
    // and the comparison below would then fail.
    const double n0 = std::sqrt((c[0] * c[0] + c[1] * c[1]) + c[2] * c[2]);
    const sphaera::NormalisedCentre got = sphaera::normalise_centre(c[0], c[1], c[2]);
    const std::string where = std::to_string(c[0]) + ", " + std::to_string(c[1]) + ", " + std::to_string(c[2]);
    EXPECT_TRUE(same_bits(got.n0, n0)) << where;
    // The plain division defines the special cases: 0 / 0 is NaN for a zero centre, and an
    // infinite component gives infinity / infinity, also NaN, while finite components beside it
    // become 0. An ordinary == would reject the matching NaNs.
    EXPECT_TRUE(same_bits(got.cx, c[0] / n0)) << where;
    EXPECT_TRUE(same_bits(got.cy, c[1] / n0)) << where;
    EXPECT_TRUE(same_bits(got.cz, c[2] / n0)) << where;
  }
}

// ---------------------------------------------------------------------------
// Values at the centre and at the quoted points, through the modules' gateways.

struct GatewayCase {
  // One point and one set of scalars for a gateway call. A real expected value converts to a
  // complex one with imaginary part 0, so real and complex modules share the table.
  const char* module;
  std::vector<double> scalars;  // x0, y0, z0, a, gamma and the extra parameters
  double x, y, z;
  std::complex<double> expected;
};

TEST(WaveletGateways, ValuesAtTheCentreAndAtQuotedPoints) {
  const double e_half = std::exp(-0.5);
  const Variances v = variances_of(0.99, 2);
  // The points (1, 0, 0) and (0, 1, 0) are a quarter circle from the centre (0, 0, 1), so r = 2
  // tan(pi / 4) = 2, which is also x or y because the scale is 1.
  const double along_first = stretched_planar(2, 0, 2, 1, 0.99, 2);   // r^2 = 4 on the first axis
  const double along_second = stretched_planar(0, 2, 2, 1, 0.99, 2);  // and on the second
  // With gamma = pi/2 the first axis at the north pole turns from +X to +Y, so the values expected
  // at (1, 0, 0) and (0, 1, 0) change places in the directional modules. The entries at (0, 0, -1)
  // give 0 at the antipode.
  const std::vector<GatewayCase> cases = {
      {"wav_normal", {0, 0, 1, 0.5, 0, 0}, 0, 0, 1, 2.0},
      {"wav_normal", {0, 0, 1, 0.5, 0, 1}, 0, 0, 1, 4.0},
      {"wav_normal", {0, 0, 1, 0.5, 0, 2}, 0, 0, 1, 2.0},
      {"wav_normal", {0, 0, 1, 0.5, 0, 0}, 0, 0, -1, 0.0},
      {"wav_normal_uu", {0, 0, 1, 1, 0}, 0, 0, 1, std::sqrt(4 / (3 * pi))},
      {"wav_normal_uu", {0, 3, 0, 0.5, 0.3}, 0, 1, 0, 2 * std::sqrt(4 / (3 * pi))},
      {"wav_normal_uv", {0, 0, 1, 1, 0}, 0, 0, 1, 0.0},
      {"wav_gaussdiff", {0, 0, 1, 1, 0, 1.25, 0}, 0, 0, 1, 0.36},
      {"wav_gaussdiff", {0, 0, 1, 1, 0, 1.25, 1}, 0, 0, 1, 0.36},
      {"wav_gaussdiff", {0, 0, 1, 0.5, 0, 1.25, 0}, 0, 0, 1, 0.72},
      {"wav_gaussdiff", {0, 0, 1, 0.5, 0, 1.25, 0.5}, 0, 0, 1, 1.44},
      {"wav_gaussdiff", {0, 0, 1, 0.5, 0, 1.25, 1}, 0, 0, -1, 0.0},
      {"wav_modgauss", {0, 0, 1, 1, 0, 6}, 0, 0, 1, 0.5},
      {"wav_modgauss", {0, 0, 1, 0.25, 0, 6}, 0, 0, 1, 2.0},
      {"wav_modgauss", {0, 0, 1, 1, 0, 6}, 1, 0, 0, e_half * std::polar(1.0, 6.0)},
      {"wav_modgauss", {0, 0, 1, 1, 0, 6}, 0, 1, 0, e_half},
      {"wav_modgauss", {0, 0, 1, 1, pi / 2, 6}, 0, 1, 0, e_half * std::polar(1.0, 6.0)},
      {"wav_modgauss", {0, 0, 1, 1, pi / 2, 6}, 1, 0, 0, e_half},
      {"wav_modgauss", {0, 0, 1, 1, 0, 6}, 0, 0, -1, 0.0},
      {"wav_stretchedhat", {0, 0, 1, 1, 0, 0.99, 2}, 0, 0, 1, 2 * v.norm},
      {"wav_stretchedhat", {0, 0, 1, 0.5, 0, 0.99, 2}, 0, 0, 1, 4 * v.norm},
      {"wav_stretchedhat", {0, 0, 1, 1, 0, 0.99, 2}, 1, 0, 0, along_first},
      {"wav_stretchedhat", {0, 0, 1, 1, 0, 0.99, 2}, 0, 1, 0, along_second},
      {"wav_stretchedhat", {0, 0, 1, 1, pi / 2, 0.99, 2}, 0, 1, 0, along_first},
      {"wav_stretchedhat", {0, 0, 1, 1, pi / 2, 0.99, 2}, 1, 0, 0, along_second},
      {"wav_stretchedhat", {0, 0, 1, 1, 0, 0.99, 2}, 0, 0, -1, 0.0},
  };
  for (const GatewayCase& c : cases) {
    sphaera::testing::Module module(c.module);
    std::vector<substitute::Array> args;
    args.push_back(substitute::make_scalar(c.x));
    args.push_back(substitute::make_scalar(c.y));
    args.push_back(substitute::make_scalar(c.z));
    // The order of `scalars` is the order of the arguments after the three coordinates; a missing
    // entry would make the module refuse the call for its argument count.
    for (double s : c.scalars) args.push_back(substitute::make_scalar(s));
    auto out = module.call(sphaera::testing::views(args));
    ASSERT_FALSE(out.raised) << c.module << ": " << out.error;
    const mxArray* r = out.outputs.at(0).get();
    const double re = substitute::real_part(r).at(0);
    const auto im = substitute::imag_part(r);
    const std::string where = std::string(c.module) + " at (" + std::to_string(c.x) + ", " +
                              std::to_string(c.y) + ", " + std::to_string(c.z) + ")";
    EXPECT_NEAR(re, c.expected.real(), 1e-12) << where;
    // An empty imaginary part means a real result and counts as 0, in agreement with the real
    // entries of the table.
    EXPECT_NEAR(im.empty() ? 0.0 : im[0], c.expected.imag(), 1e-12) << where;
  }
}

}  // namespace
