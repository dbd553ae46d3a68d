// Products with the quarter-turn matrices of one degree.
#pragma once

#include <cstddef>

namespace sphaera::wigner {

// b_k = sum_n Delta^l_{n,k} a_n for k = -l .. l, with a and b in split
// complex storage indexed by n + l and k + l (2l + 1 entries each), from the
// table `q` of eighth_by_parity() (half_pi.h).  `scratch` holds 8 (l + 1)
// doubles.  Reads each entry of the eighth once: the eight parts of the
// matrix share it through their symmetries.
void apply_transposed(std::size_t l, const double* q, const double* a_re, const double* a_im,
                      double* b_re, double* b_im, double* scratch);

}  // namespace sphaera::wigner
