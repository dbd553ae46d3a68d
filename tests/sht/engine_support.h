// What the engine's tests share: host-layout coefficient matrices and maps,
// random and from the long-double reference, and calls in one line.
#pragma once

#include <fftw3.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <random>
#include <vector>

#include "sht/sht.h"
#include "tests/support/reference_harmonics.h"

namespace sphaera::testing {

// Split complex data: K matrices one after the other.
struct Split {
  std::vector<double> re, im;
  std::size_t size() const { return re.size(); }
};

inline std::size_t host_index(int l, int m, int B) {
  const int p = reference::packed_position(l, m, B);
  return static_cast<std::size_t>(p / B) + static_cast<std::size_t>(B) * static_cast<std::size_t>(p % B);
}

// Uniform random parts in [-1, 1].
inline Split random_split(std::size_t n, unsigned seed) {
  std::mt19937_64 g(seed);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  Split s{std::vector<double>(n), std::vector<double>(n)};
  for (std::size_t i = 0; i < n; ++i) {
    s.re[i] = u(g);
    s.im[i] = u(g);
  }
  return s;
}

// The coefficients of a real function: f(l, -m) = (-1)^m conj(f(l, m)).
inline Split conjugate_symmetric(int B, unsigned seed) {
  Split c = random_split(static_cast<std::size_t>(B) * B, seed);
  for (int l = 0; l < B; ++l) {
    c.im[host_index(l, 0, B)] = 0.0;
    for (int m = 1; m <= l; ++m) {
      const double sign = m % 2 ? -1.0 : 1.0;
      c.re[host_index(l, -m, B)] = sign * c.re[host_index(l, m, B)];
      c.im[host_index(l, -m, B)] = -sign * c.im[host_index(l, m, B)];
    }
  }
  return c;
}

// Samples of Y_l^m on the 2B x 2B grid, host layout, from the long-double
// reference (one Legendre column per ring).
inline Split harmonic_map(int l, int m, int B) {
  const int side = 2 * B;
  const int u = m < 0 ? -m : m;
  Split f{std::vector<double>(std::size_t(side) * side), std::vector<double>(std::size_t(side) * side)};
  for (int t = 0; t < side; ++t) {
    const reference::Real p = reference::legendre_column(u, l, reference::colatitude(t, B))[std::size_t(l - u)];
    for (int j = 0; j < side; ++j) {
      std::complex<reference::Real> y =
          p * std::polar(1.0L, reference::Real(u) * reference::longitude(j, B)) / std::sqrt(2.0L * reference::pi);
      if (m < 0) y = (u % 2 ? -1.0L : 1.0L) * std::conj(y);
      f.re[std::size_t(t) + std::size_t(side) * j] = static_cast<double>(y.real());
      f.im[std::size_t(t) + std::size_t(side) * j] = static_cast<double>(y.imag());
    }
  }
  return f;
}

inline sht::Execution threads(unsigned n) {
  sht::Execution e;
  e.nthreads = n;
  return e;
}

inline Split analyse(int B, const Split& map, bool real = false, std::size_t K = 1, sht::Execution e = {}) {
  Split c{std::vector<double>(K * B * B), std::vector<double>(K * B * B)};
  const sht::Status s =
      sht::analysis(B, K, map.re.data(), real ? nullptr : map.im.data(), c.re.data(), c.im.data(), e);
  EXPECT_EQ(s, sht::Status::ok);
  return c;
}

inline Split synthesise(int B, const Split& coef, bool real = false, std::size_t K = 1, sht::Execution e = {}) {
  const std::size_t n = K * 4 * std::size_t(B) * B;
  Split f{std::vector<double>(n), real ? std::vector<double>() : std::vector<double>(n)};
  const sht::Status s =
      sht::synthesis(B, K, coef.re.data(), coef.im.data(), f.re.data(), real ? nullptr : f.im.data(), e);
  EXPECT_EQ(s, sht::Status::ok);
  return f;
}

inline double max_abs(const Split& a) {
  double m = 0.0;
  for (double v : a.re) m = std::max(m, std::abs(v));
  for (double v : a.im) m = std::max(m, std::abs(v));
  return m;
}

inline double max_difference(const Split& a, const Split& b) {
  double m = 0.0;
  for (std::size_t i = 0; i < a.re.size(); ++i) m = std::max(m, std::abs(a.re[i] - b.re[i]));
  for (std::size_t i = 0; i < std::min(a.im.size(), b.im.size()); ++i) m = std::max(m, std::abs(a.im[i] - b.im[i]));
  return m;
}

// The engine keeps plans between calls; they go before FFTW's own memory.
class ReleaseEngineCache : public ::testing::Environment {
 public:
  void TearDown() override {
    sht::release_cache();
    fftw_cleanup();
  }
};

}  // namespace sphaera::testing
