// The directional wavelet transform by spin-weighted syntheses against the
// quarter-turn factorisation of the wavelet transform (cwt/directional.h),
// and against the direct sum of its definition at one sample.

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

#include "cwt/directional.h"
#include "sht/spin_directional.h"
#include "tests/support/reference_harmonics.h"
#include "tests/sht/engine_support.h"

namespace {

using namespace sphaera::testing;
using Real = long double;
using sphaera::reference::wigner_sum;

::testing::Environment* const release = ::testing::AddGlobalTestEnvironment(new ReleaseEngineCache);

// Random coefficients with orders |n| < N only (the wavelet's).
Split band_limited(int B, int N, unsigned seed, bool real) {
  Split c = real ? conjugate_symmetric(B, seed) : random_split(std::size_t(B) * B, seed);
  // Orders m and -m are cleared together, so the conjugate symmetry of a real case survives.
  // Degrees below N lose nothing, and with N = B, as in the case B = 9, N = 9, no cell is cleared.
  for (int l = 0; l < B; ++l)
    for (int m = -l; m <= l; ++m)
      if (std::abs(m) >= N) c.re[host_index(l, m, B)] = c.im[host_index(l, m, B)] = 0.0;
  return c;
}

TEST(SpinDirectional, AgreesWithTheQuarterTurnFactorisation) {
  struct Case {
    int B, N;
    std::size_t Ng;
    bool real;
  };
  // Orders -(N-1) .. N-1 number 2N - 1. Most cases take Ng = 2N - 1 orientations; N = 3 with Ng =
  // 4 and N = 4 with Ng = 6 take one fewer, so the outermost orders share their phases: n = 2 and
  // n = -2 differ by 4, a whole turn at each of 4 orientations.
  for (const Case& k : {Case{12, 3, 5, false}, Case{12, 3, 4, false}, Case{17, 1, 1, false}, Case{16, 4, 7, true},
                        Case{16, 4, 6, true}, Case{9, 9, 17, false}, Case{20, 2, 3, true}}) {
    const Split f = k.real ? conjugate_symmetric(k.B, 5) : random_split(std::size_t(k.B) * k.B, 5);
    const Split psi = band_limited(k.B, k.N, 6, k.real);
    const std::size_t n = k.Ng * 4 * std::size_t(k.B) * k.B;
    std::vector<double> a_re(n), a_im(n), b_re(n), b_im(n);
    // A real case passes null for the imaginary output, so a_im and b_im keep their zeros and the
    // comparison below leaves them out.
    double* ai = k.real ? nullptr : a_im.data();
    double* bi = k.real ? nullptr : b_im.data();
    sphaera::sht::Execution e;
    e.nthreads = 3;
    ASSERT_EQ(sphaera::sht::spin_directional(k.B, f.re.data(), f.im.data(), psi.re.data(), psi.im.data(), k.N, k.Ng,
                                             a_re.data(), ai, e),
              sphaera::sht::Status::ok);
    sphaera::wigner::Execution w;
    ASSERT_EQ(sphaera::cwt::directional(k.B, f.re.data(), f.im.data(), psi.re.data(), psi.im.data(), k.N, k.Ng,
                                        b_re.data(), bi, w),
              sphaera::wigner::Status::ok);
    double worst = 0.0, top = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
      const double di = k.real ? 0.0 : a_im[i] - b_im[i];
      worst = std::max(worst, std::hypot(a_re[i] - b_re[i], di));
      // The largest modulus of the factorisation's result scales the bound, which makes it
      // relative to the size of the output.
      top = std::max(top, std::hypot(b_re[i], k.real ? 0.0 : b_im[i]));
    }
    EXPECT_LE(worst, 1e-12 * top) << "B=" << k.B << " N=" << k.N << " Ng=" << k.Ng << " real=" << k.real;
  }
}

// The definition summed directly at a few samples and orientations.
TEST(SpinDirectional, AgreesWithTheDirectSumOfItsDefinition) {
  const int B = 9, N = 4;
  const std::size_t Ng = 7;
  const Split f = random_split(std::size_t(B) * B, 8);
  const Split psi = band_limited(B, N, 9, false);
  const std::size_t plane = 4 * std::size_t(B) * B;
  std::vector<double> w_re(Ng * plane), w_im(Ng * plane);
  ASSERT_EQ(sphaera::sht::spin_directional(B, f.re.data(), f.im.data(), psi.re.data(), psi.im.data(), N, Ng,
                                           w_re.data(), w_im.data(), {}),
            sphaera::sht::Status::ok);
  const Real pi = 3.141592653589793238462643383279502884L;
  double worst = 0.0;
  // Of the 2B = 18 rings, 0 and 17 lie next to the poles, at pi/36 and 35 pi/36.
  for (int t : {0, 5, 17})
    for (int j : {0, 3, 11})
      for (std::size_t g : {std::size_t(0), std::size_t(2), std::size_t(6)}) {
        const Real theta = Real(2 * t + 1) * pi / Real(4 * B), phi = Real(2 * j) * pi / Real(2 * B);
        const Real gamma = 2 * pi * Real(g) / Real(Ng);
        std::complex<Real> v = 0;
        // The order n is held by both the degree and the band: at l = 2 it runs -2 .. 2, from l =
        // 3 on -3 .. 3.
        for (int l = 0; l < B; ++l)
          for (int m = -l; m <= l; ++m)
            for (int n = -std::min(l, N - 1); n <= std::min(l, N - 1); ++n) {
              const std::complex<Real> fl(f.re[host_index(l, m, B)], f.im[host_index(l, m, B)]);
              // The minus sign conjugates the wavelet's coefficient, as the definition asks.
              const std::complex<Real> ps(psi.re[host_index(l, n, B)], -psi.im[host_index(l, n, B)]);
              v += fl * ps * wigner_sum(l, m, n, theta) * std::polar(1.0L, Real(m) * phi + Real(n) * gamma);
            }
        // Colatitude varies fastest, then longitude, then orientation: t = 5, j = 3, g = 2 with a
        // plane of 324 samples is 648 + 5 + 54 = 707.
        const std::size_t at = g * plane + std::size_t(t) + std::size_t(2 * B) * j;
        worst = std::max(worst, static_cast<double>(std::abs(v - std::complex<Real>(w_re[at], w_im[at]))));
      }
  // This bound is absolute, unlike the relative one of the test above.
  EXPECT_LE(worst, 1e-12);
}

}  // namespace
