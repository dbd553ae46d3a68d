// The continuous wavelet transform of a sampled map:
//
//   W(t, j, g, s) = integral of F(w) conj(psi_s(w; centre (t, j), angle gamma_g)) dw,
//
// for every sample (t, j) of the 2B x 2B grid, orientation gamma_g = 2 pi g / Ng
// and scale a_s, where psi_s at a centre and angle is exactly what the
// wavelet's module computes there: its north-pole wavelet rotated by
// R(phi_j, theta_t, gamma_g) (wigner/rotate.h).  Exact to rounding for maps
// of bandwidth B, up to the part of the wavelet at degrees B and above.
//
// Two stages, so that a gateway learns the size of the result before it
// allocates it: prepare() computes each scale's wavelet coefficients,
// transform() the result.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "cwt/wavelet_coefficients.h"
#include "parallel/complex_parts.h"
#include "sht/geometry.h"
#include "wigner/execution.h"

namespace sphaera::cwt {

using wigner::Execution;

// The largest bandwidth the transform and its inverse take.  They rotate
// nothing through the d(pi/2) tables (whose limit, wigner::max_bandwidth,
// holds ylm_rotate and wav_frame): their spin-weighted transforms keep
// single harmonics within 3e-13 of a long-double reference to B = 4096,
// the largest B measured (bench/spin_transforms harmonic).
inline constexpr std::size_t max_bandwidth = 4096;

struct PreparedScale {
  double scale = 1.0;
  std::vector<double> re, im;  // B x B host matrix of the north-pole wavelet
  double lost = 0.0;           // spectrum.lost, 1 when not finite
  Spectrum spectrum;           // see north_pole_coefficients
  std::size_t azimuthal_band = 1;  // N: orders |n| < N carry the wavelet
};

struct Prepared {
  std::size_t B = 0;
  WaveletChoice choice;
  std::vector<PreparedScale> scales;
  // The smallest odd orientation count resolving every scale's azimuthal
  // band, 2 N - 1 for the largest N (1 for the axisymmetric wavelets).
  std::size_t default_orientations = 1;
};

// Orders n whose coefficients all stay below this fraction of the wavelet's
// largest coefficient are taken as absent (they are at rounding level).
inline constexpr double azimuthal_tolerance = 1e-14;

// `exec` runs the coefficients' quadratures (threads, interrupt poll);
// `memory_limit` bounds each one's working memory (0: no limit).  A scale
// whose wavelet is not finite, or whose norm underflows, is not an error
// here: its spectrum says so, and the caller refuses it.
Status prepare(std::size_t B, const WaveletChoice& choice, const double* scales,
               std::size_t scale_count, Prepared* out, const Execution& exec = {},
               std::size_t memory_limit = 0);

// Whether the scale's wavelet is finite and has a norm above zero.
bool representable(const PreparedScale& s);

// N: the orders |n| < N at which some coefficient of the B x B host matrix
// reaches azimuthal_tolerance of its largest one.
std::size_t azimuthal_band(std::size_t B, const double* re, const double* im);

// The largest orientation count a call may take by default; beyond it the
// caller names the count it wants.
inline constexpr std::size_t orientation_budget = 63;

// Which extra parameter makes the wavelet's values not finite whatever the
// scale: its index (0 or 1), 2 for both together, -1 for none (the scale is
// then at fault).  Judged from the module's values at scale 1 on a few
// rings, each parameter in turn put back to its default.
int non_finite_parameter(const WaveletChoice& choice);

// Why the wavelet of `scale` cannot be had from its values, as a message
// for the user; empty when it can.  *parameter_at_fault tells whether an
// extra parameter (named in the message) or the scale is to blame.
std::string unrepresentable(const WaveletChoice& choice, double scale, const Spectrum& spectrum,
                            bool* parameter_at_fault);

// The memory this process can still have, in bytes: the smaller of the
// physical memory available and what its address-space limit leaves once
// `threads` workers have their stacks and allocation arenas (about 72 MB
// of address space each).
std::size_t available_memory(unsigned threads = 1);

// Whether W is real: a real map and a real wavelet.
inline bool real_result(const Prepared& p, bool real_map) {
  return real_map && !p.choice.wavelet->info->complex_output;
}

// Writes W into out_re (and out_im, null when real_result), 2B x 2B x Ng x K
// doubles in column-major order.  map_im null is a real map.  With
// `directional_path` the axisymmetric wavelets too take the general route
// (for tests).
Status transform(const Prepared& p, const double* map_re, const double* map_im,
                 std::size_t orientations, double* out_re, double* out_im, const Execution& exec,
                 bool directional_path = false);

// The same for a map on a grid of any rule and size (sht/geometry.h): its
// coefficients of degree < p.B by the grid's quadrature, W at the grid's own
// samples, nlat x nlon x Ng x K.  transform above is this on
// sht::square_grid(p.B).
Status transform(const Prepared& p, const sht::Grid& grid, const double* map_re, const double* map_im,
                 std::size_t orientations, double* out_re, double* out_im, const Execution& exec,
                 bool directional_path = false);

// The same with the map and W in either of the host's layouts
// (parallel/complex_parts.h; a real `out`: the real part).
Status transform(const Prepared& p, const sht::Grid& grid, const parallel::InParts& map, std::size_t orientations,
                 const parallel::OutParts& out, const Execution& exec, bool directional_path = false);

}  // namespace sphaera::cwt
