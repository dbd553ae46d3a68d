// One order of the inverse transform: the function of colatitude that the
// order's coefficients describe, at the 2B sample colatitudes.
#pragma once

#include <fftw3.h>

namespace sphaera {

// result[j] = sum over l = m .. B-1 of run[l - m] * Pn_l^m(cos theta_j), with
// theta_j = (2j + 1) pi / (4B), j < 2B, for 0 <= m < B.  The order's cosine
// series is summed with the transposed table of order m (Size(m, B) doubles)
// and evaluated at all colatitudes with one cosine transform: `cosine_plan`
// is a REDFT01 of length 2B executed from `scratch` (2B doubles) into
// `result` (2B doubles).  `sines` holds sin theta_j.
void synthesize_order_cosine(const double* run, int B, int m, double* result,
                             const double* transposed, const double* sines, double* scratch,
                             fftw_plan cosine_plan);

}  // namespace sphaera
