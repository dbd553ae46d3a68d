// The directional wavelet transform at one scale by spin-weighted
// syntheses: with the Wigner d of ylm_rotate,
//
//   W(theta, phi, gamma) = sum_(l,m,n) f_lm conj(psi_ln) e^(i m phi) d^l_{m,n}(theta) e^(i n gamma)
//                        = sum_n e^(i n gamma) S_n(theta, phi),
//   S_n = the spin -n synthesis of (-1)^n sqrt(4 pi / (2l+1)) f_lm conj(psi_ln),
//
// since d^l_{m,n}(theta) e^(i m phi) = (-1)^n sqrt(4 pi / (2l+1)) (-n)Y_lm.
// One spin synthesis per order |n| < band of the wavelet (half of them
// when map and wavelet are real, S_-n being conj(S_n) then), and a sum
// over n for each orientation gamma_g = 2 pi g / Ng.
#pragma once

#include <cstddef>

#include "sht/sht.h"

namespace sphaera::sht {

// The phases of orientation order n: c[g] + i s[g] = weight e^(i n gamma_g)
// for gamma_g = 2 pi g / Ng, g < Ng = `orientations`, the angle n g reduced
// modulo Ng first (in long double), as the transform below takes them.
void orientation_phases(long n, std::size_t orientations, double weight, double* c, double* s);

// f: the map's coefficients, psi: the north-pole wavelet's, B x B host
// matrices (f_im, psi_im may be null: real parts only); orders |n| < band
// of psi are used (band <= B).  Writes the Ng = `orientations` planes of
// 2B x 2B samples, one after the other, to out_re and out_im; out_im null
// asks for the real part only, which for a real map and a real wavelet
// (f and psi the coefficients of real functions) is W itself, at half the
// work.  Results never depend on the thread count.
Status spin_directional(std::size_t B, const double* f_re, const double* f_im, const double* psi_re,
                        const double* psi_im, std::size_t band, std::size_t orientations, double* out_re,
                        double* out_im, const Execution& exec);

// The same with W on a grid of the map's (geometry.h): the centres are its
// samples, the planes nlat x nlon.  An invalid grid is Status::invalid_size.
Status spin_directional(const Grid& grid, std::size_t B, const double* f_re, const double* f_im,
                        const double* psi_re, const double* psi_im, std::size_t band, std::size_t orientations,
                        double* out_re, double* out_im, const Execution& exec);

// The same with W in either layout (sht.h; a real `out`: the real part).
Status spin_directional(const Grid& grid, std::size_t B, const double* f_re, const double* f_im,
                        const double* psi_re, const double* psi_im, std::size_t band, std::size_t orientations,
                        const OutParts& out, const Execution& exec);

}  // namespace sphaera::sht
