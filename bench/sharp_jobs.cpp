/*
 * Runs spherical harmonic transforms of split complex maps through libsharp, which takes real maps
 * only, and converts between its triangular coefficients of orders m >= 0 and the packed sequence
 * of both signs. The forward jobs transform first and then recombine; the inverse jobs split the
 * coefficients first and then transform. Both use one SharpSetup and the arrays of one SharpWork,
 * which the caller must have sized for the same B beforehand, since the jobs index them without
 * checks.
 */
#include "bench/sharp_jobs.h"

#include <libsharp/sharp.h>
#include <libsharp/sharp_almhelpers.h>
#include <libsharp/sharp_geomhelpers.h>

#include <random>

namespace sphaera::bench {

namespace {

// libsharp's triangular layout: all l for m = 0, then for m = 1, ...
std::size_t sharp_index(int l, int m, int B) {
  // Orders below m hold B, B-1, ... entries, m(2B-m+1)/2 in total. The product is even for every
  // m, so the division is exact. For B = 4, (l, m) = (3, 2) gives 7 + 1 = 8.
  return static_cast<std::size_t>(m) * (2 * B - m + 1) / 2 + static_cast<std::size_t>(l - m);
}

// Start of the run of order m in the packed sequence.
std::size_t packed_run_start(int m, int B) {
  if (m >= 0) return static_cast<std::size_t>(m) * B - static_cast<std::size_t>(m) * (m - 1) / 2;
  const int u = -m;
  // Negative orders follow the B(B+1)/2 entries of m >= 0, beginning with the shortest run, m =
  // -(B-1). For B = 4 the runs of -3, -2, -1 start at 10, 11 and 13, and the last ends at 16 =
  // B*B.
  return static_cast<std::size_t>(B) * (B + 1) / 2 +
         static_cast<std::size_t>(B - 1 - u) * (B - u) / 2;
}

void sharp_run(const SharpSetup& s, sharp_jobtype type, Complex* alm, double* map) {
  void* alms[1] = {alm};
  void* maps[1] = {map};
  sharp_execute(type, 0, alms, maps, s.geom, s.alm, SHARP_DP, nullptr, nullptr);
}

}  // namespace

SharpSetup make_sharp_setup(int B) {
  SharpSetup s;
  s.B = B;
  const int side = 2 * B;
  // Stride 1 between pixels and `side` between rings stores the rings one after the other, the
  // layout allocate_maps sizes for.
  sharp_make_fejer1_geom_info(side, side, 0.0, 1, side, &s.geom);
  sharp_make_triangular_alm_info(B - 1, B - 1, 1, &s.alm);
  return s;
}

// The setup owns both libsharp objects through plain pointers, so a copied SharpSetup shares them
// and only one copy may be destroyed.
void destroy_sharp_setup(SharpSetup& s) {
  sharp_destroy_alm_info(s.alm);
  sharp_destroy_geom_info(s.geom);
  s.alm = nullptr;
  s.geom = nullptr;
}

void allocate_maps(SharpWork& w, int B) {
  const std::size_t side = 2 * static_cast<std::size_t>(B);
  w.map_re.assign(side * side, 0.0);
  w.map_im.assign(side * side, 0.0);
}

void allocate_alms(SharpWork& w, int B) {
  const std::size_t nalm = static_cast<std::size_t>(B) * (B + 1) / 2;
  w.alm_a.assign(nalm, 0.0);
  w.alm_b.assign(nalm, 0.0);
}

void allocate_coefficients(SharpWork& w, int B) {
  w.coeff_re.assign(static_cast<std::size_t>(B) * B, 0.0);
  w.coeff_im.assign(static_cast<std::size_t>(B) * B, 0.0);
}

void sharp_forward_job(const SharpSetup& s, SharpWork& w) {
  const int B = s.B;
  sharp_run(s, SHARP_MAP2ALM, w.alm_a.data(), w.map_re.data());
  sharp_run(s, SHARP_MAP2ALM, w.alm_b.data(), w.map_im.data());
  for (int m = 0; m < B; ++m) {
    const double sign = (m % 2 == 0) ? 1.0 : -1.0;
    const std::size_t pos = packed_run_start(m, B);
    // Order 0 has no negative partner; the 0 is a placeholder that the m > 0 test below keeps
    // unused.
    const std::size_t neg = m > 0 ? packed_run_start(-m, B) : 0;
    for (int l = m; l < B; ++l) {
      const Complex a = w.alm_a[sharp_index(l, m, B)];
      const Complex b = w.alm_b[sharp_index(l, m, B)];
      // f(l, m) = a + i b;  f(l, -m) = (-1)^m (conj(a) + i conj(b)).
      w.coeff_re[pos + (l - m)] = a.real() - b.imag();
      w.coeff_im[pos + (l - m)] = a.imag() + b.real();
      if (m > 0) {
        w.coeff_re[neg + (l - m)] = sign * (a.real() + b.imag());
        w.coeff_im[neg + (l - m)] = sign * (b.real() - a.imag());
      }
    }
  }
}

namespace {

// The coefficients of the real part (alm_a) and, when `both`, of the
// imaginary part (alm_b) of the synthesis of our packed coefficients.
void split_coefficients(const SharpSetup& s, SharpWork& w, bool both) {
  const int B = s.B;
  for (int m = 0; m < B; ++m) {
    const double sign = (m % 2 == 0) ? 1.0 : -1.0;
    const std::size_t pos = packed_run_start(m, B);
    const std::size_t neg = m > 0 ? packed_run_start(-m, B) : 0;
    for (int l = m; l < B; ++l) {
      const Complex f(w.coeff_re[pos + (l - m)], w.coeff_im[pos + (l - m)]);
      // g = (-1)^m conj(f(l, -m)) = a - i b; for m = 0 it is conj(f(l, 0)).
      const Complex g = m > 0 ? sign * std::conj(Complex(w.coeff_re[neg + (l - m)],
                                                         w.coeff_im[neg + (l - m)]))
                              : std::conj(f);
      // With f = a + i b and g = a - i b, half the sum is a and (f - g) / (2i) is b. For m = 1,
      // f(l, 1) = 3 and f(l, -1) = 1 give g = -1, a = 1, b = -2i, and a + i b is 3 again. At m = 0
      // both results are real, as a real map requires.
      w.alm_a[sharp_index(l, m, B)] = 0.5 * (f + g);
      if (both) w.alm_b[sharp_index(l, m, B)] = Complex(0.0, -0.5) * (f - g);
    }
  }
}

}  // namespace

void sharp_inverse_job(const SharpSetup& s, SharpWork& w) {
  split_coefficients(s, w, true);
  sharp_run(s, SHARP_ALM2MAP, w.alm_a.data(), w.map_re.data());
  sharp_run(s, SHARP_ALM2MAP, w.alm_b.data(), w.map_im.data());
}

void sharp_real_forward_job(const SharpSetup& s, SharpWork& w) {
  const int B = s.B;
  sharp_run(s, SHARP_MAP2ALM, w.alm_a.data(), w.map_re.data());
  for (int m = 0; m < B; ++m) {
    const double sign = (m % 2 == 0) ? 1.0 : -1.0;
    const std::size_t pos = packed_run_start(m, B);
    const std::size_t neg = m > 0 ? packed_run_start(-m, B) : 0;
    for (int l = m; l < B; ++l) {
      const Complex a = w.alm_a[sharp_index(l, m, B)];
      w.coeff_re[pos + (l - m)] = a.real();
      w.coeff_im[pos + (l - m)] = a.imag();
      if (m > 0) {
        w.coeff_re[neg + (l - m)] = sign * a.real();
        // A real map has b = 0, so f(l, -m) is (-1)^m conj(a), hence the extra minus on the
        // imaginary part.
        w.coeff_im[neg + (l - m)] = -sign * a.imag();
      }
    }
  }
}

void sharp_real_inverse_job(const SharpSetup& s, SharpWork& w) {
  split_coefficients(s, w, false);
  sharp_run(s, SHARP_ALM2MAP, w.alm_a.data(), w.map_re.data());
}

// Needs allocate_coefficients first. Real and imaginary parts are drawn in turn from one
// generator, so the same seed and B repeat the same values.
void random_coefficients(SharpWork& w, int B, unsigned seed) {
  std::mt19937_64 gen(seed);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  for (std::size_t i = 0; i < static_cast<std::size_t>(B) * B; ++i) {
    w.coeff_re[i] = u(gen);
    w.coeff_im[i] = u(gen);
  }
}

}  // namespace sphaera::bench
