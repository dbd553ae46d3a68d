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

// Calls visit(l, m, offset) for every coefficient, in the order of the
// packed sequence (no division per coefficient).
template <class Visit>
void for_each_coefficient(std::size_t B, Visit&& visit) {
  std::size_t row = 0, column = 0;
  auto run = [&](std::size_t u, long m) {
    for (std::size_t l = u; l < B; ++l) {
      visit(l, m, row + B * column);
      if (++column == B) {
        column = 0;
        ++row;
      }
    }
  };
  for (std::size_t u = 0; u < B; ++u) run(u, static_cast<long>(u));
  for (std::size_t u = B; u-- > 1;) run(u, -static_cast<long>(u));
}

}  // namespace sphaera::wigner
