// Where coefficient (l, m) of bandwidth B sits in a host matrix: the packed
// sequence (orders 0 .. B-1, then -(B-1) .. -1, each by increasing degree)
// read row by row from a column-major B x B matrix.
#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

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

// The same coefficients in the order of memory, a band of 8 rows (one cache
// line of each column) at a time: for elementwise work on whole matrices,
// which the packed order would walk a column stride apart.  Each row keeps
// a cursor (degree, order) that the columns advance along the packed
// sequence.  Allocates B cursors (may throw std::bad_alloc).
template <class Visit>
void for_each_coefficient_by_memory(std::size_t B, Visit&& visit) {
  struct Cursor {
    std::size_t l;
    long m;
  };
  // Each row's first coefficient: packed position r B.
  std::vector<Cursor> first(B);
  std::size_t row = 0, at = 0;  // the packed position of the run's first coefficient
  auto run = [&](std::size_t u, long m) {
    const std::size_t end = at + (B - u);
    for (; row < B && row * B < end; ++row) first[row] = Cursor{u + (row * B - at), m};
    at = end;
  };
  for (std::size_t u = 0; u < B; ++u) run(u, static_cast<long>(u));
  for (std::size_t u = B; u-- > 1;) run(u, -static_cast<long>(u));
  constexpr std::size_t band = 8;
  for (std::size_t r0 = 0; r0 < B; r0 += band) {
    const std::size_t rows = std::min(band, B - r0);
    Cursor cursor[band];
    std::copy(first.begin() + static_cast<std::ptrdiff_t>(r0),
              first.begin() + static_cast<std::ptrdiff_t>(r0 + rows), cursor);
    for (std::size_t c = 0; c < B; ++c)
      for (std::size_t i = 0; i < rows; ++i) {
        Cursor& k = cursor[i];
        visit(k.l, k.m, r0 + i + B * c);
        if (++k.l < B) continue;
        // The next run: orders 0 .. B-1, then -(B-1) .. -1.
        if (k.m >= 0)
          k.m = k.m + 1 < static_cast<long>(B) ? k.m + 1 : -static_cast<long>(B - 1);
        else
          k.m = k.m + 1;
        k.l = static_cast<std::size_t>(k.m < 0 ? -k.m : k.m);
      }
  }
}

}  // namespace sphaera::wigner
