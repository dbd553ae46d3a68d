// Where coefficient (l, m) of bandwidth B sits in a host matrix: the packed
// sequence (orders 0 .. B-1, then -(B-1) .. -1, each by increasing degree)
// read row by row from a column-major B x B matrix.
#pragma once

#include <cstddef>

namespace sphaera::wigner {

inline std::size_t packed_position(std::size_t l, long m, std::size_t B) {
  if (m >= 0) {
    const std::size_t u = static_cast<std::size_t>(m);
    return u * B - u * (u - (u > 0 ? 1 : 0)) / 2 + (l - u);
  }
  const std::size_t u = static_cast<std::size_t>(-m);
  return B * (B + 1) / 2 + (B - 1 - u) * (B - u) / 2 + (l - u);
}

inline std::size_t host_offset(std::size_t l, long m, std::size_t B) {
  const std::size_t p = packed_position(l, m, B);
  return p / B + B * (p % B);
}

}  // namespace sphaera::wigner
