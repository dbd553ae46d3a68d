// Sample grids for the forward transform's tests, from the independent
// long-double reference of tests/support/reference_harmonics.h.
#pragma once

#include <complex>
#include <cstddef>
#include <random>
#include <vector>

#include "tests/support/reference_harmonics.h"

namespace sphaera::reference {

// A grid in core storage (row t = colatitude, contiguous longitudes).
struct Grid {
  int B = 0;
  std::vector<double> re, im;  // 2B x 2B each, element (t, j) at t * 2B + j
};

// The grid of sum over (l, m) of f(l, m) Y_l^m; `coefficients` is indexed by
// packed position (B * B values).
inline Grid band_limited_grid(int B, const std::vector<std::complex<double>>& coefficients) {
  const int side = 2 * B;
  Grid g;
  g.B = B;
  g.re.assign(static_cast<std::size_t>(side) * side, 0.0);
  g.im.assign(g.re.size(), 0.0);
  for (int t = 0; t < side; ++t) {
    const Real theta = colatitude(t, B);
    // G_m(theta_t) = sum over l of f(l, m) Pn_l^|m|(cos theta_t) / sqrt(2 pi),
    // times (-1)^m for negative m, so that F = sum over m of G_m e^(i m phi).
    std::vector<std::complex<Real>> g_m(static_cast<std::size_t>(side), 0.0L);
    for (int u = 0; u < B; ++u) {
      const std::vector<Real> p = legendre_column(u, B - 1, theta);
      for (int sign : {1, -1}) {
        if (u == 0 && sign == -1) continue;
        const int m = sign * u;
        const Real phase = (m < 0 && u % 2 == 1) ? -1.0L : 1.0L;
        std::complex<Real> sum = 0.0L;
        for (int l = u; l < B; ++l) {
          const std::complex<double> f = coefficients[static_cast<std::size_t>(packed_position(l, m, B))];
          sum += std::complex<Real>(f.real(), f.imag()) * p[static_cast<std::size_t>(l - u)];
        }
        g_m[static_cast<std::size_t>(m + B)] = phase * sum / std::sqrt(2.0L * pi);
      }
    }
    for (int j = 0; j < side; ++j) {
      std::complex<Real> sum = 0.0L;
      for (int m = -(B - 1); m < B; ++m)
        sum += g_m[static_cast<std::size_t>(m + B)] * std::polar(1.0L, Real(m) * longitude(j, B));
      g.re[t * side + j] = double(sum.real());
      g.im[t * side + j] = double(sum.imag());
    }
  }
  return g;
}

// The grid of the single harmonic Y_l^m.
inline Grid harmonic_grid(int l, int m, int B) {
  std::vector<std::complex<double>> f(static_cast<std::size_t>(B) * B, 0.0);
  f[static_cast<std::size_t>(packed_position(l, m, B))] = 1.0;
  return band_limited_grid(B, f);
}

inline std::vector<std::complex<double>> random_coefficients(int B, unsigned seed) {
  std::mt19937_64 rng(seed);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  std::vector<std::complex<double>> f(static_cast<std::size_t>(B) * B);
  for (auto& c : f) c = {u(rng), u(rng)};
  return f;
}

}  // namespace sphaera::reference
