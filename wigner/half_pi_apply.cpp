#include "wigner/half_pi_apply.h"

namespace sphaera::wigner {

// With T^s_n = a_n + s a_-n (T_0 = a_0) and s = (-1)^(l+k), the symmetries
// of half_pi.h give, for k >= 0,
//   b_k  = sum_(n >= 0) Delta_{n,k} T^s_n,
//   b_-k = (-1)^l sum_(n >= 0) (-1)^n Delta_{n,k} T^s_n,
// so the even and odd n are summed apart and combined at the end.
void apply_transposed(std::size_t l, const double* q, const double* a_re, const double* a_im,
                      double* b_re, double* b_im, double* scratch) {
  const std::size_t side = l + 1;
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
    sum_re[n] = pos_re[n] + pos_re[-static_cast<long>(n)];
    sum_im[n] = pos_im[n] + pos_im[-static_cast<long>(n)];
    dif_re[n] = pos_re[n] - pos_re[-static_cast<long>(n)];
    dif_im[n] = pos_im[n] - pos_im[-static_cast<long>(n)];
  }
  for (std::size_t k = 0; k <= l; ++k) even_re[k] = even_im[k] = odd_re[k] = odd_im[k] = 0.0;

  // k of the parity of l takes the sums, the other parity the differences.
  const std::size_t first_sum = l & 1;
  const std::size_t first_dif = first_sum ^ 1;
  for (std::size_t n = 0; n <= l; ++n) {
    const double* row = q + n * side;
    double* acc_re = (n & 1) ? odd_re : even_re;
    double* acc_im = (n & 1) ? odd_im : even_im;
    const double sr = sum_re[n], si = sum_im[n], dr = dif_re[n], di = dif_im[n];
    for (std::size_t k = first_sum; k <= l; k += 2) {
      acc_re[k] += row[k] * sr;
      acc_im[k] += row[k] * si;
    }
    for (std::size_t k = first_dif; k <= l; k += 2) {
      acc_re[k] += row[k] * dr;
      acc_im[k] += row[k] * di;
    }
  }

  double* out_re = b_re + l;
  double* out_im = b_im + l;
  const bool odd_l = (l & 1) != 0;
  out_re[0] = even_re[0] + odd_re[0];
  out_im[0] = even_im[0] + odd_im[0];
  for (std::size_t k = 1; k <= l; ++k) {
    const long mk = -static_cast<long>(k);
    out_re[k] = even_re[k] + odd_re[k];
    out_im[k] = even_im[k] + odd_im[k];
    const double nr = even_re[k] - odd_re[k];
    const double ni = even_im[k] - odd_im[k];
    out_re[mk] = odd_l ? -nr : nr;
    out_im[mk] = odd_l ? -ni : ni;
  }
}

}  // namespace sphaera::wigner
