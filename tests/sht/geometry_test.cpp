// The transforms on every rule's grid, against long-double direct sums at
// the grid's points and by identities: the rules' weights integrate every
// degree below twice the exact bandwidth, analysis recovers band-limited
// coefficients at and above the exact size (odd and even nlat and nlon,
// phi0 != 0), synthesis is evaluation (aliased orders included), pole rows
// hold one value, a phi0 of one column is a column shift, and bad grids are
// refused.

#include <gtest/gtest.h>
#include <quadmath.h>

#include <algorithm>
#include <cstddef>
#include <cmath>
#include <complex>
#include <vector>

#include "sht/geometry.h"
#include "sht/sht.h"
#include "tests/sht/engine_support.h"

namespace {

using namespace sphaera::testing;
using sphaera::reference::Real;
using sphaera::sht::Grid;
using sphaera::sht::Rule;
using sphaera::sht::Status;

::testing::Environment* const release = ::testing::AddGlobalTestEnvironment(new ReleaseEngineCache);

const Real pi = sphaera::reference::pi;

// Row t's colatitude from each rule's closed form (gauss: none; its nodes
// are checked through what they integrate).
Real colatitude(const Grid& g, const sphaera::sht::Geometry& geo, std::size_t t) {
  const Real n = Real(g.nlat);
  switch (g.rule) {
    case Rule::fejer1: return (Real(t) + 0.5L) * pi / n;
    case Rule::clenshaw_curtis: return Real(t) * pi / (n - 1);
    case Rule::driscoll_healy: return Real(t) * pi / n;
    case Rule::gauss: break;
  }
  return geo.theta[t];
}

// Legendre polynomials P_k(x), k = 0 .. last, in long double.
std::vector<Real> legendre_polynomials(int last, Real x) {
  std::vector<Real> p(std::size_t(last) + 1);
  p[0] = 1.0L;
  if (last > 0) p[1] = x;
  for (int k = 1; k < last; ++k) p[std::size_t(k) + 1] = (Real(2 * k + 1) * x * p[std::size_t(k)] - Real(k) * p[std::size_t(k) - 1]) / Real(k + 1);
  return p;
}

// The map of coefficients c (host layout) summed harmonic by harmonic at
// every grid point, in long double: per row the Legendre columns of each
// order (reference_harmonics.h), per point the sum over orders of
// e^(i m phi) times the order's sum over degrees.
Split direct_map(const Grid& g, int B, const Split& c) {
  const sphaera::sht::Geometry geo = sphaera::sht::make_geometry(g);
  Split f{std::vector<double>(g.nlat * g.nlon), std::vector<double>(g.nlat * g.nlon)};
  std::vector<std::complex<Real>> order(std::size_t(2 * B - 1));
  for (std::size_t t = 0; t < g.nlat; ++t) {
    // Gauss nodes as the geometry holds them, in long double (checked
    // against quadruple precision above): a node rounded to a double would
    // move the degree-64 values by some 1e-13 of the map.
    const Real theta = colatitude(g, geo, t);
    const Real x = g.rule == Rule::gauss ? geo.cos_theta[t] : std::cos(theta);
    const Real sine = g.rule == Rule::gauss ? geo.sin_theta[t] : std::sin(theta);
    for (int u = 0; u < B; ++u) {
      const std::vector<Real> p = sphaera::reference::legendre_column_at(u, B - 1, x, sine);
      const Real sign = u % 2 == 1 ? -1.0L : 1.0L;
      std::complex<Real> plus = 0.0L, minus = 0.0L;
      for (int l = u; l < B; ++l) {
        const Real y = p[std::size_t(l - u)] / std::sqrt(2.0L * pi);
        const std::size_t a = host_index(l, u, B), b = host_index(l, -u, B);
        plus += std::complex<Real>(c.re[a], c.im[a]) * y;
        minus += std::complex<Real>(c.re[b], c.im[b]) * (sign * y);  // Y_l^-u = (-1)^u conj(Y_l^u)
      }
      order[std::size_t(B - 1 + u)] = plus;
      if (u > 0) order[std::size_t(B - 1 - u)] = minus;
    }
    for (std::size_t j = 0; j < g.nlon; ++j) {
      const Real phi = Real(g.phi0) + 2.0L * pi * Real(j) / Real(g.nlon);
      std::complex<Real> sum = 0.0L;
      for (int m = -(B - 1); m < B; ++m) sum += order[std::size_t(B - 1 + m)] * std::polar(1.0L, Real(m) * phi);
      f.re[t + g.nlat * j] = double(sum.real());
      f.im[t + g.nlat * j] = double(sum.imag());
    }
  }
  return f;
}

Split analyse_on(const Grid& g, int B, const Split& f, bool real = false) {
  Split c{std::vector<double>(std::size_t(B) * B), std::vector<double>(std::size_t(B) * B)};
  EXPECT_EQ(sphaera::sht::analysis(g, B, 1, f.re.data(), real ? nullptr : f.im.data(), c.re.data(), c.im.data(), {}),
            Status::ok);
  return c;
}

Split synthesise_on(const Grid& g, int B, const Split& c, bool real = false) {
  Split f{std::vector<double>(g.nlat * g.nlon), real ? std::vector<double>() : std::vector<double>(g.nlat * g.nlon)};
  EXPECT_EQ(sphaera::sht::synthesis(g, B, 1, c.re.data(), c.im.data(), f.re.data(), real ? nullptr : f.im.data(), {}),
            Status::ok);
  return f;
}

std::string describe(const Grid& g, int B) {
  return std::string(sphaera::sht::rule_name(g.rule)) + " " + std::to_string(g.nlat) + " x " +
         std::to_string(g.nlon) + " phi0 " + std::to_string(g.phi0) + " B " + std::to_string(B);
}

TEST(Geometry, WeightsIntegrateEveryDegreeBelowTwiceTheExactBandwidth) {
  const struct {
    Rule rule;
    std::size_t nlat;
  } cases[] = {{Rule::fejer1, 1},   {Rule::fejer1, 2},           {Rule::fejer1, 7},          {Rule::fejer1, 64},
               {Rule::clenshaw_curtis, 2}, {Rule::clenshaw_curtis, 3}, {Rule::clenshaw_curtis, 8},
               {Rule::clenshaw_curtis, 721}, {Rule::gauss, 1}, {Rule::gauss, 2},   {Rule::gauss, 7},
               {Rule::gauss, 300}, {Rule::driscoll_healy, 2}, {Rule::driscoll_healy, 10},
               {Rule::driscoll_healy, 64}};
  for (const auto& c : cases) {
    const Grid g{c.rule, c.nlat, 4 * c.nlat, 0.0};
    const sphaera::sht::Geometry geo = sphaera::sht::make_geometry(g);
    const int B = int(geo.exact_bandwidth);
    std::vector<Real> integral(std::size_t(2 * B), 0.0L);
    for (std::size_t t = 0; t < c.nlat; ++t) {
      const std::vector<Real> p = legendre_polynomials(2 * B - 1, std::cos(colatitude(g, geo, t)));
      for (int k = 0; k < 2 * B; ++k) integral[std::size_t(k)] += Real(geo.weight[t]) * p[std::size_t(k)];
    }
    for (int k = 0; k < 2 * B; ++k)
      EXPECT_NEAR(double(integral[std::size_t(k)]), k == 0 ? 2.0 : 0.0, 2e-15) << describe(g, B) << " degree " << k;
  }
}

// P_n(cos theta), P_(n-1)(cos theta) in quadruple precision.
void legendre_pair(std::size_t n, __float128 theta, __float128* pn, __float128* pn1) {
  const __float128 x = cosq(theta);
  __float128 p0 = 1, p1 = x;
  for (std::size_t k = 1; k < n; ++k) {
    const __float128 p2 = ((2 * k + 1) * x * p1 - __float128(k) * p0) / (k + 1);
    p0 = p1;
    p1 = p2;
  }
  *pn = n == 0 ? 1 : p1;
  *pn1 = n == 0 ? 0 : p0;
}

// Gauss-Legendre at large nlat against quadruple-precision nodes (Newton's
// iteration in theta from the rule's node) and weights
// 2 sin^2 theta / (n P_(n-1))^2: the colatitudes within an ulp, the weights
// within a few, the long-double cosines the Legendre stage runs on within
// a few of theirs; the nodes run north to south and integrate the highest
// degrees the rule is exact for.
TEST(Geometry, GaussNodesAndWeightsHoldAtLargeNlat) {
  for (std::size_t n : {std::size_t(999), std::size_t(1000), std::size_t(8192)}) {
    const Grid g{Rule::gauss, n, 1, 0.0};
    const sphaera::sht::Geometry geo = sphaera::sht::make_geometry(g);
    double worst_node = 0.0, worst_weight = 0.0, worst_cosine = 0.0;
    for (std::size_t t = 0; t < n; ++t) {
      if (t > 0) {
        EXPECT_LT(geo.theta[t - 1], geo.theta[t]) << n << " row " << t;
      }
      // Every node at the smaller sizes, the first, last and middle 40 at 8192.
      if (n > 1000 && t >= 40 && t + 40 < n && (t < n / 2 - 20 || t >= n / 2 + 20)) continue;
      __float128 theta = geo.theta[t], pn, pn1;
      for (int it = 0; it < 3; ++it) {
        legendre_pair(n, theta, &pn, &pn1);
        const __float128 x = cosq(theta);
        theta -= pn / (n * (x * pn - pn1) / sinq(theta));
      }
      legendre_pair(n, theta, &pn, &pn1);
      const __float128 s = sinq(theta);
      const __float128 w = 2 * s * s / (__float128(n) * n * pn1 * pn1);
      const double ulp = std::nextafter(geo.theta[t], 4.0) - geo.theta[t];
      worst_node = std::max(worst_node, double(fabsq(geo.theta[t] - theta)) / ulp);
      worst_weight = std::max(worst_weight, double(fabsq(geo.weight[t] - w) / w) / 2.220446049250313e-16);
      worst_cosine = std::max(worst_cosine, double(fabsq(__float128(geo.cos_theta[t]) - cosq(theta))));
    }
    EXPECT_LE(worst_node, 1.0) << n;
    EXPECT_LE(worst_weight, 4.0) << n;
    EXPECT_LE(worst_cosine, 4.0 * 0x1p-64) << n;

    if (n != 8192) continue;
    Real high = 0.0L, middle = 0.0L, sum = 0.0L;
    for (std::size_t t = 0; t < n; ++t) {
      const std::vector<Real> p = legendre_polynomials(int(2 * n - 2), geo.cos_theta[t]);
      sum += geo.weight[t];
      high += Real(geo.weight[t]) * p[2 * n - 2];
      middle += Real(geo.weight[t]) * p[n];
    }
    EXPECT_NEAR(double(sum), 2.0, 8 * 2.2e-16);
    EXPECT_NEAR(double(high), 0.0, 1e-14);
    EXPECT_NEAR(double(middle), 0.0, 1e-14);
  }
}

// Every rule at its exact size and above it, odd and even sizes, phi0 != 0:
// the direct sum's map analysed gives back its coefficients, and synthesis
// gives the direct sum's map.
TEST(Geometry, AnalysisAndSynthesisAgreeWithDirectSums) {
  const struct {
    Rule rule;
    std::size_t nlat, nlon;
    double phi0;
    int B;
  } cases[] = {
      {Rule::fejer1, 12, 12, 0.0, 6},           {Rule::fejer1, 11, 11, 0.3, 6},
      {Rule::fejer1, 16, 23, -1.7, 6},          {Rule::fejer1, 9, 40, 3.14159 / 40, 5},
      {Rule::clenshaw_curtis, 11, 11, 0.0, 6},  {Rule::clenshaw_curtis, 12, 13, 0.7, 6},
      {Rule::clenshaw_curtis, 17, 32, 2.0, 7},  {Rule::gauss, 6, 11, 0.0, 6},
      {Rule::gauss, 7, 12, -0.4, 6},            {Rule::gauss, 10, 21, 1.1, 8},
      {Rule::driscoll_healy, 12, 11, 0.0, 6},   {Rule::driscoll_healy, 12, 12, 0.9, 6},
      {Rule::driscoll_healy, 18, 25, -2.5, 7},  {Rule::fejer1, 64, 127, 0.01, 32},
      {Rule::gauss, 64, 130, 0.7, 64},          {Rule::clenshaw_curtis, 129, 128, -0.3, 64},
      {Rule::driscoll_healy, 128, 131, 1.3, 64},
  };
  for (const auto& c : cases) {
    const Grid g{c.rule, c.nlat, c.nlon, c.phi0};
    ASSERT_LE(c.B, int(sphaera::sht::largest_exact_bandwidth(g))) << describe(g, c.B);
    const Split coef = random_split(std::size_t(c.B) * c.B, unsigned(c.nlat * 31 + c.nlon));
    const Split map = direct_map(g, c.B, coef);
    EXPECT_LE(max_difference(analyse_on(g, c.B, map), coef), 1e-13) << describe(g, c.B);
    EXPECT_LE(max_difference(synthesise_on(g, c.B, coef), map), 1e-13) << describe(g, c.B);

    const Split real = conjugate_symmetric(c.B, unsigned(c.nlat + 7 * c.nlon));
    const Split real_map = direct_map(g, c.B, real);
    EXPECT_LE(max_difference(analyse_on(g, c.B, real_map, true), real), 1e-13) << "real " << describe(g, c.B);
    const Split real_back = synthesise_on(g, c.B, real, true);
    EXPECT_LE(max_difference(Split{real_back.re, {}}, Split{real_map.re, {}}), 1e-13) << "real " << describe(g, c.B);
  }
}

// Synthesis is evaluation on any grid: fewer longitudes than 2B - 1 alias
// orders onto one another, rows fewer than the exact limit just sample.
TEST(Geometry, SynthesisOnCoarseGridsIsEvaluation) {
  const struct {
    Rule rule;
    std::size_t nlat, nlon;
    double phi0;
    int B;
  } cases[] = {{Rule::fejer1, 3, 1, 0.0, 5},        {Rule::fejer1, 5, 4, 0.2, 6},
               {Rule::clenshaw_curtis, 2, 5, -0.3, 6}, {Rule::gauss, 3, 7, 1.0, 8},
               {Rule::driscoll_healy, 4, 6, 0.5, 7},  {Rule::fejer1, 4, 2, 0.0, 4}};
  for (const auto& c : cases) {
    const Grid g{c.rule, c.nlat, c.nlon, c.phi0};
    const Split coef = random_split(std::size_t(c.B) * c.B, unsigned(c.nlat + c.nlon));
    EXPECT_LE(max_difference(synthesise_on(g, c.B, coef), direct_map(g, c.B, coef)), 1e-13) << describe(g, c.B);
    const Split real = conjugate_symmetric(c.B, unsigned(3 * c.nlat + c.nlon));
    const Split back = synthesise_on(g, c.B, real, true);
    EXPECT_LE(max_difference(Split{back.re, {}}, Split{direct_map(g, c.B, real).re, {}}), 1e-13)
        << "real " << describe(g, c.B);
  }
}

TEST(Geometry, PoleRowsHoldOneValue) {
  const int B = 9;
  const Split coef = random_split(std::size_t(B) * B, 5);
  for (const Grid& g : {Grid{Rule::clenshaw_curtis, 17, 20, 0.4}, Grid{Rule::driscoll_healy, 18, 17, 0.0}}) {
    const Split f = synthesise_on(g, B, coef);
    std::vector<std::size_t> poles = {0};
    if (g.rule == Rule::clenshaw_curtis) poles.push_back(g.nlat - 1);
    for (std::size_t t : poles)
      for (std::size_t j = 1; j < g.nlon; ++j) {
        EXPECT_EQ(f.re[t + g.nlat * j], f.re[t]) << describe(g, B) << " row " << t;
        EXPECT_EQ(f.im[t + g.nlat * j], f.im[t]) << describe(g, B) << " row " << t;
      }
  }
}

// Several blocks of ring pairs on every rule at its largest exact
// bandwidth: analysis(synthesis(C)) = C, so that the same band-limited
// function sampled on two grids gives the same coefficients; and a phi0 of
// one column: the map shifts by a column, the coefficients turn by a phase.
TEST(Geometry, RoundTripsOnEveryRuleAndAPhiOfOneColumn) {
  const Grid grids[] = {{Rule::fejer1, 1, 1, 0.0},           {Rule::fejer1, 2, 3, 0.4},
                        {Rule::clenshaw_curtis, 2, 1, 0.0},  {Rule::clenshaw_curtis, 3, 4, -0.2},
                        {Rule::gauss, 1, 2, 0.0},            {Rule::gauss, 2, 3, 0.1},
                        {Rule::driscoll_healy, 2, 1, 0.0},   {Rule::driscoll_healy, 4, 3, 1.0},
                        {Rule::fejer1, 40, 41, 0.2},         {Rule::fejer1, 33, 70, 0.0},
                        {Rule::clenshaw_curtis, 33, 33, -1.0}, {Rule::clenshaw_curtis, 34, 40, 0.0},
                        {Rule::gauss, 17, 33, 0.5},          {Rule::gauss, 24, 48, 0.0},
                        {Rule::driscoll_healy, 32, 31, 3.0}, {Rule::driscoll_healy, 34, 40, 0.0}};
  for (const Grid& g : grids) {
    const int B = int(sphaera::sht::largest_exact_bandwidth(g));
    const Split coef = random_split(std::size_t(B) * B, unsigned(g.nlat * 7 + g.nlon));
    EXPECT_LE(max_difference(analyse_on(g, B, synthesise_on(g, B, coef)), coef), 1e-13) << describe(g, B);
    const Split real = conjugate_symmetric(B, unsigned(g.nlat + g.nlon));
    const Split f = synthesise_on(g, B, real, true);
    EXPECT_LE(max_difference(analyse_on(g, B, Split{f.re, std::vector<double>(f.re.size())}, true), real), 1e-13)
        << "real " << describe(g, B);
  }

  const int B = 16;
  const Split coef = random_split(std::size_t(B) * B, 77);
  const std::size_t nlat = 20, nlon = 36;
  const Grid plain{Rule::fejer1, nlat, nlon, 0.0}, shifted{Rule::fejer1, nlat, nlon, 2 * M_PI / nlon};
  const Split f = synthesise_on(plain, B, coef), s = synthesise_on(shifted, B, coef);
  double worst = 0.0;
  for (std::size_t j = 0; j < nlon; ++j)
    for (std::size_t t = 0; t < nlat; ++t) {
      const std::size_t next = t + nlat * ((j + 1) % nlon);
      worst = std::max({worst, std::abs(s.re[t + nlat * j] - f.re[next]), std::abs(s.im[t + nlat * j] - f.im[next])});
    }
  EXPECT_LE(worst, 1e-13);
  // Shifting the samples back by one column is the phase e^(-i m 2 pi / nlon).
  const Split c0 = analyse_on(plain, B, f), c1 = analyse_on(shifted, B, f);
  double phase_error = 0.0;
  for (int l = 0; l < B; ++l)
    for (int m = -l; m <= l; ++m) {
      const std::size_t at = host_index(l, m, B);
      const std::complex<double> expect =
          std::complex<double>(c0.re[at], c0.im[at]) * std::polar(1.0, -double(m) * 2 * M_PI / nlon);
      phase_error = std::max(phase_error, std::abs(std::complex<double>(c1.re[at], c1.im[at]) - expect));
    }
  EXPECT_LE(phase_error, 1e-13);
}

// A stack of maps on a grid of many blocks equals its maps one by one, and
// every thread count gives the same bits.
TEST(Geometry, StacksAndThreadCountsGiveTheSameBits) {
  const Grid g{Rule::clenshaw_curtis, 181, 363, 0.25};
  const int B = 91;
  const std::size_t K = 3, map = g.nlat * g.nlon, coef = std::size_t(B) * B;
  Split maps{std::vector<double>(K * map), std::vector<double>(K * map)};
  for (std::size_t k = 0; k < K; ++k) {
    const Split f = synthesise_on(g, B, random_split(coef, unsigned(100 + k)));
    std::copy(f.re.begin(), f.re.end(), maps.re.begin() + std::ptrdiff_t(k * map));
    std::copy(f.im.begin(), f.im.end(), maps.im.begin() + std::ptrdiff_t(k * map));
  }
  for (bool real : {false, true}) {
    Split one{std::vector<double>(K * coef), std::vector<double>(K * coef)};
    for (std::size_t k = 0; k < K; ++k) {
      Split f{std::vector<double>(maps.re.begin() + std::ptrdiff_t(k * map), maps.re.begin() + std::ptrdiff_t((k + 1) * map)),
              std::vector<double>(maps.im.begin() + std::ptrdiff_t(k * map), maps.im.begin() + std::ptrdiff_t((k + 1) * map))};
      const Split c = analyse_on(g, B, f, real);
      std::copy(c.re.begin(), c.re.end(), one.re.begin() + std::ptrdiff_t(k * coef));
      std::copy(c.im.begin(), c.im.end(), one.im.begin() + std::ptrdiff_t(k * coef));
    }
    for (unsigned threads : {1u, 2u, 5u, 8u}) {
      sphaera::sht::Execution e;
      e.nthreads = threads;
      Split c{std::vector<double>(K * coef), std::vector<double>(K * coef)};
      ASSERT_EQ(sphaera::sht::analysis(g, B, K, maps.re.data(), real ? nullptr : maps.im.data(), c.re.data(),
                                       c.im.data(), e),
                Status::ok);
      EXPECT_EQ(c.re, one.re) << threads << (real ? " real" : "");
      EXPECT_EQ(c.im, one.im) << threads << (real ? " real" : "");
      Split f{std::vector<double>(K * map), std::vector<double>(K * map)};
      Split f1{std::vector<double>(K * map), std::vector<double>(K * map)};
      e.nthreads = 1;
      ASSERT_EQ(sphaera::sht::synthesis(g, B, K, one.re.data(), one.im.data(), f1.re.data(),
                                        real ? nullptr : f1.im.data(), e),
                Status::ok);
      e.nthreads = threads;
      ASSERT_EQ(sphaera::sht::synthesis(g, B, K, one.re.data(), one.im.data(), f.re.data(),
                                        real ? nullptr : f.im.data(), e),
                Status::ok);
      EXPECT_EQ(f.re, f1.re) << threads << (real ? " real" : "");
      EXPECT_EQ(f.im, f1.im) << threads << (real ? " real" : "");
    }
  }
}

TEST(Geometry, BadGridsAreRefused) {
  double d[64] = {};
  const Grid bad[] = {{Rule::clenshaw_curtis, 1, 4, 0.0}, {Rule::driscoll_healy, 7, 8, 0.0},
                      {Rule::fejer1, 0, 4, 0.0},          {Rule::gauss, 4, 0, 0.0},
                      {Rule::fejer1, 4, 4, NAN},          {Rule::fejer1, 4, 4, INFINITY}};
  for (const Grid& g : bad) {
    EXPECT_FALSE(sphaera::sht::valid_grid(g)) << describe(g, 1);
    EXPECT_EQ(sphaera::sht::largest_exact_bandwidth(g), 0u);
    EXPECT_EQ(sphaera::sht::analysis(g, 1, 1, d, d, d, d, {}), Status::invalid_size) << describe(g, 1);
    EXPECT_EQ(sphaera::sht::synthesis(g, 1, 1, d, d, d, d, {}), Status::invalid_size) << describe(g, 1);
  }
  EXPECT_EQ(sphaera::sht::largest_exact_bandwidth({Rule::clenshaw_curtis, 721, 1440, 0.0}), 361u);
  EXPECT_EQ(sphaera::sht::largest_exact_bandwidth({Rule::fejer1, 180, 360, 0.0}), 90u);
  EXPECT_EQ(sphaera::sht::largest_exact_bandwidth({Rule::gauss, 1024, 2048, 0.0}), 1024u);
  EXPECT_EQ(sphaera::sht::largest_exact_bandwidth({Rule::driscoll_healy, 64, 200, 0.0}), 32u);
  EXPECT_EQ(sphaera::sht::largest_exact_bandwidth({Rule::gauss, 64, 20, 0.0}), 10u);
}

}  // namespace
