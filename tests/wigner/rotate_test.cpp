// The rotation engine by identities: point values of the rotated function
// against the function at the rotated point (long-double harmonics), undoing
// a rotation, a turn about z as a phase, composition with the rotation of the
// product matrix, the power per degree, and independence of the thread
// count; the rotation of a real function's coefficients against the full
// rotation of the same coefficients.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <complex>
#include <random>
#include <vector>

#include "tests/support/reference_harmonics.h"
#include "wigner/coefficient_layout.h"
#include "wigner/half_pi.h"
#include "wigner/rotate.h"

namespace {

namespace ref = sphaera::reference;
using sphaera::wigner::EulerAngles;
using sphaera::wigner::Execution;
using sphaera::wigner::host_offset;
using sphaera::wigner::Status;
using Real = long double;
using Matrix = std::array<std::array<Real, 3>, 3>;

struct Coefficients {
  std::size_t B;
  std::vector<double> re, im;
};

Coefficients random_coefficients(std::size_t B, unsigned seed) {
  std::mt19937 gen(seed);
  std::normal_distribution<double> normal;
  Coefficients c{B, std::vector<double>(B * B), std::vector<double>(B * B)};
  for (double& x : c.re) x = normal(gen);
  for (double& x : c.im) x = normal(gen);
  return c;
}

Coefficients rotated(const Coefficients& c, const EulerAngles& a, unsigned threads = 1) {
  Coefficients g{c.B, std::vector<double>(c.B * c.B), std::vector<double>(c.B * c.B)};
  Execution exec;
  exec.nthreads = threads;
  EXPECT_EQ(sphaera::wigner::rotate(c.B, c.re.data(), c.im.data(), g.re.data(), g.im.data(), a, exec),
            Status::ok);
  return g;
}

double max_abs(const Coefficients& c) {
  double m = 0.0;
  for (std::size_t i = 0; i < c.re.size(); ++i) m = std::fmax(m, std::hypot(c.re[i], c.im[i]));
  return m;
}

double max_difference(const Coefficients& a, const Coefficients& b) {
  double m = 0.0;
  for (std::size_t i = 0; i < a.re.size(); ++i)
    m = std::fmax(m, std::hypot(a.re[i] - b.re[i], a.im[i] - b.im[i]));
  return m;
}

std::complex<Real> value_at(const Coefficients& c, Real theta, Real phi) {
  std::complex<Real> sum = 0.0L;
  const int B = static_cast<int>(c.B);
  for (int l = 0; l < B; ++l)
    for (int m = -l; m <= l; ++m) {
      const std::size_t at = host_offset(static_cast<std::size_t>(l), m, c.B);
      sum += std::complex<Real>(c.re[at], c.im[at]) * ref::harmonic(l, m, theta, phi);
    }
  return sum;
}

Matrix multiply(const Matrix& a, const Matrix& b) {
  Matrix c{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      for (int k = 0; k < 3; ++k) c[i][j] += a[i][k] * b[k][j];
  return c;
}

Matrix about_z(Real t) { return {{{cosl(t), -sinl(t), 0}, {sinl(t), cosl(t), 0}, {0, 0, 1}}}; }
Matrix about_y(Real t) { return {{{cosl(t), 0, sinl(t)}, {0, 1, 0}, {-sinl(t), 0, cosl(t)}}}; }
Matrix matrix_of(const EulerAngles& a) {
  return multiply(multiply(about_z(a.alpha), about_y(a.beta)), about_z(a.gamma));
}

// The z-y-z angles of a rotation matrix (beta strictly between 0 and pi).
EulerAngles angles_of(const Matrix& r) {
  return {static_cast<double>(atan2l(r[1][2], r[0][2])), static_cast<double>(acosl(r[2][2])),
          static_cast<double>(atan2l(r[2][1], -r[2][0]))};
}

const std::vector<EulerAngles>& rotations() {
  static const std::vector<EulerAngles> table = {
      {0.3, 1.1, -0.7}, {2.5, 0.2, 1.9}, {-1.0, 3.0, 0.4}, {0.0, M_PI / 2, 0.0},
      {1.7, M_PI, -2.2}, {4.0, -0.8, 7.5}};
  return table;
}

// The memory-order walk meets every cell once with the degree and order the
// packed sequence (runs of orders 0 .. B-1, then -(B-1) .. -1, each by
// increasing degree, read row by row) puts there; sizes around the band of
// 8 rows it takes at a time.
TEST(CoefficientLayout, MemoryOrderMeetsEveryCellWithItsDegreeAndOrder) {
  for (const long b : {1, 2, 3, 7, 8, 9, 16, 17, 40}) {
    const std::size_t B = static_cast<std::size_t>(b);
    std::vector<long> degree(B * B, -1), order(B * B, 0);
    std::size_t p = 0;
    auto run = [&](long m) {
      for (long l = m < 0 ? -m : m; l < b; ++l, ++p) {
        degree[p / B + B * (p % B)] = l;
        order[p / B + B * (p % B)] = m;
      }
    };
    for (long m = 0; m < b; ++m) run(m);
    for (long u = b - 1; u >= 1; --u) run(-u);
    ASSERT_EQ(p, B * B);
    std::vector<int> met(B * B, 0);
    std::size_t previous = 0;
    bool ascending_in_bands = true;
    sphaera::wigner::for_each_coefficient_by_memory(B, [&](std::size_t l, long m, std::size_t at) {
      ASSERT_LT(at, B * B);
      ++met[at];
      EXPECT_EQ(static_cast<long>(l), degree[at]) << "B " << B << " cell " << at;
      EXPECT_EQ(m, order[at]) << "B " << B << " cell " << at;
      // Within a column the rows of a band follow one another.
      if (at % B % 8 != 0 && at != previous + 1) ascending_in_bands = false;
      previous = at;
    });
    EXPECT_TRUE(ascending_in_bands) << "B " << B;
    for (std::size_t at = 0; at < B * B; ++at) EXPECT_EQ(met[at], 1) << "B " << B << " cell " << at;
  }
}

TEST(Rotate, RotatedFunctionTakesTheValueOfTheInverselyRotatedPoint) {
  const Coefficients f = random_coefficients(7, 11);
  const std::vector<std::array<Real, 2>> points = {{0.4L, 0.1L}, {1.9L, 2.8L}, {3.0L, -1.2L}};
  for (const EulerAngles& a : rotations()) {
    const Coefficients g = rotated(f, a);
    const Matrix r = matrix_of(a);
    for (const auto& p : points) {
      const Real w[3] = {sinl(p[0]) * cosl(p[1]), sinl(p[0]) * sinl(p[1]), cosl(p[0])};
      Real v[3];  // R^-1 w = R^T w
      for (int i = 0; i < 3; ++i) v[i] = r[0][i] * w[0] + r[1][i] * w[1] + r[2][i] * w[2];
      const std::complex<Real> expected =
          value_at(f, atan2l(sqrtl(v[0] * v[0] + v[1] * v[1]), v[2]), atan2l(v[1], v[0]));
      const std::complex<Real> got = value_at(g, p[0], p[1]);
      EXPECT_NEAR(static_cast<double>(std::abs(got - expected)), 0.0, 1e-13)
          << a.alpha << " " << a.beta << " " << a.gamma;
    }
  }
}

TEST(Rotate, RotatingBackGivesTheCoefficients) {
  for (std::size_t B : {1u, 2u, 5u, 32u, 97u}) {
    const Coefficients f = random_coefficients(B, static_cast<unsigned>(B));
    for (const EulerAngles& a : rotations()) {
      const Coefficients back = rotated(rotated(f, a), {-a.gamma, -a.beta, -a.alpha});
      EXPECT_LT(max_difference(back, f), 2e-14 * max_abs(f) * std::sqrt(double(B)))
          << "B " << B << " beta " << a.beta;
    }
  }
}

// Turning about z by one longitude step of the grid of bandwidth B is
// exactly the phase e^(-i m pi / B) on every coefficient.
TEST(Rotate, TurnAboutZIsAPhase) {
  const std::size_t B = 24;
  const Coefficients f = random_coefficients(B, 3);
  for (double alpha : {M_PI / double(B), -2.0 * M_PI / double(B), 1.234}) {
    for (bool about_gamma : {false, true}) {
      const Coefficients g = rotated(f, about_gamma ? EulerAngles{0, 0, alpha} : EulerAngles{alpha, 0, 0});
      for (int l = 0; l < int(B); ++l)
        for (int m = -l; m <= l; ++m) {
          const std::size_t at = host_offset(std::size_t(l), m, B);
          const std::complex<double> expected =
              std::complex<double>(f.re[at], f.im[at]) * std::polar(1.0, -m * alpha);
          EXPECT_NEAR(g.re[at], expected.real(), 1e-14 * (1 + l));
          EXPECT_NEAR(g.im[at], expected.imag(), 1e-14 * (1 + l));
        }
    }
  }
}

TEST(Rotate, CompositionIsTheRotationOfTheProduct) {
  const Coefficients f = random_coefficients(40, 5);
  const auto& table = rotations();
  for (std::size_t i = 0; i + 1 < table.size(); ++i) {
    const EulerAngles& first = table[i];
    const EulerAngles& second = table[i + 1];
    // g = second applied after first: g(w) = f(R1^-1 R2^-1 w), R = R2 R1.
    const EulerAngles product = angles_of(multiply(matrix_of(second), matrix_of(first)));
    const Coefficients twice = rotated(rotated(f, first), second);
    const Coefficients once = rotated(f, product);
    EXPECT_LT(max_difference(twice, once), 1e-12 * max_abs(f)) << i;
  }
}

TEST(Rotate, PowerPerDegreeIsKept) {
  const std::size_t B = 60;
  const Coefficients f = random_coefficients(B, 8);
  const Coefficients g = rotated(f, {0.9, 2.2, -0.4});
  for (int l = 0; l < int(B); ++l) {
    long double pf = 0.0L, pg = 0.0L;
    for (int m = -l; m <= l; ++m) {
      const std::size_t at = host_offset(std::size_t(l), m, B);
      pf += (long double)f.re[at] * f.re[at] + (long double)f.im[at] * f.im[at];
      pg += (long double)g.re[at] * g.re[at] + (long double)g.im[at] * g.im[at];
    }
    EXPECT_NEAR(double(pg / pf), 1.0, 1e-13) << l;
  }
}

// Small bandwidths run on fewer threads than asked, large ones on all of
// them: the same bits either way.
TEST(Rotate, ResultsAreTheSameForEveryThreadCount) {
  for (std::size_t B : {50u, 300u}) {
    const Coefficients f = random_coefficients(B, 9);
    const Coefficients one = rotated(f, {0.5, 1.5, 2.5}, 1);
    for (unsigned threads : {2u, 7u, 64u}) {
      const Coefficients many = rotated(f, {0.5, 1.5, 2.5}, threads);
      EXPECT_EQ(many.re, one.re) << B << " " << threads;
      EXPECT_EQ(many.im, one.im) << B << " " << threads;
    }
  }
}

TEST(Rotate, RealCoefficientsNeedNoImaginaryPart) {
  Coefficients f = random_coefficients(9, 4);
  std::fill(f.im.begin(), f.im.end(), 0.0);
  const Coefficients with_zeros = rotated(f, {1, 2, 3});
  Coefficients g{9, std::vector<double>(81), std::vector<double>(81)};
  ASSERT_EQ(sphaera::wigner::rotate(9, f.re.data(), nullptr, g.re.data(), g.im.data(), {1, 2, 3}, {}),
            Status::ok);
  EXPECT_EQ(g.re, with_zeros.re);
  EXPECT_EQ(g.im, with_zeros.im);
}

// Angles are taken modulo a turn: a large angle rotates like its remainder,
// and the largest finite ones still give finite coefficients.
TEST(Rotate, AnglesOfAnySizeActLikeTheirRemainder) {
  const Coefficients f = random_coefficients(12, 6);
  const double turns = 2.0 * M_PI * 1000.0;
  const Coefficients near = rotated(f, {0.3, 1.2, -0.4});
  const Coefficients far = rotated(f, {0.3 + turns, 1.2 - turns, -0.4 + 3.0 * turns});
  EXPECT_LT(max_difference(near, far), 1e-9 * max_abs(f));
  const Coefficients huge = rotated(f, {1e308, -1.7e308, 4.5e307});
  for (std::size_t i = 0; i < huge.re.size(); ++i) {
    ASSERT_TRUE(std::isfinite(huge.re[i]) && std::isfinite(huge.im[i])) << i;
  }
}

TEST(Rotate, SizesOutsideTheStableRangeAreRefused) {
  double x = 0.0;
  EXPECT_EQ(sphaera::wigner::rotate(0, &x, &x, &x, &x, {}, {}), Status::invalid_size);
  EXPECT_EQ(sphaera::wigner::rotate(sphaera::wigner::max_bandwidth + 1, &x, &x, &x, &x, {}, {}),
            Status::invalid_size);
}

// Coefficients of a real function: f_l,-m = (-1)^m conj(f_lm), f_l0 real.
Coefficients real_function(std::size_t B, unsigned seed) {
  Coefficients c = random_coefficients(B, seed);
  for (std::size_t l = 0; l < B; ++l) {
    c.im[host_offset(l, 0, B)] = 0.0;
    for (long m = 1; m <= long(l); ++m) {
      const std::size_t at = host_offset(l, m, B), minus = host_offset(l, -m, B);
      c.re[minus] = (m & 1) ? -c.re[at] : c.re[at];
      c.im[minus] = (m & 1) ? c.im[at] : -c.im[at];
    }
  }
  return c;
}

Coefficients rotated_real(const Coefficients& c, const EulerAngles& a, unsigned threads = 1,
                          bool with_imaginary = true) {
  Coefficients g{c.B, std::vector<double>(c.B * c.B), std::vector<double>(c.B * c.B)};
  Execution exec;
  exec.nthreads = threads;
  EXPECT_EQ(sphaera::wigner::rotate_real(c.B, c.re.data(), with_imaginary ? c.im.data() : nullptr, g.re.data(),
                                         g.im.data(), a, exec),
            Status::ok);
  return g;
}

// The real form is the full rotation of the same coefficients, and its
// result keeps the symmetry exactly.
TEST(RotateReal, IsTheFullRotationOfARealFunction) {
  for (std::size_t B : {1u, 2u, 3u, 8u, 33u, 100u}) {
    const Coefficients f = real_function(B, 20 + static_cast<unsigned>(B));
    for (const EulerAngles& a : rotations()) {
      const Coefficients full = rotated(f, a), half = rotated_real(f, a);
      EXPECT_LT(max_difference(full, half), 4e-15 * max_abs(f) * std::sqrt(double(B)))
          << "B " << B << " beta " << a.beta;
      for (std::size_t l = 0; l < B; ++l) {
        EXPECT_EQ(half.im[host_offset(l, 0, B)], 0.0);
        for (long m = 1; m <= long(l); ++m) {
          const std::size_t at = host_offset(l, m, B), minus = host_offset(l, -m, B);
          EXPECT_EQ(half.re[minus], (m & 1) ? -half.re[at] : half.re[at]);
          EXPECT_EQ(half.im[minus], (m & 1) ? half.im[at] : -half.im[at]);
        }
      }
    }
  }
}

// Negative orders and the imaginary parts at m = 0 are never read: poisoned
// with NaN they change no bit of the result.
TEST(RotateReal, ReadsOnlyTheOrdersFromZeroUp) {
  const std::size_t B = 21;
  const Coefficients f = real_function(B, 31);
  Coefficients poisoned = f;
  for (std::size_t l = 0; l < B; ++l) {
    poisoned.im[host_offset(l, 0, B)] = std::nan("");
    for (long m = 1; m <= long(l); ++m) {
      poisoned.re[host_offset(l, -m, B)] = std::nan("");
      poisoned.im[host_offset(l, -m, B)] = std::nan("");
    }
  }
  const Coefficients clean = rotated_real(f, {0.4, 2.0, -1.3}), dirty = rotated_real(poisoned, {0.4, 2.0, -1.3});
  EXPECT_EQ(dirty.re, clean.re);
  EXPECT_EQ(dirty.im, clean.im);
}

// The rotated real function takes at w the value of f at R^-1 w, and is real.
TEST(RotateReal, RotatedFunctionTakesTheValueOfTheInverselyRotatedPoint) {
  const Coefficients f = real_function(9, 12);
  const std::vector<std::array<Real, 2>> points = {{0.4L, 0.1L}, {1.9L, 2.8L}, {3.0L, -1.2L}};
  for (const EulerAngles& a : rotations()) {
    const Coefficients g = rotated_real(f, a);
    const Matrix r = matrix_of(a);
    for (const auto& p : points) {
      const Real w[3] = {sinl(p[0]) * cosl(p[1]), sinl(p[0]) * sinl(p[1]), cosl(p[0])};
      Real v[3];
      for (int i = 0; i < 3; ++i) v[i] = r[0][i] * w[0] + r[1][i] * w[1] + r[2][i] * w[2];
      const std::complex<Real> expected =
          value_at(f, atan2l(sqrtl(v[0] * v[0] + v[1] * v[1]), v[2]), atan2l(v[1], v[0]));
      const std::complex<Real> got = value_at(g, p[0], p[1]);
      EXPECT_NEAR(static_cast<double>(std::abs(got - expected)), 0.0, 1e-13) << a.beta;
      EXPECT_NEAR(static_cast<double>(got.imag()), 0.0, 1e-13) << a.beta;
    }
  }
}

TEST(RotateReal, SameBitsForEveryThreadCountAndWithoutImaginaryParts) {
  for (std::size_t B : {70u, 300u}) {
    const Coefficients g = real_function(B, 13);
    const Coefficients one = rotated_real(g, {0.5, 1.5, 2.5}, 1);
    for (unsigned threads : {2u, 7u, 64u}) {
      const Coefficients many = rotated_real(g, {0.5, 1.5, 2.5}, threads);
      EXPECT_EQ(many.re, one.re) << B << " " << threads;
      EXPECT_EQ(many.im, one.im) << B << " " << threads;
    }
  }
  const Coefficients f = real_function(70, 13);
  Coefficients real_only = f;
  std::fill(real_only.im.begin(), real_only.im.end(), 0.0);
  const Coefficients with_zeros = rotated_real(real_only, {1, 2, 3});
  const Coefficients without = rotated_real(real_only, {1, 2, 3}, 1, false);
  EXPECT_EQ(without.re, with_zeros.re);
  EXPECT_EQ(without.im, with_zeros.im);
}

// One thread, and an interrupt poll that asks to stop from its second call
// on, counting its calls in *polls.
Execution stop_at_second_poll(int* polls) {
  Execution exec;
  exec.nthreads = 1;
  exec.context = polls;
  exec.interrupt_pending = [](void* c) { return ++*static_cast<int*>(c) >= 2; };
  return exec;
}

TEST(RotateReal, RefusesSizesAndStopsOnAnInterrupt) {
  double x = 0.0;
  EXPECT_EQ(sphaera::wigner::rotate_real(0, &x, &x, &x, &x, {}, {}), Status::invalid_size);
  EXPECT_EQ(sphaera::wigner::rotate_real(sphaera::wigner::max_bandwidth + 1, &x, &x, &x, &x, {}, {}),
            Status::invalid_size);
  const Coefficients f = real_function(64, 2);
  Coefficients g{64, std::vector<double>(64 * 64), std::vector<double>(64 * 64)};
  int polls = 0;
  EXPECT_EQ(sphaera::wigner::rotate_real(64, f.re.data(), f.im.data(), g.re.data(), g.im.data(), {1, 2, 3},
                                         stop_at_second_poll(&polls)),
            Status::interrupted);
}

// An interrupt poll that asks to stop ends the call early.  On one thread
// the calling thread takes every degree and polls before each, so the second
// poll always comes before the work is done; with workers, they could finish
// every degree before the caller polls twice.
TEST(Rotate, InterruptStopsTheCall) {
  const Coefficients f = random_coefficients(64, 2);
  Coefficients g{64, std::vector<double>(64 * 64), std::vector<double>(64 * 64)};
  int polls = 0;
  EXPECT_EQ(sphaera::wigner::rotate(64, f.re.data(), f.im.data(), g.re.data(), g.im.data(), {1, 2, 3},
                                    stop_at_second_poll(&polls)),
            Status::interrupted);
  EXPECT_GE(polls, 2);
}

// Coefficients with their parts interleaved, as a host may hold them, are
// rotated to the split layout's bits, by both forms.
TEST(Rotate, InterleavedPartsGiveTheSplitBits) {
  using sphaera::wigner::InParts;
  using sphaera::wigner::OutParts;
  const std::size_t B = 37;
  const EulerAngles a{0.4, 1.1, -2.3};
  for (bool real : {false, true}) {
    const Coefficients f = real ? real_function(B, 5) : random_coefficients(B, 5);
    const Coefficients g = real ? rotated_real(f, a, 3) : rotated(f, a, 3);
    std::vector<double> z(2 * B * B), out(2 * B * B);
    for (std::size_t i = 0; i < B * B; ++i) {
      z[2 * i] = f.re[i];
      z[2 * i + 1] = f.im[i];
    }
    Execution exec;
    exec.nthreads = 3;
    const Status st = real ? sphaera::wigner::rotate_real(B, InParts::interleaved(z.data()),
                                                          OutParts::interleaved(out.data()), a, exec)
                           : sphaera::wigner::rotate(B, InParts::interleaved(z.data()),
                                                     OutParts::interleaved(out.data()), a, exec);
    ASSERT_EQ(st, Status::ok);
    std::size_t differ = 0;
    for (std::size_t i = 0; i < B * B; ++i) differ += out[2 * i] != g.re[i] || out[2 * i + 1] != g.im[i];
    EXPECT_EQ(differ, 0u) << (real ? "real" : "complex");
  }
}

}  // namespace
