// The Wigner functions at a quarter turn, Delta^l_{m,n} = d^l_{m,n}(pi/2),
// with d^l_{m,n}(beta) = <l m| exp(-i beta J_y) |l n> (so that
// d^1_{1,0}(beta) = -sin(beta) / sqrt(2)).
//
// Every rotation of the harmonics factors through them:
//   d^l_{m,n}(beta) = i^(n-m) sum_k Delta^l_{m,k} Delta^l_{n,k} e^(-i k beta),
// which is what makes a rotation cost O(B^3) with O(B^2) memory.
//
// One degree is computed at a time, from its own first row alone, so degrees
// are independent of each other (and of the thread that computes them).
#pragma once

#include <cstddef>

namespace sphaera::wigner {

// The largest bandwidth whose tables stay accurate: beyond it the first rows,
// which fall like 2^-l, leave the range of doubles where the values they seed
// are still of consequence, and the tables lose their orthogonality (the
// figures are in the benchmark of the rotations).
inline constexpr std::size_t max_bandwidth = 2048;

// The doubles of the table of degree l: (l + 1)^2.
inline std::size_t quarter_doubles(std::size_t l) { return (l + 1) * (l + 1); }

// Writes Delta^l_{m,n} for 0 <= m, n <= l at q[m (l + 1) + n].  The other
// three quadrants follow from
//   Delta^l_{-m,n} = (-1)^(l+n) Delta^l_{m,n},
//   Delta^l_{m,-n} = (-1)^(l+m) Delta^l_{m,n},
//   Delta^l_{n,m}  = (-1)^(m-n) Delta^l_{m,n}.
// `scratch` holds ParityRows::scratch_doubles(l) = 6 (l + 1) doubles.
void quarter(std::size_t l, double* q, double* scratch);

// Where column n of a row stands when the row keeps its even columns first
// and its odd ones after, as ParityRows gives them.
inline std::size_t parity_position(std::size_t l, std::size_t n) {
  return (n & 1) ? (l / 2 + 1) + n / 2 : n / 2;
}

// The rows of the eighth m >= n >= 0 of degree l, from row l down to row 0,
// each by column parity (column n at parity_position(l, n)); row m holds the
// columns n <= m.  Each row is made from the two before it (the recurrence
// in half_pi.cpp), so a product can take the rows as they come, within
// O(l) memory and cache; quarter() is made from them too.
class ParityRows {
 public:
  static std::size_t scratch_doubles(std::size_t l) { return 6 * (l + 1); }
  ParityRows(std::size_t l, double* scratch);
  // Row l on the first call, then l - 1, ... 0; each stays valid until two
  // more rows have been made.
  const double* next();

 private:
  std::size_t l_, side_, odd_start_, made_ = 0;
  double* inverse_root_;  // 1 / sqrt((l-m)(l+m+1)) for m < l
  double* root_;          // sqrt((l-m-1)(l+m+2)) for m + 1 < l
  double* column_;        // the column n of each position
  double* rows_;          // three rows, used in turn
};

}  // namespace sphaera::wigner
