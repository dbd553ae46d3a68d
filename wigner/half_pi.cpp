#include "wigner/half_pi.h"

#include <cmath>

namespace sphaera::wigner {

// The table is filled over the eighth m >= n >= 0 and completed by the
// symmetry Delta_{n,m} = (-1)^(m-n) Delta_{m,n}.
//
// First row: Delta_{l,n} = (-1)^(l-n) 2^-l sqrt(binomial(2l, l+n)), built
// from n = 0 downwards in magnitude; its own start, Delta_{l,0}, is the
// product of the factors -sqrt((2k - 1) / (2k)), k = 1 .. l.
//
// Then, at each fixed n, the three-term recurrence in the first index,
// from m = l down to m = n:
//   Delta_{m,n} = (2n Delta_{m+1,n} - sqrt((l-m-1)(l+m+2)) Delta_{m+2,n})
//                 / sqrt((l-m)(l+m+1)).
// Within the eighth the recurrence runs from small values towards the region
// m^2 + n^2 < l^2 where the functions oscillate, the direction in which it is
// stable; the quadrant m < n, where it would run the other way, is never
// computed.
ParityRows::ParityRows(std::size_t l, double* scratch)
    : l_(l), side_(l + 1), odd_start_(l / 2 + 1), inverse_root_(scratch), root_(scratch + (l + 1)),
      column_(scratch + 2 * (l + 1)), rows_(scratch + 3 * (l + 1)) {
  const double L = static_cast<double>(l);
  for (std::size_t m = 0; m < l; ++m) {
    const double dm = static_cast<double>(m);
    inverse_root_[m] = 1.0 / std::sqrt((L - dm) * (L + dm + 1.0));
    root_[m] = std::sqrt((L - dm - 1.0) * (L + dm + 2.0));
  }
  for (std::size_t n = 0; n <= l; ++n) column_[parity_position(l, n)] = static_cast<double>(n);
}

const double* ParityRows::next() {
  double* row = rows_ + (made_ % 3) * side_;
  if (made_ == 0) {
    // The first row, as quarter() makes it.
    const double L = static_cast<double>(l_);
    double value = 1.0;
    for (std::size_t k = 1; k <= l_; ++k) {
      const double dk = static_cast<double>(k);
      value = -value * std::sqrt((2.0 * dk - 1.0) / (2.0 * dk));
    }
    row[0] = value;
    for (std::size_t n = 1; n <= l_; ++n) {
      const double dn = static_cast<double>(n);
      value = -value * std::sqrt((L - dn + 1.0) / (L + dn));
      row[parity_position(l_, n)] = value;
    }
  } else {
    // Row m from rows m + 1 and m + 2 (zero for m + 1 = l), over the columns
    // n <= m: the evens at positions 0 .. m/2, the odds at odd_start ..
    // odd_start + (m-1)/2.
    const std::size_t m = l_ - made_;
    const double* above = rows_ + ((made_ + 2) % 3) * side_;
    const double c = 2.0 * inverse_root_[m];
    const double b = made_ == 1 ? 0.0 : root_[m] * inverse_root_[m];
    const double* above2 = made_ == 1 ? above : rows_ + ((made_ + 1) % 3) * side_;  // b = 0 then
    const std::size_t segments[2][2] = {{0, m / 2 + 1}, {odd_start_, odd_start_ + (m + 1) / 2}};
    for (const auto& segment : segments)
      for (std::size_t j = segment[0]; j < segment[1]; ++j)
        row[j] = (c * column_[j]) * above[j] - b * above2[j];
  }
  ++made_;
  return row;
}

void quarter(std::size_t l, double* q, double* scratch) {
  const std::size_t side = l + 1;
  ParityRows rows(l, scratch);
  for (std::size_t m = side; m-- > 0;) {
    const double* row = rows.next();
    for (std::size_t n = 0; n <= m; ++n) q[m * side + n] = row[parity_position(l, n)];
  }
  // Upper half by symmetry.
  for (std::size_t m = 0; m <= l; ++m)
    for (std::size_t n = m + 1; n <= l; ++n) {
      const double v = q[n * side + m];
      q[m * side + n] = ((n - m) & 1) ? -v : v;
    }
}

}  // namespace sphaera::wigner
