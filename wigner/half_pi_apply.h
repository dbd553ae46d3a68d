// Products with the quarter-turn matrices of one degree.
#pragma once

#include <cstddef>

namespace sphaera::wigner {

// b_k = sum_n Delta^l_{n,k} a_n for k = -l .. l, with a and b in split
// complex storage indexed by n + l and k + l (2l + 1 entries each).  The
// rows of the eighth m >= n are made as they are used (ParityRows,
// half_pi.h), each entry once: the eight parts of the matrix share it
// through their symmetries.  `scratch` holds apply_scratch_doubles(l).
void apply_transposed(std::size_t l, const double* a_re, const double* a_im, double* b_re,
                      double* b_im, double* scratch);

inline std::size_t apply_scratch_doubles(std::size_t l) { return 14 * (l + 1); }

}  // namespace sphaera::wigner
