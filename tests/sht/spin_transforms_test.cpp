// The spin-weighted transforms by identities and against a long-double
// reference of their own: single spin harmonics, round trips, spin 0 as the
// spin-0 transforms, the conjugation and raising relations, thread counts,
// batches, the baseline kernels, other rings, bad sizes and interrupts.

#include <fftw3.h>
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <string>
#include <vector>

#include "sht/kernels.h"
#include "sht/sht.h"
#include "sht/spin.h"
#include "sht/spin_kernels.h"
#include "sht/tables.h"
#include "tests/support/reference_harmonics.h"
#include "tests/sht/engine_support.h"

namespace {

using namespace sphaera::testing;
using sphaera::sht::Status;
using Real = long double;
using sphaera::reference::wigner_sum;
using Complex = std::complex<double>;

::testing::Environment* const release = ::testing::AddGlobalTestEnvironment(new ReleaseEngineCache);

const Real pi = 3.141592653589793238462643383279502884L;

// ------------------------------------------------ the long-double reference

// d^l_{a,b}(theta) for l up to a few thousand: the textbook three-term
// recurrence in l, from the single-term sum at l0 = max(|a|, |b|).
Real wigner_d(int l, int a, int b, Real theta) {
  const int l0 = std::max(std::abs(a), std::abs(b));
  if (l < l0) return 0.0L;
  const Real x = std::cos(theta);
  Real previous = 0.0L, current = wigner_sum(l0, a, b, theta);
  for (int j = l0; j < l; ++j) {
    // d^(j+1) from d^j and d^(j-1).
    const Real aa = Real(a) * a, bb = Real(b) * b, j1 = j + 1;
    const Real high = std::sqrt((j1 * j1 - aa) * (j1 * j1 - bb));
    Real next;
    if (j == 0) {
      next = x;  // a = b = 0
    } else {
      const Real low = std::sqrt((Real(j) * j - aa) * (Real(j) * j - bb));
      next = ((2 * j + 1) * (j * j1 * x - Real(a) * b) * current - j1 * low * previous) / (j * high);
    }
    previous = current;
    current = next;
  }
  return current;
}

// sY_lm(theta, phi).
std::complex<Real> spin_harmonic(int s, int l, int m, Real theta, Real phi) {
  const Real sign = s % 2 != 0 ? -1.0L : 1.0L;
  return sign * std::sqrt((2 * l + 1) / (4 * pi)) * wigner_d(l, m, -s, theta) * std::polar(1.0L, Real(m) * phi);
}

Real colatitude(int t, int B) { return Real(2 * t + 1) * pi / Real(4 * B); }
Real longitude(int j, int B) { return Real(2 * j) * pi / Real(2 * B); }

// A map of the 2B x 2B grid from f(theta, phi).
template <class F>
Split grid_map(int B, F&& f) {
  const int side = 2 * B;
  Split m{std::vector<double>(std::size_t(side) * side), std::vector<double>(std::size_t(side) * side)};
  for (int t = 0; t < side; ++t)
    for (int j = 0; j < side; ++j) {
      const std::complex<Real> v = f(colatitude(t, B), longitude(j, B));
      m.re[std::size_t(t) + std::size_t(side) * j] = static_cast<double>(v.real());
      m.im[std::size_t(t) + std::size_t(side) * j] = static_cast<double>(v.imag());
    }
  return m;
}

// The samples of sY_lm on the grid, its Wigner function once per ring.
Split harmonic_grid(int B, int s, int l, int m) {
  const int side = 2 * B;
  Split f{std::vector<double>(std::size_t(side) * side), std::vector<double>(std::size_t(side) * side)};
  for (int t = 0; t < side; ++t) {
    const std::complex<Real> ring = spin_harmonic(s, l, m, colatitude(t, B), 0.0L);
    for (int j = 0; j < side; ++j) {
      const std::complex<Real> v = ring * std::polar(1.0L, Real(m) * longitude(j, B));
      f.re[std::size_t(t) + std::size_t(side) * j] = static_cast<double>(v.real());
      f.im[std::size_t(t) + std::size_t(side) * j] = static_cast<double>(v.imag());
    }
  }
  return f;
}

Split zeros(std::size_t n) { return Split{std::vector<double>(n, 0.0), std::vector<double>(n, 0.0)}; }

// Random coefficients of spin s: zeros at l < |s|.
Split random_spin_coefficients(int B, int s, unsigned seed) {
  Split c = random_split(std::size_t(B) * B, seed);
  for (int l = 0; l < std::min(std::abs(s), B); ++l)
    for (int m = -l; m <= l; ++m) c.re[host_index(l, m, B)] = c.im[host_index(l, m, B)] = 0.0;
  return c;
}

Split spin_analyse(int B, int s, const Split& map, std::size_t K = 1, sphaera::sht::Execution e = {}) {
  Split c = zeros(K * B * B);
  EXPECT_EQ(sphaera::sht::spin_analysis(B, K, s, map.re.data(), map.im.data(), c.re.data(), c.im.data(), e),
            Status::ok);
  return c;
}

Split spin_synthesise(int B, int s, const Split& c, std::size_t K = 1, sphaera::sht::Execution e = {}) {
  Split f = zeros(K * 4 * std::size_t(B) * B);
  EXPECT_EQ(sphaera::sht::spin_synthesis(B, K, s, c.re.data(), c.im.data(), f.re.data(), f.im.data(), e),
            Status::ok);
  return f;
}

bool identical(const Split& a, const Split& b) { return a.re == b.re && a.im == b.im; }

// ------------------------------------------------------------------ tests

// The reference itself: the recurrence agrees with the explicit sum where
// the sum is exact, and d^1_{1,0} is -sin/sqrt(2).
TEST(SpinReference, RecurrenceAgreesWithTheExplicitSum) {
  const Real b = 0.7L;
  EXPECT_NEAR(static_cast<double>(wigner_d(1, 1, 0, b)), static_cast<double>(-std::sin(b) / std::sqrt(2.0L)), 1e-18);
  double worst = 0.0;
  for (int l = 0; l <= 9; ++l)
    for (int a = -l; a <= l; ++a)
      for (int c = -l; c <= l; ++c)
        for (Real theta : {0.01L, 0.9L, 2.0L, 3.1L})
          worst = std::max(worst, static_cast<double>(std::abs(wigner_d(l, a, c, theta) - wigner_sum(l, a, c, theta))));
  EXPECT_LE(worst, 1e-16);
}

// A spin harmonic's samples give a unit coefficient and zeros elsewhere;
// its coefficient gives its samples back within 1e-14 of the largest
// sample, near the poles too (small orders there once reached 2.5e-14).
// Both kernel sets.
TEST(SpinTransforms, SingleSpinHarmonicsAgainstTheLongDoubleReference) {
  const int B = 64;
  struct Case {
    int s, l, m;
  };
  const Case cases[] = {{1, 1, 0},   {1, 1, -1},  {-1, 5, 3},   {2, 2, 2},    {-2, 63, 0},  {2, 63, 63},
                        {2, 63, -62}, {3, 40, 17}, {-3, 50, -33}, {17, 30, 5}, {-40, 63, -50}, {63, 63, -63}};
  for (auto choice : {sphaera::sht::detail::KernelChoice::best, sphaera::sht::detail::KernelChoice::baseline}) {
    sphaera::sht::detail::choose_kernels(choice);
    for (const Case& k : cases) {
      const Split f = harmonic_grid(B, k.s, k.l, k.m);
      Split unit = zeros(std::size_t(B) * B);
      unit.re[host_index(k.l, k.m, B)] = 1.0;
      const Split c = spin_analyse(B, k.s, f);
      EXPECT_LE(max_difference(c, unit), 1e-14) << "analysis s=" << k.s << " l=" << k.l << " m=" << k.m;
      EXPECT_LE(max_difference(spin_synthesise(B, k.s, unit), f), 1e-14 * max_abs(f))
          << "synthesis s=" << k.s << " l=" << k.l << " m=" << k.m;
    }
  }
  sphaera::sht::detail::choose_kernels(sphaera::sht::detail::KernelChoice::best);
}

// At a large bandwidth the pole rings start far below the doubles' range,
// and near the poles the values depend on the recurrence's brackets' small
// distance from 2 (the walk there takes it to every digit: small orders
// were off by 1e-12 before); the rounding over a thousand degrees stays
// below 1e-13 of the largest sample.
TEST(SpinTransforms, SpinHarmonicsAtALargeBandwidth) {
  const int B = 1024;
  struct Case {
    int s, l, m;
  };
  for (const Case& k : {Case{2, 1023, 1000}, Case{-2, 1000, -3}, Case{1, 700, 650}, Case{2, 1023, 1}}) {
    const Split f = harmonic_grid(B, k.s, k.l, k.m);
    Split unit = zeros(std::size_t(B) * B);
    unit.re[host_index(k.l, k.m, B)] = 1.0;
    EXPECT_LE(max_difference(spin_synthesise(B, k.s, unit), f), 1e-13 * max_abs(f))
        << "s=" << k.s << " l=" << k.l << " m=" << k.m;
  }
}

TEST(SpinTransforms, RoundTripsAndTheCellsBelowTheSpin) {
  struct Case {
    int B, s;
  };
  for (const Case& k : {Case{2, 1}, Case{3, -2}, Case{17, 1}, Case{17, -16}, Case{64, 2}, Case{64, -2}, Case{65, 33}}) {
    const Split c = random_spin_coefficients(k.B, k.s, 300 + k.B);
    const Split back = spin_analyse(k.B, k.s, spin_synthesise(k.B, k.s, c));
    EXPECT_LE(max_difference(back, c), 1e-15 * k.B + 1e-14) << "B=" << k.B << " s=" << k.s;
    // Cells below |s| are ignored on synthesis and written as zeros.
    Split noisy = random_split(std::size_t(k.B) * k.B, 400 + k.B);
    for (int l = std::abs(k.s); l < k.B; ++l)
      for (int m = -l; m <= l; ++m) {
        noisy.re[host_index(l, m, k.B)] = c.re[host_index(l, m, k.B)];
        noisy.im[host_index(l, m, k.B)] = c.im[host_index(l, m, k.B)];
      }
    EXPECT_TRUE(identical(spin_synthesise(k.B, k.s, noisy), spin_synthesise(k.B, k.s, c)));
  }
}

// Leaving out the ring pairs where an order is negligible moves no sample
// by more than 1e-14 of the largest coefficient and no coefficient by more
// than 1e-14 of the largest sample (spin_tables.cpp derives the bound).
// Against the same transforms with the skipping off: first one order at a
// time, where only the skipped rings can differ and each order may take
// 1/B of that; then whole transforms up to B = 1024, where the rings' FFTs
// also round their changed bins differently (up to 32 roundings of the
// largest value).
TEST(SpinTransforms, TheSkippedPairsAreBelowTheBound) {
  using sphaera::sht::detail::set_pair_skipping;
  struct Order {
    int B, u;
  };
  for (const Order& o : {Order{256, 64}, Order{256, 128}, Order{256, 255}, Order{1024, 512}}) {
    const int B = o.B, u = o.u, s = 2;
    const Split all = random_spin_coefficients(B, s, 700 + u);
    Split c = zeros(std::size_t(B) * B);
    for (int l = u; l < B; ++l)
      for (int m : {u, -u}) {
        c.re[host_index(l, m, B)] = all.re[host_index(l, m, B)];
        c.im[host_index(l, m, B)] = all.im[host_index(l, m, B)];
      }
    const Split map = spin_synthesise(B, s, c);
    set_pair_skipping(false);
    const Split full_map = spin_synthesise(B, s, c);
    set_pair_skipping(true);
    EXPECT_LE(max_difference(map, full_map), 1e-14 * max_abs(c) / B) << B << " " << u;
    EXPECT_GT(max_difference(map, full_map), 0.0) << "nothing skipped at B = " << B << ", u = " << u;
  }
  const double rounding = 32 * 2.2e-16;
  struct Case {
    int B, s;
  };
  for (const Case& k : {Case{256, -3}, Case{512, 2}, Case{1024, 1}}) {
    const Split c = random_spin_coefficients(k.B, k.s, 500 + k.B);
    const Split f = random_split(4 * std::size_t(k.B) * k.B, 600 + k.B);
    sphaera::sht::Execution e;
    e.nthreads = 4;
    const Split map = spin_synthesise(k.B, k.s, c, 1, e), coef = spin_analyse(k.B, k.s, f, 1, e);
    set_pair_skipping(false);
    const Split full_map = spin_synthesise(k.B, k.s, c, 1, e), full_coef = spin_analyse(k.B, k.s, f, 1, e);
    set_pair_skipping(true);
    EXPECT_LE(max_difference(map, full_map), 1e-14 * max_abs(c) + rounding * max_abs(full_map)) << k.B << " " << k.s;
    EXPECT_LE(max_difference(coef, full_coef), 1e-14 * max_abs(f) + rounding * max_abs(full_coef)) << k.B << " " << k.s;
  }
}

// Spin 0 is the spin-0 transform's own bits, and the spin engine's spin 0
// is that transform to rounding.
TEST(SpinTransforms, SpinZeroIsTheScalarTransform) {
  const int B = 33;
  const Split c = random_split(std::size_t(B) * B, 7);
  const Split f = synthesise(B, c);
  EXPECT_TRUE(identical(spin_synthesise(B, 0, c), f));
  EXPECT_TRUE(identical(spin_analyse(B, 0, f), analyse(B, f)));

  const sphaera::sht::SpinRings rings = sphaera::sht::spin_rings(sphaera::sht::make_geometry(sphaera::sht::square_grid(B)));
  Split g = zeros(f.size()), d = zeros(c.size());
  ASSERT_EQ(sphaera::sht::spin_synthesis(rings, B, 1, 0, c.re.data(), c.im.data(), g.re.data(), g.im.data(), {}),
            Status::ok);
  EXPECT_LE(max_difference(g, f), 1e-14 * max_abs(f));
  ASSERT_EQ(sphaera::sht::spin_analysis(rings, B, 1, 0, f.re.data(), f.im.data(), d.re.data(), d.im.data(), {}),
            Status::ok);
  // Two engines' roundings, each within 1e-14 of c.
  EXPECT_LE(max_difference(d, analyse(B, f)), 2e-14);
  EXPECT_LE(max_difference(d, c), 1e-14);
  EXPECT_LE(max_difference(analyse(B, f), c), 1e-14);
}

// conj(sY_lm) = (-1)^(s+m) (-s)Y_l,-m: the conjugate of a spin-s synthesis
// is the spin -s synthesis of the mirrored, conjugated coefficients.
TEST(SpinTransforms, ConjugationRelatesSpinsOfOppositeSign) {
  const int B = 24;
  for (int s : {1, -2, 5}) {
    const Split c = random_spin_coefficients(B, s, 50 + s);
    Split mirrored = zeros(c.size());
    for (int l = std::abs(s); l < B; ++l)
      for (int m = -l; m <= l; ++m) {
        const double sign = (s + m) % 2 != 0 ? -1.0 : 1.0;
        mirrored.re[host_index(l, -m, B)] = sign * c.re[host_index(l, m, B)];
        mirrored.im[host_index(l, -m, B)] = -sign * c.im[host_index(l, m, B)];
      }
    Split f = spin_synthesise(B, s, c);
    for (double& v : f.im) v = -v;
    EXPECT_LE(max_difference(spin_synthesise(B, -s, mirrored), f), 1e-13) << "s=" << s;
  }
}

// edth eta = -(sin theta)^s (d/dtheta + i/sin theta d/dphi) ((sin theta)^-s eta)
// raises a spin-s field to spin s + 1, and edth sY_lm = sqrt((l-s)(l+s+1)) (s+1)Y_lm.
// For s = 0 that is the gradient of a scalar map as a spin-1 field.  The
// field is a few harmonics, differentiated in theta by a fourth-order
// difference of the long-double reference and in phi exactly.
TEST(SpinTransforms, RaisingOperatorAgainstFiniteDifferences) {
  const int B = 20;
  struct Term {
    int l, m;
    std::complex<Real> c;
  };
  const std::vector<Term> terms = {{3, 0, {1.0L, 0.0L}}, {5, -2, {0.5L, -0.25L}}, {9, 7, {-0.3L, 0.8L}},
                                   {19, 4, {0.2L, 0.1L}}};
  for (int s : {0, 1, -1, 2}) {
    const auto field = [&](Real t, Real p) {
      std::complex<Real> v = 0;
      for (const Term& k : terms)
        if (k.l >= std::abs(s)) v += k.c * spin_harmonic(s, k.l, k.m, t, p);
      return v;
    };
    const auto raised = [&](Real t, Real p) {
      const Real h = 2e-5L;
      const auto g = [&](Real tt) { return std::pow(std::sin(tt), Real(-s)) * field(tt, p); };
      const std::complex<Real> dt = (g(t - 2 * h) - 8.0L * g(t - h) + 8.0L * g(t + h) - g(t + 2 * h)) / (12 * h);
      std::complex<Real> dp = 0;
      for (const Term& k : terms)
        if (k.l >= std::abs(s)) dp += std::complex<Real>(0, k.m) * k.c * spin_harmonic(s, k.l, k.m, t, p);
      dp *= std::pow(std::sin(t), Real(-s));
      return -std::pow(std::sin(t), Real(s)) * (dt + std::complex<Real>(0, 1) / std::sin(t) * dp);
    };
    Split c = zeros(std::size_t(B) * B);
    for (const Term& k : terms) {
      if (k.l < std::abs(s + 1) || k.l < std::abs(s)) continue;
      const Real f = std::sqrt(Real(k.l - s) * Real(k.l + s + 1));
      c.re[host_index(k.l, k.m, B)] = static_cast<double>(f * k.c.real());
      c.im[host_index(k.l, k.m, B)] = static_cast<double>(f * k.c.imag());
    }
    const Split expected = grid_map(B, raised);
    EXPECT_LE(max_difference(spin_synthesise(B, s + 1, c), expected), 1e-9 * max_abs(expected)) << "s=" << s;
  }
}

TEST(SpinTransforms, ThreadsAndBatchesGiveTheSameBits) {
  const int B = 72, s = -3;
  const std::size_t K = 3;
  Split c = zeros(K * B * B);
  for (std::size_t k = 0; k < K; ++k) {
    const Split one = random_spin_coefficients(B, s, 90 + unsigned(k));
    std::copy(one.re.begin(), one.re.end(), c.re.begin() + k * B * B);
    std::copy(one.im.begin(), one.im.end(), c.im.begin() + k * B * B);
  }
  const Split f1 = spin_synthesise(B, s, c, K, threads(1));
  EXPECT_TRUE(identical(spin_synthesise(B, s, c, K, threads(4)), f1));
  const Split a1 = spin_analyse(B, s, f1, K, threads(1));
  EXPECT_TRUE(identical(spin_analyse(B, s, f1, K, threads(3)), a1));
  for (std::size_t k = 0; k < K; ++k) {
    const std::size_t nc = std::size_t(B) * B, nm = 4 * nc;
    Split one{std::vector<double>(c.re.begin() + k * nc, c.re.begin() + (k + 1) * nc),
              std::vector<double>(c.im.begin() + k * nc, c.im.begin() + (k + 1) * nc)};
    const Split f = spin_synthesise(B, s, one);
    EXPECT_TRUE(std::equal(f.re.begin(), f.re.end(), f1.re.begin() + k * nm) &&
                std::equal(f.im.begin(), f.im.end(), f1.im.begin() + k * nm))
        << "map " << k;
    const Split a = spin_analyse(B, s, f);
    EXPECT_TRUE(std::equal(a.re.begin(), a.re.end(), a1.re.begin() + k * nc)) << "coefficients " << k;
  }
}

// Where the CPU runs AVX-512, its kernels give the AVX2 kernels' values:
// the synthesis' bits (each lane's sums in the same order), the analysis'
// to rounding (its lanes added in another grouping).
TEST(SpinTransforms, KernelSetsWithFusedMultiplyAddsAgree) {
  const int B = 40, s = 3;
  const Split c = random_spin_coefficients(B, s, 77);
  const Split f = spin_synthesise(B, s, c);
  const Split a = spin_analyse(B, s, f);
  sphaera::sht::detail::choose_spin_avx512(false);
  const std::string name = sphaera::sht::detail::spin_kernel_set().name;
  const Split f2 = spin_synthesise(B, s, c);
  const Split a2 = spin_analyse(B, s, f);
  sphaera::sht::detail::choose_spin_avx512(true);
  if (name == "baseline") GTEST_SKIP() << "no fused multiply-add on this CPU";
  EXPECT_TRUE(identical(f, f2));
  EXPECT_LE(max_difference(a, a2), 1e-15 * max_abs(a));
}

// Other rings: Gauss-Legendre nodes (by Newton's method on P_n in long
// double) with an odd count, so that one ring sits on the equator alone,
// and more longitudes than the grid's.
TEST(SpinTransforms, GaussLegendreRingsRoundTrip) {
  const int B = 21, s = 2;
  // Products of two spin-s functions of band B are polynomials of degree
  // 2B - 2 in cos theta: B nodes would do; B + 2 is odd.
  const int n = B + 2;
  sphaera::sht::SpinRings rings;
  rings.nrings = std::size_t(n);
  rings.nphi = std::size_t(2 * B + 3);
  std::vector<Real> node(n), weight(n);
  for (int i = 0; i < n; ++i) {
    Real x = std::cos(pi * (i + 0.75L) / (n + 0.5L));
    for (int it = 0; it <= 12; ++it) {
      Real p0 = 1, p1 = x;
      for (int k = 2; k <= n; ++k) {
        const Real p2 = ((2 * k - 1) * x * p1 - (k - 1) * p0) / k;
        p0 = p1;
        p1 = p2;
      }
      const Real dp = n * (x * p1 - p0) / (x * x - 1);
      if (it == 12) weight[i] = 2 / ((1 - x * x) * dp * dp);
      else x -= p1 / dp;
    }
    node[i] = x;
  }
  for (int i = 0; i < (n + 1) / 2; ++i) {
    sphaera::sht::SpinRings::Pair p;
    p.cos_theta = node[i];
    p.sin_theta = std::sqrt(1 - node[i] * node[i]);
    p.north = i;
    p.south = (n - 1 - i == i) ? -1 : n - 1 - i;
    p.weight_north = static_cast<double>(weight[i]);
    p.weight_south = static_cast<double>(weight[n - 1 - i]);
    rings.pairs.push_back(p);
  }
  const Split c = random_spin_coefficients(B, s, 11);
  const std::size_t nm = std::size_t(n) * rings.nphi;
  Split f = zeros(nm), back = zeros(c.size());
  ASSERT_EQ(sphaera::sht::spin_synthesis(rings, B, 1, s, c.re.data(), c.im.data(), f.re.data(), f.im.data(), {}),
            Status::ok);
  // The samples themselves, against the reference.
  double worst = 0.0;
  for (int r = 0; r < n; ++r)
    for (std::size_t j = 0; j < rings.nphi; j += 5) {
      std::complex<Real> v = 0;
      const Real theta = std::acos(node[r]), phi = 2 * pi * Real(j) / Real(rings.nphi);
      for (int l = std::abs(s); l < B; ++l)
        for (int m = -l; m <= l; ++m)
          v += std::complex<Real>(c.re[host_index(l, m, B)], c.im[host_index(l, m, B)]) *
               spin_harmonic(s, l, m, theta, phi);
      const std::size_t at = std::size_t(r) + std::size_t(n) * j;
      worst = std::max(worst, static_cast<double>(std::abs(v - std::complex<Real>(f.re[at], f.im[at]))));
    }
  EXPECT_LE(worst, 1e-13);
  ASSERT_EQ(sphaera::sht::spin_analysis(rings, B, 1, s, f.re.data(), f.im.data(), back.re.data(), back.im.data(), {}),
            Status::ok);
  EXPECT_LE(max_difference(back, c), 1e-13);
}

// The grids of geometry.h: round trips where the grid is exact, samples
// against the reference (longitude origin included), spin 0 as the spin-0
// transform on the grid.
TEST(SpinTransforms, OnEveryGrid) {
  using sphaera::sht::Grid;
  using sphaera::sht::Rule;
  const int B = 12, s = -2;
  for (const Grid& g : {Grid{Rule::clenshaw_curtis, 25, 23, 0.3}, Grid{Rule::driscoll_healy, 24, 24, 0.0},
                        Grid{Rule::gauss, 13, 25, -1.25}, Grid{Rule::fejer1, 23, 30, 2.0}}) {
    const sphaera::sht::Geometry geo = sphaera::sht::make_geometry(g);
    ASSERT_GE(geo.exact_bandwidth, std::size_t(B));
    const Split c = random_spin_coefficients(B, s, 21);
    const std::size_t nm = g.nlat * g.nlon;
    Split f = zeros(nm), back = zeros(c.size());
    ASSERT_EQ(sphaera::sht::spin_synthesis(g, B, 1, s, c.re.data(), c.im.data(), f.re.data(), f.im.data(), {}),
              Status::ok);
    double worst = 0.0;
    for (std::size_t t = 0; t < g.nlat; t += 3)
      for (std::size_t j = 0; j < g.nlon; j += 4) {
        const Real phi = Real(g.phi0) + 2 * pi * Real(j) / Real(g.nlon);
        std::complex<Real> v = 0;
        for (int l = std::abs(s); l < B; ++l)
          for (int m = -l; m <= l; ++m)
            v += std::complex<Real>(c.re[host_index(l, m, B)], c.im[host_index(l, m, B)]) *
                 spin_harmonic(s, l, m, Real(geo.theta[t]), phi);
        const std::size_t at = t + g.nlat * j;
        worst = std::max(worst, static_cast<double>(std::abs(v - std::complex<Real>(f.re[at], f.im[at]))));
      }
    // theta is the double nearest the node: the reference there moves by
    // up to a few 1e-16 per unit of its slope.
    EXPECT_LE(worst, 1e-12) << sphaera::sht::rule_name(g.rule);
    ASSERT_EQ(sphaera::sht::spin_analysis(g, B, 1, s, f.re.data(), f.im.data(), back.re.data(), back.im.data(), {}),
              Status::ok);
    EXPECT_LE(max_difference(back, c), 1e-13) << sphaera::sht::rule_name(g.rule);

    Split f0 = zeros(nm), g0 = zeros(nm), c0 = zeros(c.size()), d0 = zeros(c.size());
    ASSERT_EQ(sphaera::sht::spin_synthesis(g, B, 1, 0, c.re.data(), c.im.data(), f0.re.data(), f0.im.data(), {}),
              Status::ok);
    ASSERT_EQ(sphaera::sht::synthesis(g, B, 1, c.re.data(), c.im.data(), g0.re.data(), g0.im.data(), {}), Status::ok);
    EXPECT_TRUE(identical(f0, g0));
    ASSERT_EQ(sphaera::sht::spin_analysis(g, B, 1, 0, f0.re.data(), f0.im.data(), c0.re.data(), c0.im.data(), {}),
              Status::ok);
    ASSERT_EQ(sphaera::sht::analysis(g, B, 1, f0.re.data(), f0.im.data(), d0.re.data(), d0.im.data(), {}), Status::ok);
    EXPECT_TRUE(identical(c0, d0));
  }
}

// Every order's constants and first significant block are kept between
// calls, keyed by bandwidth, spin and rings: calls that differ in any of
// them, in turn, give the bits of calls made with nothing kept (B = 256:
// where pairs are skipped).
TEST(SpinTransforms, KeptConstantsServeTheirOwnCallsOnly) {
  using sphaera::sht::Grid;
  using sphaera::sht::Rule;
  struct Job {
    Grid grid;
    int B, s;
  };
  // The Gauss and Fejer grids of 24 rows have as many ring pairs.
  const Job jobs[] = {{Grid{Rule::fejer1, 24, 24, 0.0}, 12, 2},  {Grid{Rule::fejer1, 24, 24, 0.0}, 12, -2},
                      {Grid{Rule::gauss, 24, 24, 0.0}, 12, 2},   {Grid{Rule::fejer1, 24, 24, 0.0}, 11, 2},
                      {Grid{Rule::fejer1, 24, 24, 0.0}, 12, 3},  {Grid{Rule::clenshaw_curtis, 25, 24, 0.0}, 12, 2},
                      {Grid{Rule::fejer1, 512, 512, 0.0}, 256, 2}, {Grid{Rule::gauss, 256, 512, 0.0}, 256, 2}};
  const auto synthesise = [](const Job& j) {
    const Split c = random_spin_coefficients(j.B, j.s, 5);
    Split f = zeros(j.grid.nlat * j.grid.nlon);
    EXPECT_EQ(sphaera::sht::spin_synthesis(j.grid, j.B, 1, j.s, c.re.data(), c.im.data(), f.re.data(), f.im.data(), {}),
              Status::ok);
    return f;
  };
  std::vector<Split> fresh;
  for (const Job& j : jobs) {
    sphaera::sht::release_cache();
    fresh.push_back(synthesise(j));
  }
  sphaera::sht::release_cache();
  for (int pass = 0; pass < 2; ++pass)
    for (std::size_t i = 0; i < std::size(jobs); ++i)
      EXPECT_TRUE(identical(synthesise(jobs[i]), fresh[i])) << "job " << i << ", pass " << pass;
}

TEST(SpinTransforms, BadSizesAndInterrupts) {
  const int B = 8;
  Split c = zeros(std::size_t(B) * B), f = zeros(4 * std::size_t(B) * B);
  for (int s : {B, -B, 1000}) {
    EXPECT_EQ(sphaera::sht::spin_synthesis(B, 1, s, c.re.data(), c.im.data(), f.re.data(), f.im.data(), {}),
              Status::invalid_size);
    EXPECT_EQ(sphaera::sht::spin_analysis(B, 1, s, f.re.data(), f.im.data(), c.re.data(), c.im.data(), {}),
              Status::invalid_size);
  }
  EXPECT_EQ(sphaera::sht::spin_synthesis(0, 1, 1, c.re.data(), c.im.data(), f.re.data(), f.im.data(), {}),
            Status::invalid_size);
  EXPECT_EQ(sphaera::sht::spin_analysis(B, 0, 1, f.re.data(), f.im.data(), c.re.data(), c.im.data(), {}),
            Status::invalid_size);
  const sphaera::sht::Grid odd_dh{sphaera::sht::Rule::driscoll_healy, 15, 16, 0.0};
  EXPECT_EQ(sphaera::sht::spin_synthesis(odd_dh, B, 1, 1, c.re.data(), c.im.data(), f.re.data(), f.im.data(), {}),
            Status::invalid_size);
  sphaera::sht::Execution stop;
  stop.interrupt_pending = [](void*) { return true; };
  const int big = 256;
  Split cb = zeros(std::size_t(big) * big), fb = zeros(4 * std::size_t(big) * big);
  EXPECT_EQ(sphaera::sht::spin_synthesis(big, 1, 2, cb.re.data(), cb.im.data(), fb.re.data(), fb.im.data(), stop),
            Status::interrupted);
  EXPECT_EQ(sphaera::sht::spin_analysis(big, 1, 2, fb.re.data(), fb.im.data(), cb.re.data(), cb.im.data(), stop),
            Status::interrupted);
}

}  // namespace
