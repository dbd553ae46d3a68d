// The body of apply_transposed (half_pi_apply.h); each half_pi_apply_*.cpp
// compiles it with its own instruction set.
#pragma once

#include <cstddef>

#include "wigner/half_pi.h"

namespace sphaera::wigner::detail {

// With T^s_n = a_n + s a_-n (T_0 = a_0) and s = (-1)^(l+k), the symmetries
// of half_pi.h give, for k >= 0,
//   b_k  = sum_(n >= 0) Delta_{n,k} T^s_n,
//   b_-k = (-1)^l sum_(n >= 0) (-1)^n Delta_{n,k} T^s_n,
// so the even and odd n are summed apart and combined at the end.  Results
// depend on the order of the sums only, which is fixed.
// Internal linkage: each including file keeps its own copy, built with
// its own instruction set (an inline function would be merged into one).
static inline void apply_transposed_body(std::size_t l, const double* a_re, const double* a_im,
                                         double* b_re, double* b_im, double* scratch) {
  const std::size_t side = l + 1;
  const std::size_t odd_start = l / 2 + 1;
  // Every array below is indexed by parity_position of its column.
  double* even_re = scratch;
  double* even_im = scratch + side;
  double* odd_re = scratch + 2 * side;
  double* odd_im = scratch + 3 * side;
  double* sum_re = scratch + 4 * side;  // a_n + a_-n
  double* sum_im = scratch + 5 * side;
  double* dif_re = scratch + 6 * side;  // a_n - a_-n
  double* dif_im = scratch + 7 * side;
  const double* pos_re = a_re + l;
  const double* pos_im = a_im + l;
  sum_re[0] = dif_re[0] = pos_re[0];
  sum_im[0] = dif_im[0] = pos_im[0];
  for (std::size_t n = 1; n <= l; ++n) {
    const std::size_t j = parity_position(l, n);
    const long minus = -static_cast<long>(n);
    sum_re[j] = pos_re[n] + pos_re[minus];
    sum_im[j] = pos_im[n] + pos_im[minus];
    dif_re[j] = pos_re[n] - pos_re[minus];
    dif_im[j] = pos_im[n] - pos_im[minus];
  }
  for (std::size_t j = 0; j < side; ++j) even_re[j] = even_im[j] = odd_re[j] = odd_im[j] = 0.0;

  // k of the parity of l takes the sums, the other parity the differences.
  // Row r of the eighth holds v = Delta_{r,c} for c <= r, which is also
  // Delta_{c,r} times (-1)^(r-c): as (n, k) = (r, c) it adds v T_r to the
  // sum of column c, as (n, k) = (c, r), c < r, it adds (-1)^(r-c) v T_c to
  // the sum of column r.  The columns of one parity share T_r's choice and
  // the sign, and lie together in the row.
  const std::size_t l_parity = l & 1;
  ParityRows rows(l, scratch + 8 * side);
  for (std::size_t r = l + 1; r-- > 0;) {
    const double* row = rows.next();
    const bool odd_r = (r & 1) != 0;
    double* acc_re = odd_r ? odd_re : even_re;  // the sums n = r goes to
    double* acc_im = odd_r ? odd_im : even_im;
    const bool r_sums = ((r & 1) == l_parity);
    const double* t_re = r_sums ? sum_re : dif_re;  // T^s_c, s by the parity of r
    const double* t_im = r_sums ? sum_im : dif_im;
    const std::size_t at_r = parity_position(l, r);
    for (std::size_t p = 0; p < 2 && p <= r; ++p) {
      const std::size_t first = p ? odd_start : 0;
      const std::size_t through = first + (r - p) / 2;  // the column r or r - 1
      // As (n, k) = (r, c), every c <= r of parity p.
      const bool sums = (p == l_parity);
      const double tr = sums ? sum_re[at_r] : dif_re[at_r];
      const double ti = sums ? sum_im[at_r] : dif_im[at_r];
      for (std::size_t j = first; j <= through; ++j) {
        acc_re[j] += row[j] * tr;
        acc_im[j] += row[j] * ti;
      }
      // As (n, k) = (c, r), every c < r of parity p.
      const std::size_t end = (p == (r & 1)) ? through : through + 1;  // excludes c = r
      // Four partial sums in a fixed order: independent chains the
      // instruction set can run side by side (the same for every thread).
      double pr[4] = {0.0, 0.0, 0.0, 0.0}, pi[4] = {0.0, 0.0, 0.0, 0.0};
      std::size_t j = first;
      for (; j + 4 <= end; j += 4)
        for (std::size_t u = 0; u < 4; ++u) {
          pr[u] += row[j + u] * t_re[j + u];
          pi[u] += row[j + u] * t_im[j + u];
        }
      double dr = (pr[0] + pr[1]) + (pr[2] + pr[3]), di = (pi[0] + pi[1]) + (pi[2] + pi[3]);
      for (; j < end; ++j) {
        dr += row[j] * t_re[j];
        di += row[j] * t_im[j];
      }
      const bool negate = ((r - p) & 1) != 0;  // (-1)^(r-c) for c of parity p
      double* to_re = p ? odd_re : even_re;
      double* to_im = p ? odd_im : even_im;
      to_re[at_r] += negate ? -dr : dr;
      to_im[at_r] += negate ? -di : di;
    }
  }

  double* out_re = b_re + l;
  double* out_im = b_im + l;
  const bool odd_l = (l & 1) != 0;
  out_re[0] = even_re[0] + odd_re[0];
  out_im[0] = even_im[0] + odd_im[0];
  for (std::size_t k = 1; k <= l; ++k) {
    const std::size_t j = parity_position(l, k);
    const long mk = -static_cast<long>(k);
    out_re[k] = even_re[j] + odd_re[j];
    out_im[k] = even_im[j] + odd_im[j];
    const double nr = even_re[j] - odd_re[j];
    const double ni = even_im[j] - odd_im[j];
    out_re[mk] = odd_l ? -nr : nr;
    out_im[mk] = odd_l ? -ni : ni;
  }
}


}  // namespace sphaera::wigner::detail
