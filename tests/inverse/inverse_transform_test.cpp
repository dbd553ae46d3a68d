// The driver on a workspace full of NaN: every value it reads must have been
// written by it first, and frequency B, which no order below B has, must be
// absent from the samples.

#include "inverse/inverse_transform.h"
#include "tests/support/reference_harmonics.h"

#include <gtest/gtest.h>

#include <fftw3.h>

#include <cmath>
#include <complex>
#include <limits>
#include <random>
#include <vector>

namespace sphaera {
namespace {

// Samples in core storage (t * 2B + j) of the packed sequences re + i im.
struct Samples {
  std::vector<double> re, im;
};

Samples run_driver(const std::vector<double>& re, const std::vector<double>& im, int B) {
  const std::size_t side = 2 * static_cast<std::size_t>(B);
  const InverseWorkspace layout = inverse_workspace_layout(B);
  std::vector<double> workspace(layout.total, std::numeric_limits<double>::quiet_NaN());
  Samples out{std::vector<double>(side * side), std::vector<double>(side * side)};
  double* w = workspace.data();
  fftw_plan cosine = fftw_plan_r2r_1d(2 * B, w + layout.scratch, w + layout.real_synthesis,
                                      FFTW_REDFT01, FFTW_ESTIMATE);
  fftw_iodim transform{2 * B, 2 * B, 1};
  fftw_iodim colatitudes{2 * B, 1, 2 * B};
  fftw_plan longitude = fftw_plan_guru_split_dft(1, &transform, 1, &colatitudes,
                                                 w + layout.imaginary_frequencies,
                                                 w + layout.real_frequencies, out.im.data(),
                                                 out.re.data(), FFTW_ESTIMATE);
  inverse_transform(re.data(), im.data(), out.re.data(), out.im.data(), B, w, cosine, longitude);
  fftw_destroy_plan(longitude);
  fftw_destroy_plan(cosine);
  return out;
}

TEST(InverseTransform, WritesBeforeReadingAndLeavesOutFrequencyB) {
  std::mt19937 generator(99);
  std::normal_distribution<double> value;
  for (int B : {1, 2, 3, 6, 9}) {
    const int side = 2 * B;
    std::vector<double> re(static_cast<std::size_t>(B * B)), im(re.size());
    for (double& v : re) v = value(generator);
    for (double& v : im) v = value(generator);
    const Samples s = run_driver(re, im, B);

    for (int t = 0; t < side; ++t) {
      std::complex<double> at_frequency_B = 0.0;
      for (int j = 0; j < side; ++j) {
        const std::complex<double> v(s.re[t * side + j], s.im[t * side + j]);
        ASSERT_TRUE(std::isfinite(v.real()) && std::isfinite(v.imag())) << "B=" << B;
        at_frequency_B += (j % 2 == 0 ? 1.0 : -1.0) * v;
      }
      EXPECT_NEAR(std::abs(at_frequency_B), 0.0, 1e-12) << "B=" << B << " t=" << t;
    }

    // And the samples are the sum of the harmonics.
    for (int t = 0; t < side; ++t)
      for (int j = 0; j < side; ++j) {
        std::complex<reference::Real> want = 0.0L;
        for (int l = 0; l < B; ++l)
          for (int m = -l; m <= l; ++m) {
            const std::size_t k = static_cast<std::size_t>(reference::packed_position(l, m, B));
            want += std::complex<reference::Real>(re[k], im[k]) *
                    reference::harmonic(l, m, reference::colatitude(t, B), reference::longitude(j, B));
          }
        EXPECT_NEAR(s.re[t * side + j], static_cast<double>(want.real()), 1e-13) << "B=" << B;
        EXPECT_NEAR(s.im[t * side + j], static_cast<double>(want.imag()), 1e-13) << "B=" << B;
      }
  }
}

}  // namespace
}  // namespace sphaera
