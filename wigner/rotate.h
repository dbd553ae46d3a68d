// Rotation of a function given by its spherical harmonic coefficients.
//
// For R = R_z(alpha) R_y(beta) R_z(gamma) (each a right-handed turn about a
// fixed axis), the rotated function is g(w) = f(R^-1 w); its coefficients
// are
//   g_lm = sum_n D^l_{m,n} f_ln,   D^l_{m,n} = e^(-i m alpha) d^l_{m,n}(beta) e^(-i n gamma).
// This is the rotation that carries a wavelet from the north pole to the
// centre of colatitude beta and longitude alpha, turned by gamma about it.
//
// Coefficients are B x B host matrices (coefficient_layout.h), complex in
// either of the host's layouts (parallel/complex_parts.h); the forms with
// pointers take split parts.  The input may be real (in_im null).  Out and
// in may not overlap.
#pragma once

#include <cstddef>

#include "parallel/complex_parts.h"
#include "wigner/execution.h"

namespace sphaera::wigner {

struct EulerAngles {
  double alpha = 0.0, beta = 0.0, gamma = 0.0;
};

using parallel::InParts;
using parallel::OutParts;

Status rotate(std::size_t B, const InParts& in, const OutParts& out, const EulerAngles& angles,
              const Execution& exec);
Status rotate(std::size_t B, const double* in_re, const double* in_im, double* out_re,
              double* out_im, const EulerAngles& angles, const Execution& exec);

// The rotation of a real function's coefficients, f_l,-m = (-1)^m conj(f_lm),
// at about half the work: only the orders m >= 0 are read (and at m = 0 the
// real parts alone), and the result keeps the symmetry, its negative orders
// written from it and its imaginary parts at m = 0 zero.
Status rotate_real(std::size_t B, const InParts& in, const OutParts& out, const EulerAngles& angles,
                   const Execution& exec);
Status rotate_real(std::size_t B, const double* in_re, const double* in_im, double* out_re,
                   double* out_im, const EulerAngles& angles, const Execution& exec);

}  // namespace sphaera::wigner
