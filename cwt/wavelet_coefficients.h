// The spherical harmonic coefficients of a wavelet centred at the north pole
// with angle 0, as its module evaluates it.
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

// The bandwidth of the finer grid the coefficients of bandwidth B are cut from.
std::size_t fine_bandwidth(std::size_t B);

// The wavelet sampled on the grid of fine_bandwidth(B), analysed there and
// cut to the degrees below B: coef_re and coef_im receive a B x B host
// matrix.  *lost receives the fraction of the wavelet's L2 norm at degrees B
// and above, as measured on the finer grid: the square root of the cut
// power over the power of every degree the finer grid holds.  An
// axisymmetric wavelet's coefficients of order 0 come from its values on the
// finer grid's colatitudes alone; the other orders are zero.
Status north_pole_coefficients(const WaveletChoice& choice, std::size_t B, double* coef_re,
                               double* coef_im, double* lost, const wigner::Execution& exec = {});

// The bandwidth of the one analysis sufficient_bandwidth makes:
// 8B within 64 .. 1024.
std::size_t search_bandwidth(std::size_t B);

// The smallest of 2B, 4B, ... up to half of search_bandwidth(B) whose lost
// fraction, read from one analysis at search_bandwidth(B), is at most
// `tolerance`; 0 when none is.
std::size_t sufficient_bandwidth(const WaveletChoice& choice, std::size_t B, double tolerance);

}  // namespace sphaera::cwt
