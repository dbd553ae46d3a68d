// The wavelets' coefficients against quadratures of their definition
// written here in long double: a composite Gauss-Legendre rule in
// colatitude with panels graded by the scale (many more nodes than the
// wavelet needs) and, for the directional wavelets, a uniform rule in
// longitude with far more points than the wavelet has orders.  The
// wavelet's values come from its module's own evaluate function, as the
// engine takes them.  Also: the lost fraction against the norm the same
// quadrature gives, wavelets whose values are not finite or underflow, and
// the interrupt poll.

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <string>
#include <vector>

#include "cwt/wavelet_coefficients.h"
#include "wigner/coefficient_layout.h"

namespace {

using namespace sphaera;
using cd = std::complex<long double>;

constexpr long double pi_l = 3.141592653589793238462643383279502884L;

struct Rule {
  std::vector<long double> x, w;  // on [-1, 1]
};

Rule gauss_legendre(int n) {
  Rule r{std::vector<long double>(n), std::vector<long double>(n)};
  for (int i = 0; i < n; ++i) {
    long double x = std::cos(pi_l * (i + 0.75L) / (n + 0.5L)), dp = 0.0L;
    for (int it = 0; it < 100; ++it) {
      long double p0 = 1.0L, p1 = x;
      for (int k = 2; k <= n; ++k) {
        const long double p2 = ((2 * k - 1) * x * p1 - (k - 1) * p0) / k;
        p0 = p1;
        p1 = p2;
      }
      dp = n * (x * p1 - p0) / (x * x - 1.0L);
      const long double step = p1 / dp;
      x -= step;
      if (std::fabs(step) < 1e-19L) break;
    }
    r.x[i] = x;
    r.w[i] = 2.0L / ((1.0L - x * x) * dp * dp);
  }
  return r;
}

// Colatitude nodes and weights (sin theta included): panels of 24 nodes,
// 240 of them on [0, 40a] graded like a square root, and 240 more on the
// rest of [0, pi].
void colatitudes(double a, std::vector<long double>& theta, std::vector<long double>& weight) {
  const Rule g = gauss_legendre(24);
  std::vector<long double> edges;
  const long double near = std::min<long double>(pi_l / 2, 40.0L * a);
  for (int k = 0; k <= 240; ++k) edges.push_back(near * (k / 240.0L) * (k / 240.0L));
  for (int k = 1; k <= 240; ++k) edges.push_back(near + (pi_l - near) * k / 240.0L);
  for (std::size_t k = 0; k + 1 < edges.size(); ++k) {
    const long double lo = edges[k], hi = edges[k + 1];
    for (std::size_t i = 0; i < g.x.size(); ++i) {
      const long double t = lo + (hi - lo) * (g.x[i] + 1.0L) / 2.0L;
      theta.push_back(t);
      weight.push_back(g.w[i] * (hi - lo) / 2.0L * std::sin(t));
    }
  }
}

// The module's values at the points (x, y, z), as the engine takes them;
// im (may be null for a real wavelet) receives the imaginary parts.
void module_values(const cwt::WaveletChoice& c, const std::vector<double>& x, const std::vector<double>& y,
                   const std::vector<double>& z, std::vector<double>& re, std::vector<double>* im) {
  WaveletCall call;
  call.count = x.size();
  call.x = x.data();
  call.y = y.data();
  call.z = z.data();
  call.scale = c.scale;
  call.extra[0] = c.extra[0];
  call.extra[1] = c.extra[1];
  c.wavelet->info->evaluate(call, re.data(), c.wavelet->info->complex_output && im != nullptr ? im->data() : nullptr);
}

struct Reference {
  std::vector<cd> coef;  // host layout, B x B
  long double norm_sq = 0.0L, abs_integral = 0.0L;
  bool finite = true;
};

// psi_lm = integral of psi conj(Y_lm); Y_lm = Pn_l^m(cos theta) e^(i m phi) /
// sqrt(2 pi) with the factor (-1)^m in Pn, Y_l(-m) = (-1)^m conj(Y_lm).
Reference reference(const cwt::WaveletChoice& c, std::size_t B, std::size_t longitudes) {
  std::vector<long double> theta, weight;
  colatitudes(c.scale, theta, weight);
  const bool axisymmetric = c.wavelet->axisymmetric;
  const std::size_t M = axisymmetric ? 1 : longitudes;
  const long nmax = static_cast<long>(B) - 1;
  Reference r;
  r.coef.assign(B * B, cd(0.0L, 0.0L));
  std::vector<double> x(M), y(M), z(M), re(M), im(M);
  std::vector<cd> ring(2 * B - 1), phase(M * (2 * B - 1));
  for (long m = -nmax; m <= nmax; ++m)
    for (std::size_t j = 0; j < M; ++j)
      phase[static_cast<std::size_t>(m + nmax) * M + j] = std::polar(1.0L, -m * 2.0L * pi_l * j / M);
  for (std::size_t t = 0; t < theta.size(); ++t) {
    const long double st = std::sin(theta[t]), ct = std::cos(theta[t]);
    for (std::size_t j = 0; j < M; ++j) {
      const long double phi = 2.0L * pi_l * j / M;
      x[j] = static_cast<double>(st * std::cos(phi));
      y[j] = static_cast<double>(st * std::sin(phi));
      z[j] = static_cast<double>(ct);
    }
    std::fill(im.begin(), im.end(), 0.0);
    module_values(c, x, y, z, re, &im);
    // The ring's orders: integral over phi of psi e^(-i m phi).
    for (std::size_t j = 0; j < M; ++j)
      if (!std::isfinite(re[j]) || !std::isfinite(im[j])) r.finite = false;
    for (long m = -nmax; m <= nmax; ++m) {
      const cd* e = phase.data() + static_cast<std::size_t>(m + nmax) * M;
      long double sr = 0.0L, si = 0.0L;
      for (std::size_t j = 0; j < M; ++j) {
        sr += re[j] * e[j].real() - im[j] * e[j].imag();
        si += re[j] * e[j].imag() + im[j] * e[j].real();
      }
      ring[static_cast<std::size_t>(m + nmax)] = cd(sr, si) * (2.0L * pi_l / M);
      if (axisymmetric && m != 0) ring[static_cast<std::size_t>(m + nmax)] = 0.0L;
    }
    for (std::size_t j = 0; j < M; ++j) {
      const long double v = std::norm(cd(re[j], im[j]));
      r.norm_sq += weight[t] * v * (2.0L * pi_l / M);
      r.abs_integral += weight[t] * std::sqrt(v) * (2.0L * pi_l / M);
    }
    // Pn_l^m by the normalised recurrence in long double.
    for (std::size_t m = 0; m < B; ++m) {
      long double pmm = std::sqrt(1.0L / 2.0L);
      for (std::size_t k = 1; k <= m; ++k) pmm *= -std::sqrt((2.0L * k + 1.0L) / (2.0L * k)) * st;
      long double p0 = 0.0L, p1 = pmm;
      for (std::size_t l = m; l < B; ++l) {
        const long double ylm = p1 / std::sqrt(2.0L * pi_l);
        const long sm = static_cast<long>(m);
        r.coef[wigner::host_offset(l, sm, B)] += weight[t] * ring[static_cast<std::size_t>(sm + nmax)] * ylm;
        if (m > 0)
          r.coef[wigner::host_offset(l, -sm, B)] +=
              weight[t] * ring[static_cast<std::size_t>(-sm + nmax)] * ylm * ((m & 1) ? -1.0L : 1.0L);
        const long double L1 = l + 1.0L, mm = static_cast<long double>(m) * m;
        const long double alpha = std::sqrt((4.0L * L1 * L1 - 1.0L) / (L1 * L1 - mm));
        const long double beta =
            l == m ? 0.0L
                   : std::sqrt((2.0L * L1 + 1.0L) * ((L1 - 1.0L) * (L1 - 1.0L) - mm) /
                               ((2.0L * L1 - 3.0L) * (L1 * L1 - mm)));
        const long double p2 = alpha * ct * p1 - beta * p0;
        p0 = p1;
        p1 = p2;
      }
    }
  }
  return r;
}

cwt::WaveletChoice choice_of(const char* name, double scale, std::vector<double> params) {
  cwt::WaveletChoice c;
  c.wavelet = cwt::find_wavelet(name);
  EXPECT_NE(c.wavelet, nullptr) << name;
  c.scale = scale;
  for (int j = 0; j < c.wavelet->info->param_count; ++j)
    c.extra[j] = j < static_cast<int>(params.size()) ? params[j] : c.wavelet->info->params[j].value;
  return c;
}

struct Case {
  const char* name;
  std::vector<double> params;  // empty: the module's defaults
  std::vector<double> scales;
};

std::string describe(const Case& k, double a) {
  std::string s = std::string(k.name) + " a = " + std::to_string(a) + " params";
  for (double p : k.params) s += " " + std::to_string(p);
  return s;
}

// Every wavelet, its defaults and extreme parameters, scales 1e-3 to 10.
const std::vector<Case>& cases() {
  static const std::vector<Case> all = {
      {"hat", {}, {1e-3, 0.005, 0.02, 0.3, 2.0, 10.0}},
      {"normal", {}, {1e-3, 0.05, 1.0, 10.0}},
      {"normal", {1.0}, {0.01, 0.3, 5.0}},
      {"gaussdiff", {}, {1e-3, 0.1, 1.0, 10.0}},
      {"gaussdiff", {3.0, 1.0}, {0.01, 0.5, 4.0}},
      {"gaussdiff", {1.01, 0.0}, {0.2}},
      {"normal_uu", {}, {1e-3, 0.05, 1.0, 10.0}},
      {"normal_uv", {}, {0.01, 0.3, 3.0}},
      {"modgauss", {}, {1e-3, 0.05, 0.3, 1.0, 3.0}},
      {"modgauss", {0.0}, {0.2}},
      {"modgauss", {20.0}, {0.1, 1.0}},
      {"stretchedhat", {}, {1e-3, 0.05, 0.3, 2.0, 10.0}},
      {"stretchedhat", {0.0, 2.0}, {0.1}},
      {"stretchedhat", {0.999, 0.5}, {0.05, 0.5}},
  };
  return all;
}

constexpr std::size_t B = 8;

TEST(WaveletCoefficients, MatchAnIndependentQuadratureAtEveryScale) {
  for (const Case& k : cases())
    for (double a : k.scales) {
      const cwt::WaveletChoice c = choice_of(k.name, a, k.params);
      std::vector<double> re(B * B), im(B * B);
      cwt::Spectrum s;
      parallel::Execution exec;
      exec.nthreads = 2;
      ASSERT_EQ(cwt::north_pole_coefficients(c, B, re.data(), im.data(), &s, exec), cwt::Status::ok);
      const Reference r = reference(c, B, k.params.size() == 1 && k.params[0] > 10 ? 1024 : 384);
      ASSERT_TRUE(r.finite && s.finite) << describe(k, a);
      long double largest = 0.0L, worst = 0.0L;
      for (std::size_t i = 0; i < B * B; ++i) {
        largest = std::max(largest, std::abs(r.coef[i]));
        worst = std::max(worst, std::abs(r.coef[i] - cd(re[i], im[i])));
      }
      // The module rounds each value it gives; no quadrature of its values
      // can pin a coefficient down closer than a few roundings of the
      // integral of |psi| |Y_lm|.
      const long double rounding = 8.0L * 2.2e-16L * std::sqrt((2.0L * B - 1.0L) / (4.0L * pi_l)) * r.abs_integral;
      EXPECT_LE(worst, std::max(1e-12L * largest, rounding))
          << describe(k, a) << ": largest " << static_cast<double>(largest) << ", error "
          << static_cast<double>(worst);
      EXPECT_NEAR(s.norm, std::sqrt(static_cast<double>(r.norm_sq)), 1e-12 * s.norm) << describe(k, a);
    }
}

// lost = sqrt(1 - sum over l < B of |psi_lm|^2 / |psi|^2), from the
// reference's coefficients and norm; where that difference cancels (lost
// below about 1e-7) the reference cannot tell, and a much larger B must
// give a much smaller lost.
TEST(WaveletCoefficients, LostIsThePartOfTheNormBeyondTheBandwidth) {
  const struct {
    const char* name;
    double a;
    std::size_t B;
  } table[] = {{"hat", 1e-4, 8}, {"hat", 0.005, 16}, {"hat", 0.3, 8}, {"hat", 10.0, 8}, {"normal", 1e-3, 8},
               {"gaussdiff", 0.5, 8}, {"modgauss", 0.3, 8}, {"modgauss", 1.0, 4}, {"stretchedhat", 0.3, 8},
               {"normal_uv", 2.0, 8}};
  for (const auto& row : table) {
    const cwt::WaveletChoice c = choice_of(row.name, row.a, {});
    std::vector<double> re(row.B * row.B), im(row.B * row.B);
    cwt::Spectrum s;
    ASSERT_EQ(cwt::north_pole_coefficients(c, row.B, re.data(), im.data(), &s), cwt::Status::ok);
    const Reference r = reference(c, row.B, 512);
    long double kept = 0.0L;
    for (const cd& v : r.coef) kept += std::norm(v);
    const long double expected = std::sqrt(std::max(0.0L, 1.0L - kept / r.norm_sq));
    EXPECT_NEAR(s.lost, static_cast<double>(expected), 1e-7 + 1e-9 * static_cast<double>(expected))
        << row.name << " a = " << row.a << " B = " << row.B;
  }
  // Tiny scales: no degree below B sees the wavelet, and lost says so.
  const cwt::WaveletChoice tiny = choice_of("hat", 1e-4, {});
  std::vector<double> re(64), im(64);
  cwt::Spectrum s;
  ASSERT_EQ(cwt::north_pole_coefficients(tiny, 8, re.data(), im.data(), &s), cwt::Status::ok);
  EXPECT_GT(s.lost, 1.0 - 1e-9);
  EXPECT_EQ(s.enough, 0u);  // beyond the degrees searched
}

// An axisymmetric wavelet's coefficients psi_l0 = sqrt(2 pi) integral of
// psi(theta) Pn_l(cos theta) sin theta d theta for every l < degrees, and
// its norm squared, by the colatitude rule above (its panels resolve the
// Legendre functions far beyond these degrees where the wavelet lives).
struct Axisymmetric {
  std::vector<long double> coef;
  long double norm_sq = 0.0L;
};

Axisymmetric axisymmetric_reference(const cwt::WaveletChoice& c, std::size_t degrees) {
  std::vector<long double> theta, weight;
  colatitudes(c.scale, theta, weight);
  std::vector<double> x(theta.size()), y(theta.size(), 0.0), z(theta.size()), re(theta.size());
  for (std::size_t t = 0; t < theta.size(); ++t) {
    x[t] = static_cast<double>(std::sin(theta[t]));
    z[t] = static_cast<double>(std::cos(theta[t]));
  }
  module_values(c, x, y, z, re, nullptr);
  Axisymmetric r;
  r.coef.assign(degrees, 0.0L);
  for (std::size_t t = 0; t < theta.size(); ++t) {
    const long double f = weight[t] * re[t], ct = std::cos(theta[t]);
    r.norm_sq += 2.0L * pi_l * f * re[t];
    long double p0 = 0.0L, p1 = std::sqrt(0.5L);
    for (std::size_t l = 0; l < degrees; ++l) {
      r.coef[l] += std::sqrt(2.0L * pi_l) * f * p1;
      const long double L1 = l + 1.0L;
      const long double p2 = std::sqrt(4.0L * L1 * L1 - 1.0L) / L1 * ct * p1 -
                             (l == 0 ? 0.0L : std::sqrt((2.0L * L1 + 1.0L) / (2.0L * L1 - 3.0L)) * (L1 - 1.0L) / L1 * p0);
      p0 = p1;
      p1 = p2;
    }
  }
  return r;
}

// At a bandwidth of a thousand and small scales, where the degrees run far
// and the sums' rounding could pass for power: the coefficients and lost
// against the 1-D quadrature of the degrees up to 4B (the wavelets' power
// beyond it is far below what lost can show).
TEST(WaveletCoefficients, HighDegreesAndLostAtSmallScales) {
  const struct {
    const char* name;
    double a;
    std::size_t B;
  } table[] = {{"hat", 0.01, 1024}, {"hat", 0.01, 512}, {"gaussdiff", 0.01, 1024}, {"hat", 0.002, 1024}};
  for (const auto& row : table) {
    const cwt::WaveletChoice c = choice_of(row.name, row.a, {});
    std::vector<double> re(row.B * row.B), im(row.B * row.B);
    cwt::Spectrum s;
    ASSERT_EQ(cwt::north_pole_coefficients(c, row.B, re.data(), im.data(), &s), cwt::Status::ok);
    const Axisymmetric r = axisymmetric_reference(c, 4 * row.B);
    long double largest = 0.0L, worst = 0.0L, tail = 0.0L;
    for (std::size_t l = 0; l < row.B; ++l) {
      largest = std::max(largest, std::fabs(r.coef[l]));
      worst = std::max(worst, std::fabs(r.coef[l] - re[wigner::host_offset(l, 0, row.B)]));
    }
    for (std::size_t l = row.B; l < 4 * row.B; ++l) tail += r.coef[l] * r.coef[l];
    const double lost = static_cast<double>(std::sqrt(tail / r.norm_sq));
    EXPECT_LE(worst, 1e-12L * largest) << row.name << " a = " << row.a << " B = " << row.B;
    EXPECT_NEAR(s.lost, lost, 1e-12 + 1e-6 * lost) << row.name << " a = " << row.a << " B = " << row.B;
  }
}

// Where the norm beyond B is held by a bandwidth the search reaches, that
// bandwidth is the smallest B' whose lost is at most 1e-10.
TEST(WaveletCoefficients, EnoughIsTheSmallestBandwidthThatHoldsTheWavelet) {
  for (const char* name : {"hat", "modgauss", "stretchedhat"}) {
    const cwt::WaveletChoice c = choice_of(name, 0.3, {});
    std::vector<double> re(64), im(64);
    cwt::Spectrum s;
    ASSERT_EQ(cwt::north_pole_coefficients(c, 8, re.data(), im.data(), &s), cwt::Status::ok);
    ASSERT_GT(s.enough, 8u) << name;
    for (const std::size_t b : {s.enough - 1, s.enough}) {
      std::vector<double> r2(b * b), i2(b * b);
      cwt::Spectrum t;
      ASSERT_EQ(cwt::north_pole_coefficients(c, b, r2.data(), i2.data(), &t), cwt::Status::ok);
      if (b == s.enough)
        EXPECT_LE(t.lost, cwt::held_fraction * (1 + 1e-6)) << name;
      else
        EXPECT_GT(t.lost, cwt::held_fraction * (1 - 1e-6)) << name;
    }
  }
}

TEST(WaveletCoefficients, ValuesNotFiniteOrUnderflowingAreReported) {
  const struct {
    const char* name;
    double a;
    std::vector<double> params;
    bool finite;
  } table[] = {{"stretchedhat", 1.0, {1.5, 2.0}, false}, {"stretchedhat", 1.0, {0.99, 0.0}, false},
               {"hat", 1e-100, {}, false},                {"modgauss", 1e-200, {}, false},
               {"hat", 1e200, {}, true}};
  for (const auto& row : table) {
    const cwt::WaveletChoice c = choice_of(row.name, row.a, row.params);
    std::vector<double> re(64), im(64);
    cwt::Spectrum s;
    ASSERT_EQ(cwt::north_pole_coefficients(c, 8, re.data(), im.data(), &s), cwt::Status::ok);
    EXPECT_EQ(s.finite, row.finite) << row.name << " a = " << row.a;
    if (row.finite) {
      EXPECT_EQ(s.norm, 0.0) << row.name << " a = " << row.a;  // |psi|^2 underflows
    }
  }
}

TEST(WaveletCoefficients, TheInterruptPollEndsTheCall) {
  const cwt::WaveletChoice c = choice_of("modgauss", 0.01, {});
  struct Counter {
    int calls = 0, stop_at = 0;
  };
  for (int stop_at : {1, 2, 5}) {
    Counter counter{0, stop_at};
    parallel::Execution exec;
    exec.nthreads = 2;
    exec.context = &counter;
    exec.interrupt_pending = [](void* p) {
      auto* k = static_cast<Counter*>(p);
      return ++k->calls >= k->stop_at;
    };
    std::vector<double> re(32 * 32), im(32 * 32);
    cwt::Spectrum s;
    EXPECT_EQ(cwt::north_pole_coefficients(c, 32, re.data(), im.data(), &s, exec), cwt::Status::interrupted)
        << stop_at;
    EXPECT_EQ(counter.calls, stop_at);
  }
}

TEST(WaveletCoefficients, AMemoryLimitTooSmallIsRefused) {
  const cwt::WaveletChoice c = choice_of("modgauss", 0.3, {});
  std::vector<double> re(64 * 64), im(64 * 64);
  cwt::Spectrum s;
  EXPECT_EQ(cwt::north_pole_coefficients(c, 64, re.data(), im.data(), &s, {}, 1 << 16), cwt::Status::out_of_memory);
  EXPECT_EQ(cwt::north_pole_coefficients(c, 64, re.data(), im.data(), &s, {}, std::size_t(1) << 32), cwt::Status::ok);
}

}  // namespace

namespace {

TEST(WaveletCoefficients, TheSameBitsOnEveryThreadCount) {
  for (const char* name : {"hat", "modgauss"}) {
    const cwt::WaveletChoice c = choice_of(name, 0.01, {});
    std::vector<double> re1(32 * 32), im1(32 * 32), re3(32 * 32), im3(32 * 32);
    cwt::Spectrum s1, s3;
    parallel::Execution one, three;
    three.nthreads = 3;
    ASSERT_EQ(cwt::north_pole_coefficients(c, 32, re1.data(), im1.data(), &s1, one), cwt::Status::ok);
    ASSERT_EQ(cwt::north_pole_coefficients(c, 32, re3.data(), im3.data(), &s3, three), cwt::Status::ok);
    EXPECT_EQ(re1, re3) << name;
    EXPECT_EQ(im1, im3) << name;
    EXPECT_EQ(s1.lost, s3.lost) << name;
  }
}

}  // namespace

namespace {

// A bandwidth beyond the wavelet's degrees: its quadrature stops where the
// wavelet's power does, and its coefficients agree with those of a small
// bandwidth's own quadrature; the degrees between are zero to 1e-12 of the
// largest coefficient.
TEST(WaveletCoefficients, ABandwidthBeyondTheWaveletAgreesWithASmallOne) {
  for (const char* name : {"hat", "normal_uu", "modgauss", "stretchedhat"}) {
    const cwt::WaveletChoice c = choice_of(name, 0.3, {});
    const std::size_t small = 40, large = 300;
    std::vector<double> rs(small * small), is(small * small), rl(large * large), il(large * large);
    cwt::Spectrum ss, sl;
    parallel::Execution exec;
    exec.nthreads = 2;
    ASSERT_EQ(cwt::north_pole_coefficients(c, small, rs.data(), is.data(), &ss, exec), cwt::Status::ok);
    ASSERT_EQ(cwt::north_pole_coefficients(c, large, rl.data(), il.data(), &sl, exec), cwt::Status::ok);
    double largest = 0.0, worst = 0.0, beyond = 0.0;
    wigner::for_each_coefficient(large, [&](std::size_t l, long m, std::size_t at) {
      const double v = std::hypot(rl[at], il[at]);
      largest = std::max(largest, v);
      if (l >= small) {
        beyond = std::max(beyond, v);
      } else {
        const std::size_t k = wigner::host_offset(l, m, small);
        worst = std::max(worst, std::hypot(rl[at] - rs[k], il[at] - is[k]));
      }
    });
    EXPECT_LE(worst, 1e-13 * largest) << name;
    EXPECT_LE(beyond, std::max(1e-12 * largest, 2.0 * ss.lost * ss.norm)) << name;
    EXPECT_LE(sl.lost, 1e-12) << name;
    EXPECT_EQ(sl.enough, ss.enough) << name;
  }
}

}  // namespace
