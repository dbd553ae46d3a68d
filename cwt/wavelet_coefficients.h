// The spherical harmonic coefficients of a wavelet centred at the north pole
// with angle 0, as its module evaluates it, by a quadrature that resolves the
// wavelet at every scale.
#pragma once

#include <cstddef>

#include "cwt/harmonic_transforms.h"
#include "cwt/wavelet_names.h"

namespace sphaera::cwt {

struct WaveletChoice {
  const NamedWavelet* wavelet = nullptr;
  double scale = 1.0;
  double extra[2] = {0.0, 0.0};  // the module's extra parameters, in its order
};

// A bandwidth B' "holds" the wavelet when at most this fraction of its L2
// norm lies at degrees B' and above.
inline constexpr double held_fraction = 1e-10;

// The degrees looked at to find the bandwidth that holds a wavelet go up to
// the larger of this and 2B.
inline constexpr std::size_t search_limit = 16384;

// What the quadrature learns about the wavelet besides its coefficients.
struct Spectrum {
  // False when the module gave a value that is not finite (NaN or Inf) at
  // some quadrature node; nothing else below is then set.
  bool finite = true;
  double norm = 0.0;  // the L2 norm over the sphere
  // sqrt(power at degrees >= B / norm^2): the part of the norm the
  // coefficients below B leave out.
  double lost = 0.0;
  // The smallest bandwidth B' holding the wavelet (held_fraction); 0 when it
  // lies beyond `searched`, the last degree + 1 whose power was summed.
  std::size_t enough = 0;
  std::size_t searched = 0;
  // The largest |psi_lm| below B, and the uncertainty of every coefficient
  // from the rounding of the module's values: 4 eps sqrt((2B-1)/(4 pi))
  // times the integral of |psi|.
  double largest = 0.0;
  double uncertainty = 0.0;
};

// The wavelet's coefficients psi_lm = integral of psi conj(Y_lm) over the
// sphere for l < B, as a B x B host matrix (coef_re, coef_im; zero for
// |m| > l), and *spectrum.
//
// The quadrature: the colatitudes [0, pi] are cut into panels of 32
// Gauss-Legendre nodes, each at most 24/L wide (L the largest degree
// wanted, at least 2B) so that every Y_lm below L is integrated exactly to
// rounding, and halved until the wavelet on each is resolved: its Legendre
// coefficients of degree 16 and above on the panel fall below 1e-16 of the
// integral of |psi| or to the rounding of its values.  On each node ring
// the wavelet is sampled at M longitudes (1 for the axisymmetric
// wavelets), M doubled until the ring's Fourier coefficients near M/2 are
// at the rounding level; the orders then come from the ring's FFT and the
// degrees from the Legendre sums of the transforms' kernels on these rings
// (sht/ring_sums.h).  L starts at the smaller of 2B and 128 and is doubled
// (up to max(search_limit, 2B)) while the top octave of degrees holds more
// power than the search can resolve: short of B, more than 1e-30 of it
// (the degrees from L to B then being zero to that level); from B on, more
// than 1e-22 of it (what lies beyond changes `lost` by at most about
// 1e-11) unless the octave is the floor that the quadrature's rounding
// leaves (at most 1e-20 of the power, and no less in its upper half than
// in its lower: a power that decays puts more in the lower half).  So
// `lost` and `enough` come from the power at the degrees themselves.  The
// panels of one L are kept for the next, those too wide for it halved.
//
// Memory: `memory_limit` bytes (0: no limit) bounds the working memory; a
// call needing more returns out_of_memory before it allocates the bulk of
// it: the rings' orders, at most about 70 L (2N - 1) bytes, the sums of the
// ring parts, 1024 L, and the recurrences, about 500 L bytes per thread.
Status north_pole_coefficients(const WaveletChoice& choice, std::size_t B, double* coef_re,
                               double* coef_im, Spectrum* spectrum, const wigner::Execution& exec = {},
                               std::size_t memory_limit = 0);

}  // namespace sphaera::cwt
