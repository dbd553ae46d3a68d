// The wavelet transform at one scale for any wavelet, through the
// factorisation of the Wigner functions at a quarter turn:
//
//   W(theta, phi, gamma) = sum_(m,k,n) e^(i m phi) e^(-i k theta) e^(i n gamma) T_mkn,
//   T_mkn = sum_l i^(n-m) Delta^l_{m,k} Delta^l_{n,k} f_lm conj(psi_ln),
//
// one accumulation of about (4/3) B^3 (2N - 1) terms and one 3-D FFT.
#pragma once

#include <cstddef>

#include "wigner/execution.h"

namespace sphaera::cwt {

// f: the map's coefficients; psi: the north-pole wavelet's, both B x B host
// matrices; the wavelet's orders |n| < band are used.  Writes the
// orientations' 2B x 2B planes, one after the other, to out_re and out_im
// (null: the real part only, and then both the map and the wavelet must be
// real: T_{-m,-k,-n} = conj(T_mkn) halves the accumulation).
wigner::Status directional(std::size_t B, const double* f_re, const double* f_im,
                           const double* psi_re, const double* psi_im, std::size_t band,
                           std::size_t orientations, double* out_re, double* out_im,
                           const wigner::Execution& exec);

}  // namespace sphaera::cwt
