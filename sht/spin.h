// Spin-weighted spherical harmonic transforms of complex maps, with the
// harmonics
//
//   sY_lm(theta, phi) = (-1)^s sqrt((2l+1)/(4 pi)) d^l_{m,-s}(theta) e^(i m phi),
//
// d being the Wigner function of ylm_rotate (d^1_{1,0}(b) = -sin(b)/sqrt(2)),
// defined for l >= |s|; 0Y_lm is the Y_l^m of the spin-0 transforms.  They
// are orthonormal on the sphere, and
//   conj(sY_lm) = (-1)^(s+m) (-s)Y_l,-m,
//   edth sY_lm = sqrt((l-s)(l+s+1)) (s+1)Y_lm,
// edth f = -(d/dtheta + i/sin(theta) d/dphi) f on spin 0.
//
// Coefficients of degrees l < |s| are written as zeros by the analysis and
// never read by the synthesis.  Layouts as in sht.h.  Results never depend
// on the thread count; a batch gives the bits of its separate calls.
#pragma once

#include <cstddef>
#include <vector>

#include "sht/geometry.h"
#include "sht/sht.h"

namespace sphaera::sht {

// The rings a spin transform samples: nrings rings of nphi samples each at
// longitudes phi_j = phi0 + 2 pi j / nphi, a map's sample (r, j) at
// [r + nrings j].
// Rings are taken in pairs mirrored about the equator (a ring on the
// equator, or one without its mirror, is a pair of its own with no southern
// ring).  The analysis is the rings' quadrature, exact for band-limited maps
// when the latitude rule is and nphi >= 2B - 1; the synthesis is evaluation
// (orders equal modulo nphi share a Fourier coefficient).
struct SpinRings {
  std::size_t nrings = 0;
  std::size_t nphi = 0;
  double phi0 = 0.0;
  struct Pair {
    long double cos_theta = 0;  // of the northern ring (>= 0); the southern
    long double sin_theta = 0;  //   ring sits at pi - theta
    std::ptrdiff_t north = -1;  // ring indices; south may be -1
    std::ptrdiff_t south = -1;
    // Quadrature weights of the rings in the analysis, for the integral
    // over the sphere as sum_r weight_r sum_j f(r, j) (2 pi / nphi).
    double weight_north = 0, weight_south = 0;
  };
  std::vector<Pair> pairs;
};

// The rings of a grid's geometry (geometry.h).  Throws std::bad_alloc.
SpinRings spin_rings(const Geometry& geometry);

// Coefficients of K spin-s maps, |s| < B (else Status::invalid_size).
// map_im may be null: maps with imaginary parts of zeros.  s = 0 is the
// spin-0 analysis, bit for bit.
Status spin_analysis(std::size_t B, std::size_t K, int s, const double* map_re, const double* map_im,
                     double* coef_re, double* coef_im, const Execution& exec);

// Complex samples of K coefficient matrices of spin s, |s| < B.  coef_im may
// be null (real coefficients).  s = 0 is the spin-0 synthesis, bit for bit.
Status spin_synthesis(std::size_t B, std::size_t K, int s, const double* coef_re, const double* coef_im,
                      double* map_re, double* map_im, const Execution& exec);

// The same on a grid (geometry.h; maps nlat x nlon); s = 0 is the spin-0
// transform on that grid, bit for bit.  An invalid grid is
// Status::invalid_size.
Status spin_analysis(const Grid& grid, std::size_t B, std::size_t K, int s, const double* map_re,
                     const double* map_im, double* coef_re, double* coef_im, const Execution& exec);
Status spin_synthesis(const Grid& grid, std::size_t B, std::size_t K, int s, const double* coef_re,
                      const double* coef_im, double* map_re, double* map_im, const Execution& exec);

// The same with maps and coefficients in either layout (sht.h); the spin-s
// maps a synthesis writes are complex.
Status spin_analysis(const Grid& grid, std::size_t B, std::size_t K, int s, const InParts& map,
                     const OutParts& coef, const Execution& exec);
Status spin_synthesis(const Grid& grid, std::size_t B, std::size_t K, int s, const InParts& coef,
                      const OutParts& map, const Execution& exec);

// The same on any rings (maps of nrings x nphi), for every s with |s| < B,
// s = 0 included (through the spin engine, not the spin-0 one).
Status spin_analysis(const SpinRings& rings, std::size_t B, std::size_t K, int s, const double* map_re,
                     const double* map_im, double* coef_re, double* coef_im, const Execution& exec);
Status spin_synthesis(const SpinRings& rings, std::size_t B, std::size_t K, int s, const double* coef_re,
                      const double* coef_im, double* map_re, double* map_im, const Execution& exec);
Status spin_analysis(const SpinRings& rings, std::size_t B, std::size_t K, int s, const InParts& map,
                     const OutParts& coef, const Execution& exec);
Status spin_synthesis(const SpinRings& rings, std::size_t B, std::size_t K, int s, const InParts& coef,
                      const OutParts& map, const Execution& exec);

}  // namespace sphaera::sht
