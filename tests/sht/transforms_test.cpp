// The fast transforms by identities and against the long-double reference:
// round trips, single harmonics, linearity, the longitude shift, real maps,
// thread counts, batches, the baseline kernels, bad sizes and interrupts.

#include <fftw3.h>
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

#include "sht/kernels.h"
#include "sht/sht.h"
#include "sht/spin.h"
#include "tests/sht/engine_support.h"

namespace {

using namespace sphaera::testing;
using sphaera::sht::Status;
using Complex = std::complex<double>;

::testing::Environment* const release = ::testing::AddGlobalTestEnvironment(new ReleaseEngineCache);

// Rounding grows about linearly with B here; the bound leaves a margin of
// about three over what is measured.
double round_trip_bound(int B) { return 1e-15 * B + 1e-14; }

TEST(FastTransforms, RoundTripsAtSmallAndOddBandwidths) {
  for (int B : {1, 2, 3, 17, 64}) {
    const Split c = random_split(std::size_t(B) * B, 100 + B);
    const Split back = analyse(B, synthesise(B, c));
    EXPECT_LE(max_difference(back, c), round_trip_bound(B)) << "complex, B=" << B;

    const Split h = conjugate_symmetric(B, 200 + B);
    const Split back_real = analyse(B, synthesise(B, h, true), true);
    EXPECT_LE(max_difference(back_real, h), round_trip_bound(B)) << "real, B=" << B;
  }
}

// A harmonic's samples (long double, rounded once) give a unit coefficient
// and zeros elsewhere; its coefficient gives its samples back, to the
// rounding of the recurrence itself, which near the poles reaches 1e-13 of
// the largest sample at this B (as a recurrence written in the textbook
// form does).
TEST(FastTransforms, SingleHarmonicsAgainstTheLongDoubleReference) {
  struct Case {
    int B, l, m;
  };
  // B = 160: orders that share a work item and orders of different items.
  for (const Case& k : {Case{64, 0, 0}, Case{64, 1, -1}, Case{64, 63, 0}, Case{64, 63, 63}, Case{64, 63, -62},
                        Case{64, 40, 17}, Case{64, 50, -33}, Case{160, 159, 159}, Case{160, 150, -9}, Case{160, 151, -8},
                        Case{160, 120, 100}, Case{160, 100, -99}}) {
    const int B = k.B;
    const Split f = harmonic_map(k.l, k.m, B);
    const Split c = analyse(B, f);
    Split expected{std::vector<double>(std::size_t(B) * B, 0.0), std::vector<double>(std::size_t(B) * B, 0.0)};
    expected.re[host_index(k.l, k.m, B)] = 1.0;
    EXPECT_LE(max_difference(c, expected), 1e-14) << "analysis of Y(" << k.l << "," << k.m << "), B=" << B;
    EXPECT_LE(max_difference(synthesise(B, expected), f), 2e-13 * max_abs(f))
        << "synthesis of Y(" << k.l << "," << k.m << "), B=" << B;
  }
}

TEST(FastTransforms, Linearity) {
  const int B = 17;
  const std::size_t n = 4 * std::size_t(B) * B;
  const Split f = random_split(n, 1), g = random_split(n, 2);
  const Complex a(0.75, -1.5), b(-2.0, 0.25);
  Split mix{std::vector<double>(n), std::vector<double>(n)};
  for (std::size_t i = 0; i < n; ++i) {
    const Complex v = a * Complex(f.re[i], f.im[i]) + b * Complex(g.re[i], g.im[i]);
    mix.re[i] = v.real();
    mix.im[i] = v.imag();
  }
  const Split cf = analyse(B, f), cg = analyse(B, g), cm = analyse(B, mix);
  Split expected{std::vector<double>(cf.size()), std::vector<double>(cf.size())};
  for (std::size_t i = 0; i < cf.size(); ++i) {
    const Complex v = a * Complex(cf.re[i], cf.im[i]) + b * Complex(cg.re[i], cg.im[i]);
    expected.re[i] = v.real();
    expected.im[i] = v.imag();
  }
  EXPECT_LE(max_difference(cm, expected), 1e-14 * max_abs(expected));
}

// Moving every ring by one longitude sample multiplies c(l, m) by
// exp(-i m pi / B), for any map (the quadrature is a finite sum).
TEST(FastTransforms, ALongitudeShiftTurnsEachOrder) {
  for (int B : {5, 16}) {
    const int side = 2 * B;
    const Split f = random_split(std::size_t(side) * side, 3 + B);
    Split shifted = f;
    for (int t = 0; t < side; ++t)
      for (int j = 0; j < side; ++j) {
        const std::size_t from = std::size_t(t) + std::size_t(side) * ((j + side - 1) % side);
        shifted.re[std::size_t(t) + std::size_t(side) * j] = f.re[from];
        shifted.im[std::size_t(t) + std::size_t(side) * j] = f.im[from];
      }
    const Split c = analyse(B, f), cs = analyse(B, shifted);
    Split expected = c;
    for (int l = 0; l < B; ++l)
      for (int m = -l; m <= l; ++m) {
        const std::size_t i = host_index(l, m, B);
        const long double angle = -static_cast<long double>(m) * sphaera::reference::pi / B;
        const Complex turn(static_cast<double>(std::cos(angle)), static_cast<double>(std::sin(angle)));
        const Complex v = turn * Complex(c.re[i], c.im[i]);
        expected.re[i] = v.real();
        expected.im[i] = v.imag();
      }
    EXPECT_LE(max_difference(cs, expected), 1e-14 * max_abs(c)) << "B=" << B;
  }
}

// A real map: the complex path (zero imaginary part) gives conjugate-
// symmetric coefficients, and the real path the same to rounding.  A real
// synthesis is the real part of the complex one, for any coefficients.
// The real paths against the complex ones; B = 8, 64, 128 take the rows'
// real FFTs by way of complex ones of half the length.
TEST(FastTransforms, RealMapsAndRealSyntheses) {
  for (int B : {4, 8, 23, 64, 128}) {
    const std::size_t n = 4 * std::size_t(B) * B;
    Split f = random_split(n, 40 + B);
    std::fill(f.im.begin(), f.im.end(), 0.0);
    const Split c = analyse(B, f);
    double asymmetry = 0.0;
    for (int l = 0; l < B; ++l)
      for (int m = 0; m <= l; ++m) {
        const std::size_t p = host_index(l, m, B), q = host_index(l, -m, B);
        const double sign = m % 2 ? -1.0 : 1.0;
        asymmetry = std::max({asymmetry, std::abs(c.re[q] - sign * c.re[p]), std::abs(c.im[q] + sign * c.im[p])});
      }
    EXPECT_LE(asymmetry, 1e-15 * max_abs(c) * B) << "B=" << B;
    EXPECT_LE(max_difference(analyse(B, f, true), c), 1e-15 * max_abs(c) * B) << "B=" << B;

    const Split any = random_split(std::size_t(B) * B, 50 + B);  // not conjugate-symmetric
    const Split full = synthesise(B, any), half = synthesise(B, any, true);
    ASSERT_EQ(half.re.size(), full.re.size());
    double worst = 0.0;
    for (std::size_t i = 0; i < n; ++i) worst = std::max(worst, std::abs(half.re[i] - full.re[i]));
    EXPECT_LE(worst, 1e-15 * max_abs(full) * B) << "B=" << B;
  }
}

TEST(FastTransforms, RealCoefficientsMayComeWithoutImaginaryParts) {
  const int B = 9;
  Split c = random_split(std::size_t(B) * B, 77);
  std::fill(c.im.begin(), c.im.end(), 0.0);
  const Split with = synthesise(B, c);
  Split without{std::vector<double>(4 * B * B), std::vector<double>(4 * B * B)};
  ASSERT_EQ(sphaera::sht::synthesis(B, 1, c.re.data(), nullptr, without.re.data(), without.im.data(), {}), Status::ok);
  EXPECT_EQ(without.re, with.re);
  EXPECT_EQ(without.im, with.im);
}

// Every output value is computed by one thread in a fixed order.
TEST(FastTransforms, ThreadCountsGiveTheSameBits) {
  const int B = 192;  // large enough for the engine to use seven threads
  const Split c = random_split(std::size_t(B) * B, 9);
  const Split f = random_split(4 * std::size_t(B) * B, 10);
  const Split map1 = synthesise(B, c, false, 1, threads(1));
  const Split real1 = synthesise(B, c, true, 1, threads(1));
  const Split coef1 = analyse(B, f, false, 1, threads(1));
  const Split rcoef1 = analyse(B, f, true, 1, threads(1));
  for (unsigned t : {2u, 7u}) {
    EXPECT_EQ(synthesise(B, c, false, 1, threads(t)).re, map1.re) << t;
    EXPECT_EQ(synthesise(B, c, false, 1, threads(t)).im, map1.im) << t;
    EXPECT_EQ(synthesise(B, c, true, 1, threads(t)).re, real1.re) << t;
    const Split a = analyse(B, f, false, 1, threads(t));
    EXPECT_EQ(a.re, coef1.re) << t;
    EXPECT_EQ(a.im, coef1.im) << t;
    const Split r = analyse(B, f, true, 1, threads(t));
    EXPECT_EQ(r.re, rcoef1.re) << t;
    EXPECT_EQ(r.im, rcoef1.im) << t;
  }
}

// Maps and coefficients with their parts interleaved, as a host may hold
// them, give the split layout's results bit for bit: both directions,
// spin 0 and spin s, complex and real maps, the square grid and others,
// batches and threads.
TEST(FastTransforms, InterleavedPartsGiveTheSplitBits) {
  using sphaera::sht::Grid;
  using sphaera::sht::InParts;
  using sphaera::sht::OutParts;
  using sphaera::sht::Rule;
  struct Case {
    Grid grid;
    std::size_t B, K;
    int spin;
    unsigned threads;
  };
  const Case cases[] = {
      {sphaera::sht::square_grid(24), 24, 1, 0, 1},       {sphaera::sht::square_grid(96), 96, 3, 0, 4},
      {Grid{Rule::clenshaw_curtis, 33, 70, 0.3}, 16, 2, 0, 2}, {sphaera::sht::square_grid(40), 40, 2, 2, 3},
      {Grid{Rule::gauss, 21, 45, 0.1}, 20, 1, -1, 1},
  };
  const auto interleave = [](const Split& s) {
    std::vector<double> z(2 * s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
      z[2 * i] = s.re[i];
      z[2 * i + 1] = s.im[i];
    }
    return z;
  };
  const auto expect_parts = [](const std::vector<double>& z, const Split& s, const char* what, int c) {
    ASSERT_EQ(z.size(), 2 * s.size());
    std::size_t differ = 0;
    for (std::size_t i = 0; i < s.size(); ++i) differ += z[2 * i] != s.re[i] || z[2 * i + 1] != s.im[i];
    EXPECT_EQ(differ, 0u) << what << ", case " << c;
  };
  int c = 0;
  for (const Case& k : cases) {
    const std::size_t coef = k.B * k.B * k.K, map = k.grid.nlat * k.grid.nlon * k.K;
    const sphaera::sht::Execution exec = threads(k.threads);
    const Split C = random_split(coef, 40 + c);
    const std::vector<double> Cz = interleave(C);

    Split F{std::vector<double>(map), std::vector<double>(map)};
    std::vector<double> Fz(2 * map);
    ASSERT_EQ(sphaera::sht::spin_synthesis(k.grid, k.B, k.K, k.spin, InParts::split(C.re.data(), C.im.data()),
                                           OutParts::split(F.re.data(), F.im.data()), exec),
              Status::ok);
    ASSERT_EQ(sphaera::sht::spin_synthesis(k.grid, k.B, k.K, k.spin, InParts::interleaved(Cz.data()),
                                           OutParts::interleaved(Fz.data()), exec),
              Status::ok);
    expect_parts(Fz, F, "synthesis", c);

    Split A{std::vector<double>(coef), std::vector<double>(coef)};
    std::vector<double> Az(2 * coef);
    ASSERT_EQ(sphaera::sht::spin_analysis(k.grid, k.B, k.K, k.spin, InParts::split(F.re.data(), F.im.data()),
                                          OutParts::split(A.re.data(), A.im.data()), exec),
              Status::ok);
    ASSERT_EQ(sphaera::sht::spin_analysis(k.grid, k.B, k.K, k.spin, InParts::interleaved(Fz.data()),
                                          OutParts::interleaved(Az.data()), exec),
              Status::ok);
    expect_parts(Az, A, "analysis", c);

    // A real map in, interleaved coefficients out; interleaved coefficients
    // in, the real part of the synthesis out.
    ASSERT_EQ(sphaera::sht::spin_analysis(k.grid, k.B, k.K, k.spin, InParts::split(F.re.data(), nullptr),
                                          OutParts::split(A.re.data(), A.im.data()), exec),
              Status::ok);
    ASSERT_EQ(sphaera::sht::spin_analysis(k.grid, k.B, k.K, k.spin, InParts::split(F.re.data(), nullptr),
                                          OutParts::interleaved(Az.data()), exec),
              Status::ok);
    expect_parts(Az, A, "analysis of a real map", c);
    if (k.spin == 0) {
      std::vector<double> real_split(map), real_z(map);
      ASSERT_EQ(sphaera::sht::synthesis(k.grid, k.B, k.K, InParts::split(C.re.data(), C.im.data()),
                                        OutParts::split(real_split.data(), nullptr), exec),
                Status::ok);
      ASSERT_EQ(sphaera::sht::synthesis(k.grid, k.B, k.K, InParts::interleaved(Cz.data()),
                                        OutParts::split(real_z.data(), nullptr), exec),
                Status::ok);
      EXPECT_EQ(real_z, real_split) << "real synthesis, case " << c;
    }
    ++c;
  }
}

// The spectra buffer kept between calls serves the calls after it, smaller
// ones and other kinds too: what an earlier call left in it never shows.
TEST(FastTransforms, TheKeptSpectraLeaveNoTrace) {
  const int B = 48;
  const Split f = random_split(4 * std::size_t(B) * B, 21);
  const Split c = random_split(std::size_t(B) * B, 22);
  sphaera::sht::release_cache();
  const Split a = analyse(B, f, false, 1, threads(2));
  const Split r = analyse(B, f, true, 1, threads(2));
  const Split s = synthesise(B, c, false, 1, threads(2));
  // Larger calls, complex and spin, leave their buffers behind.
  const int L = 160;
  analyse(L, random_split(4 * std::size_t(L) * L, 23), false, 1, threads(3));
  const Split big = random_split(std::size_t(L) * L, 24);
  Split g{std::vector<double>(4 * std::size_t(L) * L), std::vector<double>(4 * std::size_t(L) * L)};
  ASSERT_EQ(sphaera::sht::spin_synthesis(L, 1, 2, big.re.data(), big.im.data(), g.re.data(), g.im.data(), threads(3)),
            Status::ok);
  EXPECT_EQ(analyse(B, f, false, 1, threads(2)).re, a.re);
  EXPECT_EQ(analyse(B, f, true, 1, threads(2)).im, r.im);
  EXPECT_EQ(synthesise(B, c, false, 1, threads(2)).im, s.im);
}

// The ring plans are made the same way in every session: with FFTW's
// wisdom and the engine's cache forgotten, as in a new process, the same
// arguments give the same bits.  (Plans chosen by timing would not.)
TEST(FastTransforms, ANewSessionGivesTheSameBits) {
  const int B = 256;
  const Split c = random_split(std::size_t(B) * B, 13);
  const Split f = random_split(4 * std::size_t(B) * B, 14);
  const Split map1 = synthesise(B, c, false);
  const Split real1 = synthesise(B, c, true);
  const Split coef1 = analyse(B, f, false);
  const Split rcoef1 = analyse(B, f, true);
  sphaera::sht::release_cache();
  fftw_forget_wisdom();
  const Split map2 = synthesise(B, c, false);
  EXPECT_EQ(map2.re, map1.re);
  EXPECT_EQ(map2.im, map1.im);
  EXPECT_EQ(synthesise(B, c, true).re, real1.re);
  const Split coef2 = analyse(B, f, false);
  EXPECT_EQ(coef2.re, coef1.re);
  EXPECT_EQ(coef2.im, coef1.im);
  const Split rcoef2 = analyse(B, f, true);
  EXPECT_EQ(rcoef2.re, rcoef1.re);
  EXPECT_EQ(rcoef2.im, rcoef1.im);
}

// A batch shares the Legendre values between its maps and gives the bits of
// its separate calls, at a small bandwidth and at one whose orders go
// through the matrix several at a time.
TEST(FastTransforms, ABatchEqualsItsSeparateCalls) {
  for (const int B : {24, 160}) {
    const std::size_t K = 3, nc = std::size_t(B) * B, nm = 4 * nc;
    const Split c = random_split(K * nc, 11);
    const Split f = random_split(K * nm, 12);
    for (bool real : {false, true}) {
      const Split maps = synthesise(B, c, real, K);
      const Split coefs = analyse(B, f, real, K);
      for (std::size_t k = 0; k < K; ++k) {
        const Split ck{std::vector<double>(c.re.begin() + k * nc, c.re.begin() + (k + 1) * nc),
                       std::vector<double>(c.im.begin() + k * nc, c.im.begin() + (k + 1) * nc)};
        const Split fk{std::vector<double>(f.re.begin() + k * nm, f.re.begin() + (k + 1) * nm),
                       std::vector<double>(f.im.begin() + k * nm, f.im.begin() + (k + 1) * nm)};
        const Split one_map = synthesise(B, ck, real);
        EXPECT_TRUE(std::equal(one_map.re.begin(), one_map.re.end(), maps.re.begin() + k * nm)) << k << real;
        if (!real) {
          EXPECT_TRUE(std::equal(one_map.im.begin(), one_map.im.end(), maps.im.begin() + k * nm)) << k;
        }
        const Split one_coef = analyse(B, fk, real);
        EXPECT_TRUE(std::equal(one_coef.re.begin(), one_coef.re.end(), coefs.re.begin() + k * nc)) << k << real;
        EXPECT_TRUE(std::equal(one_coef.im.begin(), one_coef.im.end(), coefs.im.begin() + k * nc)) << k << real;
      }
    }
  }
}

// The SSE2 kernels, which every x86-64 runs, agree with the ones this CPU
// picks to rounding: fused and separate roundings differ by an ulp per
// step, which the recurrence near the poles amplifies about (degree)^2 / 2
// times, as it does its own rounding.
TEST(FastTransforms, TheBaselineKernelsAgreeToRounding) {
  using namespace sphaera::sht::detail;
  const int B = 64;
  const Split c = random_split(std::size_t(B) * B, 13);
  const Split f = random_split(4 * std::size_t(B) * B, 14);
  const Split best_map = synthesise(B, c), best_coef = analyse(B, f), best_real = analyse(B, f, true);
  choose_kernels(KernelChoice::baseline);
  EXPECT_STREQ(kernel_set().name, "baseline");
  const Split base_map = synthesise(B, c), base_coef = analyse(B, f), base_real = analyse(B, f, true);
  choose_kernels(KernelChoice::best);
  const double bound = 1.1e-16 * B * B / 2;
  EXPECT_LE(max_difference(base_map, best_map), bound * max_abs(best_map));
  EXPECT_LE(max_difference(base_coef, best_coef), bound * max_abs(best_coef));
  EXPECT_LE(max_difference(base_real, best_real), bound * max_abs(best_real));
}

// A NaN or an infinity in the data reaches what it reaches and nothing
// hangs or reads astray; zero threads are taken as one.
TEST(FastTransforms, NaNAndInfinityPassThrough) {
  const int B = 12;
  Split f = random_split(4 * std::size_t(B) * B, 16);
  f.re[5] = std::nan("");
  f.im[77] = INFINITY;
  const Split c = analyse(B, f, false, 1, threads(0));
  EXPECT_TRUE(std::isnan(c.re[host_index(0, 0, B)]));
  Split h = random_split(std::size_t(B) * B, 17);
  h.re[host_index(3, 2, B)] = std::nan("");
  const Split m = synthesise(B, h, true, 1, threads(0));
  std::size_t nans = 0;
  for (double v : m.re) nans += std::isnan(v);
  EXPECT_EQ(nans, m.re.size());  // order 2 reaches every ring, and each ring's FFT every sample
}

TEST(FastTransforms, SizesItCannotCountAreRefused) {
  double d[8] = {};
  for (std::size_t B : {std::size_t{0}, std::size_t{46341}, ~std::size_t{0}}) {
    EXPECT_EQ(sphaera::sht::analysis(B, 1, d, d, d, d, {}), Status::invalid_size) << B;
    EXPECT_EQ(sphaera::sht::synthesis(B, 1, d, d, d, d, {}), Status::invalid_size) << B;
  }
  EXPECT_EQ(sphaera::sht::analysis(1, 0, d, d, d, d, {}), Status::invalid_size);
  EXPECT_EQ(sphaera::sht::synthesis(1, 0, d, d, d, d, {}), Status::invalid_size);
  // K maps of 2B x 2B doubles beyond what a size_t counts.
  EXPECT_EQ(sphaera::sht::analysis(1000, std::size_t{1} << 50, d, d, d, d, {}), Status::invalid_size);
}

// An interrupt ends the call with its status, on every thread count; the
// next call gives the same bits as before, as does one after the cache is
// released.
TEST(FastTransforms, InterruptsStopTheCallAndLeaveNoTrace) {
  const int B = 96;
  const Split c = random_split(std::size_t(B) * B, 15);
  const Split before = synthesise(B, c);
  for (unsigned t : {1u, 3u}) {
    int asked = 0;
    sphaera::sht::Execution e;
    e.nthreads = t;
    e.context = &asked;
    e.interrupt_pending = [](void* p) { return ++*static_cast<int*>(p) >= 2; };
    Split f{std::vector<double>(4 * B * B), std::vector<double>(4 * B * B)};
    EXPECT_EQ(sphaera::sht::synthesis(B, 1, c.re.data(), c.im.data(), f.re.data(), f.im.data(), e), Status::interrupted);
    Split back{std::vector<double>(B * B), std::vector<double>(B * B)};
    asked = 0;
    EXPECT_EQ(sphaera::sht::analysis(B, 1, before.re.data(), before.im.data(), back.re.data(), back.im.data(), e),
              Status::interrupted);
    EXPECT_GE(asked, 2);
  }
  EXPECT_EQ(synthesise(B, c).re, before.re);
  sphaera::sht::release_cache();
  EXPECT_EQ(synthesise(B, c).re, before.re);
}

}  // namespace
