// The forward transform driver on grids in core storage, and the sizes and
// workspace layout of the module.

#include <gtest/gtest.h>

#include <fftw3.h>

#include <cmath>
#include <complex>
#include <cstdint>
#include <limits>
#include <vector>

#include "core/quadrature.h"
#include "forward/forward_sizes.h"
#include "forward/forward_transform.h"
#include "tests/forward/grid_samples.h"

namespace {

using namespace sphaera;
using Complex = std::complex<double>;

// Runs the driver as the module does, on a private copy of the grid, and
// returns the packed sequence.
std::vector<Complex> transform(const reference::Grid& grid) {
  // The plans are made for these particular buffers, so the copies and the workspace must outlive
  // both plans and keep their storage until the plans are destroyed.
  const int B = grid.B;
  std::vector<double> re = grid.re, im = grid.im;
  std::vector<double> workspace(forward_workspace_doubles(B));
  std::vector<double> weights(4 * B);
  // Filled with -1 so that a position the driver leaves unwritten shows up as an error instead of
  // passing for a zero coefficient.
  std::vector<double> out_re(B * B, -1.0), out_im(B * B, -1.0);
  fftw_plan cosine = plan_forward_cosine(B, workspace.data());
  fftw_plan longitude = plan_forward_longitude(B, re.data(), im.data(), workspace.data());
  EXPECT_NE(cosine, nullptr);
  EXPECT_NE(longitude, nullptr);
  quadrature_weights(B, weights.data());
  forward_transform(re.data(), im.data(), out_re.data(), out_im.data(), B, workspace.data(), cosine,
                    longitude, weights.data());
  fftw_destroy_plan(longitude);
  fftw_destroy_plan(cosine);
  // Compared after planning and execution, so a change made to the copy by either step is caught.
  EXPECT_EQ(re, grid.re) << "the grid is only read";
  EXPECT_EQ(im, grid.im);
  std::vector<Complex> out(B * B);
  for (int k = 0; k < B * B; ++k) out[k] = {out_re[k], out_im[k]};
  return out;
}

// The largest modulus of a complex difference over the sequence. Its length is taken from got, so
// expected must hold at least as many values.
double worst_error(const std::vector<Complex>& got, const std::vector<Complex>& expected) {
  double worst = 0.0;
  for (std::size_t k = 0; k < got.size(); ++k) worst = std::max(worst, std::abs(got[k] - expected[k]));
  return worst;
}

// The constant 1 is sqrt(4 pi) Y_0^0, so the single coefficient is about 3.5449. The grid is 2 x
// 2, the smallest there is.
TEST(ForwardTransform, BandwidthOne) {
  reference::Grid g{1, std::vector<double>(4, 1.0), std::vector<double>(4, 0.0)};
  const std::vector<Complex> f = transform(g);
  ASSERT_EQ(f.size(), 1u);
  EXPECT_NEAR(f[0].real(), std::sqrt(4 * M_PI), 1e-14);
  EXPECT_EQ(f[0].imag(), 0.0);
}

// Every harmonic, negative orders included (the sign (-1)^u of their runs),
// gives 1 at its packed position and 0 elsewhere.
TEST(ForwardTransform, EachHarmonicGivesItsCoefficient) {
  for (int B : {1, 2, 3, 4, 5, 8, 11}) {
    double worst = 0.0;
    for (int l = 0; l < B; ++l)
      for (int m = -l; m <= l; ++m) {
        std::vector<Complex> expected(B * B, 0.0);
        // A unit vector: the error covers leakage into the other B * B - 1 positions as well as
        // the harmonic's own value.
        expected[reference::packed_position(l, m, B)] = 1.0;
        worst = std::max(worst, worst_error(transform(reference::harmonic_grid(l, m, B)), expected));
      }
    EXPECT_LT(worst, 1e-14) << "B=" << B;
  }
}

// Exact to rounding; the rounding grows about as B^2 (from the recurrence of
// the odd-order tables near the poles): 1.5e-14 at B = 16, 6e-14 at B = 32.
double band_limited_tolerance(int B) { return 1e-14 + 6e-17 * B * B; }

TEST(ForwardTransform, RandomBandLimitedFunctions) {
  for (int B : {16, 17, 32}) {
    // The seed depends on B, so each bandwidth has its own coefficients and a failure can be
    // repeated.
    const std::vector<Complex> f = reference::random_coefficients(B, 100 + B);
    EXPECT_LT(worst_error(transform(reference::band_limited_grid(B, f)), f), band_limited_tolerance(B))
        << "B=" << B;
  }
}

// A real grid has f(l, -m) = (-1)^m conj(f(l, m)), although each negative
// order is projected from its own frequency row.
TEST(ForwardTransform, RealGridHasConjugateSymmetricCoefficients) {
  for (int B : {5, 12}) {
    reference::Grid g = reference::band_limited_grid(B, reference::random_coefficients(B, 3));
    // Dropping the imaginary part keeps the grid band-limited: Re F = (F + conj F) / 2, and
    // conjugation only swaps orders m and -m within a degree.
    std::fill(g.im.begin(), g.im.end(), 0.0);
    const std::vector<Complex> f = transform(g);
    for (int l = 1; l < B; ++l)
      for (int m = 1; m <= l; ++m) {
        const Complex pos = f[reference::packed_position(l, m, B)];
        const Complex neg = f[reference::packed_position(l, -m, B)];
        EXPECT_NEAR(std::abs(neg - (m % 2 ? -1.0 : 1.0) * std::conj(pos)), 0.0, 1e-14);
      }
  }
}

TEST(ForwardTransform, LongitudeIndependentGridHasOnlyOrderZero) {
  const int B = 9, side = 18;
  reference::Grid g{B, std::vector<double>(side * side), std::vector<double>(side * side)};
  for (int t = 0; t < side; ++t)
    for (int j = 0; j < side; ++j) {
      // These profiles are not band-limited in colatitude, so order zero has no simple expected
      // value and only the other orders are checked. Values reach about 17, hence a looser bound
      // than for harmonics of unit size.
      g.re[t * side + j] = std::cos(0.3 * t) + t;
      g.im[t * side + j] = std::sin(1.7 * t);
    }
  const std::vector<Complex> f = transform(g);
  for (int l = 0; l < B; ++l)
    for (int m = -l; m <= l; ++m) {
      if (m != 0) {
        EXPECT_LT(std::abs(f[reference::packed_position(l, m, B)]), 1e-13);
      }
    }
}

// Frequency B alone, cos(B phi_j) = (-1)^j: its row is never read.
TEST(ForwardTransform, FrequencyBIsDiscarded) {
  for (int B : {1, 2, 5, 8}) {
    const int side = 2 * B;
    reference::Grid g{B, std::vector<double>(side * side), std::vector<double>(side * side, 0.0)};
    // With phi_j = pi j / B, the orders B and -B have the same samples. The alternating signs sum
    // to zero against every other frequency, so all B * B coefficients must vanish.
    for (int t = 0; t < side; ++t)
      for (int j = 0; j < side; ++j) g.re[t * side + j] = j % 2 ? -1.0 : 1.0;
    for (const Complex& c : transform(g)) EXPECT_LT(std::abs(c), 1e-14) << "B=" << B;
  }
}

TEST(ForwardWorkspace, Regions) {
  for (int B : {1, 2, 3, 8, 9}) {
    std::vector<double> w(forward_workspace_doubles(B));
    const ForwardWorkspace ws = forward_workspace(w.data(), B);
    // Offsets are in doubles from the start of the workspace. For B = 2 they are 0, 16, 32, 42 and
    // 50, and the scratch's 38 doubles end at 88, the full size.
    const auto at = [&](const double* p) { return static_cast<std::size_t>(p - w.data()); };
    const std::size_t b = B;
    EXPECT_EQ(w.size(), (10 * b + 24) * b);
    EXPECT_EQ(at(ws.frequency_re), 0u);
    EXPECT_EQ(at(ws.frequency_im), 4 * b * b);
    EXPECT_EQ(at(ws.run), 8 * b * b);
    EXPECT_EQ(at(ws.table), 8 * b * b + 5 * b);
    EXPECT_EQ(at(ws.scratch), 10 * b * b + 5 * b);
    EXPECT_EQ(at(ws.scratch) + 19 * b, w.size());
    // At B = 3 the scratch starts at 105, so code using it cannot count on 16-byte alignment even
    // when the workspace itself has it.
    EXPECT_EQ(at(ws.scratch) % 2, b % 2) << "odd B puts the scratch at an odd offset";
  }
}

TEST(ForwardSizes, ByteCountsAndTheLargestBandwidth) {
  ForwardSizes s;
  // The argument is the grid's side, 2B. For B = 1 the workspace is 34 doubles, or 272 bytes, and
  // the grid and the weights are 4 doubles each.
  ASSERT_TRUE(forward_sizes(2, &s));
  EXPECT_EQ(s.side, 2);
  EXPECT_EQ(s.bandwidth, 1);
  EXPECT_EQ(s.grid_bytes, 32u);
  EXPECT_EQ(s.workspace_bytes, 272u);
  EXPECT_EQ(s.weights_bytes, 32u);

  ASSERT_TRUE(forward_sizes(2 * 46340, &s));
  EXPECT_EQ(s.bandwidth, 46340);
  EXPECT_EQ(s.grid_bytes, 8ull * 92680 * 92680);         // beyond 2^32
  EXPECT_EQ(s.workspace_bytes, (80ull * 46340 + 192) * 46340);
  // The packed sequence's B * B positions must fit an int: 46340 squared is 2147395600, just under
  // the limit of 2147483647, while 46341 squared is 2147488281. The product is taken in long long
  // so that the check itself cannot overflow.
  EXPECT_LE(static_cast<long long>(s.bandwidth) * s.bandwidth, std::numeric_limits<int>::max());

  EXPECT_FALSE(forward_sizes(2 * 46341, &s));
  EXPECT_FALSE(forward_sizes(0, &s));
  EXPECT_FALSE(forward_sizes(7, &s));
  // Even, so the parity rule that refuses 7 does not apply; the size alone must refuse it.
  EXPECT_FALSE(forward_sizes(std::numeric_limits<std::size_t>::max() - 1, &s));
  // Squaring this side gives 2^80, which wraps to 0 in 64 bits, so the range has to be checked
  // before any product is formed.
  EXPECT_FALSE(forward_sizes(std::size_t(1) << 40, &s));
}

}  // namespace
