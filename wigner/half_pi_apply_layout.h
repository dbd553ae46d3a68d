// Where the constants and work arrays of one degree's products lie in its
// scratch (half_pi_apply.h), for every instruction set alike.
#pragma once

#include <cstddef>

namespace sphaera::wigner::detail {

// Columns of one parity are kept as lanes: lane j of parity p is column
// 2j + p, padded with zero columns to a whole number of register blocks of
// any instruction set.
inline constexpr std::size_t lane_block = 32;
// The widest vector, in doubles: a row's partial dot products are kept as
// one such vector per row.
inline constexpr std::size_t widest = 8;

struct Layout {
  std::size_t side;   // l + 1
  std::size_t lanes;  // lanes per parity, padded
  // The recurrence u_m = gamma_m n u_{m+1} - u_{m+2} of half_pi.cpp with its
  // second coefficient scaled away: Delta_{m,n} = rho_m u_{m,n}.
  std::size_t gamma, rho;          // side each
  std::size_t first, column;       // 2 lanes each: -u_{l,n} and n, by parity
  std::size_t in;                  // 8 lanes: the product's inputs by parity
  std::size_t scaled;              // 4 side: the inputs times rho, by row
  std::size_t dots;                // 4 side widest: the rows' partial dots
  std::size_t acc;                 // 8 lanes: the columns' sums
  std::size_t total;

  explicit Layout(std::size_t l) : side(l + 1) {
    const std::size_t even_columns = l / 2 + 1;
    lanes = (even_columns + lane_block - 1) / lane_block * lane_block;
    gamma = 0;
    rho = gamma + side;
    first = rho + side;
    column = first + 2 * lanes;
    in = column + 2 * lanes;
    scaled = in + 8 * lanes;
    dots = scaled + 4 * side;
    acc = dots + 4 * side * widest;
    total = acc + 8 * lanes;
  }
};

}  // namespace sphaera::wigner::detail
