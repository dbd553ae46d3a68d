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
// `scratch` holds 2 (l + 1) doubles.
void quarter(std::size_t l, double* q, double* scratch);

// The same table over the eighth m >= n >= 0 alone (the entries above the
// diagonal are left as they were).
void eighth(std::size_t l, double* q, double* scratch);

// The eighth again, each row with its even columns first and its odd ones
// after (row m, column n at q[m (l + 1) + parity_position(l, n)]), so that
// apply_transposed (half_pi_apply.h) runs over contiguous entries.
// `scratch` holds 3 (l + 1) doubles.
inline std::size_t parity_position(std::size_t l, std::size_t n) {
  return (n & 1) ? (l / 2 + 1) + n / 2 : n / 2;
}
void eighth_by_parity(std::size_t l, double* q, double* scratch);

}  // namespace sphaera::wigner
