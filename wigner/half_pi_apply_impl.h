// The bodies of the products of half_pi_apply.h; each half_pi_apply_*.cpp
// defines `Simd` (its vector type, width and operations) and a block count
// kBlocks, then includes this file, which gives it its own copy (internal
// linkage) built with its own instruction set.
//
// With T^s_n = a_n + s a_-n (T_0 = a_0) and s = (-1)^(l+k), the symmetries
// of half_pi.h give, for k >= 0,
//   b_k  = E_k + O_k,   b_-k = (-1)^l (E_k - O_k),
//   E_k  = sum over even n >= 0 of Delta_{n,k} T^s_n,  O_k over odd n.
// Row r of the eighth holds Delta_{r,c} for c <= r.  Taken as (n, k) = (r, c)
// it adds Delta_{r,c} T_r to column c's sum: a product with one broadcast
// value, accumulated in the registers of c's lane.  Taken as (n, k) = (c, r),
// c < r, it adds (-1)^(r-c) Delta_{r,c} T_c to row r's sum: a dot product
// over the block's lanes, kept as a vector per row and reduced at the end.
// A block holds the lanes of one parity, so each of these choices is the
// same for all its lanes.  The order of every sum is fixed by the degree.
#pragma once

#include <algorithm>
#include <cstddef>
#include <type_traits>

#include "wigner/half_pi_apply_layout.h"

namespace sphaera::wigner::detail {
namespace {

using V = Simd::V;
constexpr std::size_t W = Simd::width;
constexpr std::size_t N = kBlocks;  // vectors per block
static_assert(N * W <= lane_block && lane_block % (N * W) == 0, "blocks tile the lanes");
static_assert(W <= widest, "a row's dots fit their vector");

inline double lane_sum(V v) {
  double t[W];
  Simd::store(t, v);
  for (std::size_t h = W / 2; h > 0; h /= 2)
    for (std::size_t i = 0; i < h; ++i) t[i] += t[i + h];
  return t[0];
}

// The largest column of parity p, at most l.
inline std::size_t last_column(std::size_t l, std::size_t p) { return ((l - p) & 1) ? l - 1 : l; }

template <bool B>
using Flag = std::integral_constant<bool, B>;

// A block's recurrence state: u1 = u_{r+1}, u2 = u_{r+2} over its lanes,
// which step() moves on to row r.  In rows below the block's last column,
// lanes whose column exceeds r are held at zero (`masked`).
struct Recurrence {
  V u1[N], u2[N], n[N];
  Recurrence(const double* first, const double* column) {
    for (std::size_t i = 0; i < N; ++i) {
      u1[i] = Simd::splat(0.0);
      u2[i] = Simd::load(first + i * W);  // u_l = 0 * u_{l+1} - (-u_l)
      n[i] = Simd::load(column + i * W);
    }
  }
  template <bool masked>
  void step(double gamma, V r) {
    const V g = Simd::splat(gamma);
    for (std::size_t i = 0; i < N; ++i) {
      V u = Simd::fms(g * n[i], u1[i], u2[i]);
      if (masked) u = u * Simd::at_most(n[i], r);
      u2[i] = u1[i];
      u1[i] = u;
    }
  }
};

// Block of lanes j0 .. j0 + N W - 1 of parity p, for apply_transposed_real:
// x at lanes where l + k + n is even feeds Re b, y where it is odd feeds Im b.
inline void real_block(std::size_t l, std::size_t p, std::size_t j0, double* s, const Layout& d) {
  const double* gamma = s + d.gamma;
  const double* xl = s + d.in + p * d.lanes + j0;
  const double* yl = s + d.in + (2 + p) * d.lanes + j0;
  const double* xs = s + d.scaled;
  const double* ys = s + d.scaled + d.side;
  double* dots = s + d.dots + p * d.side * widest;
  Recurrence rec(s + d.first + p * d.lanes + j0, s + d.column + p * d.lanes + j0);
  V ar[N], ai[N];
  for (std::size_t i = 0; i < N; ++i) ar[i] = ai[i] = Simd::splat(0.0);

  auto step = [&](std::size_t r, auto real_part, auto masked) {
    constexpr bool re = decltype(real_part)::value, mk = decltype(masked)::value;
    const V rv = Simd::splat(static_cast<double>(r));
    rec.step<mk>(gamma[r], rv);
    const V sc = Simd::splat(re ? xs[r] : ys[r]);
    const double* in = re ? xl : yl;
    V dot = Simd::splat(0.0);
    for (std::size_t i = 0; i < N; ++i) {
      const V u = rec.u1[i];
      if (re)
        ar[i] = Simd::fma(u, sc, ar[i]);
      else
        ai[i] = Simd::fma(u, sc, ai[i]);
      V t = Simd::load(in + i * W);
      if (mk) t = t * Simd::below(rec.n[i], rv);
      dot = Simd::fma(u, t, dot);
    }
    double* to = dots + r * widest;
    Simd::store(to, Simd::load(to) + dot);
  };

  const std::size_t c_lo = 2 * j0 + p;
  const std::size_t c_hi = std::min(c_lo + 2 * (N * W - 1), last_column(l, p));
  // Rows above the block's last column, two at a time: Re b first where
  // l + p + r is even.
  std::size_t r = l;
  if (r > c_hi && ((l + p + r) & 1)) step(r--, Flag<false>{}, Flag<false>{});
  for (; r > c_hi + 1; r -= 2) {
    step(r, Flag<true>{}, Flag<false>{});
    step(r - 1, Flag<false>{}, Flag<false>{});
  }
  if (r > c_hi) step(r--, Flag<true>{}, Flag<false>{});
  for (++r; r-- > c_lo;) {
    if ((l + p + r) & 1)
      step(r, Flag<false>{}, Flag<true>{});
    else
      step(r, Flag<true>{}, Flag<true>{});
  }
  for (std::size_t i = 0; i < N; ++i) {
    Simd::store(s + d.acc + p * d.lanes + j0 + i * W, ar[i]);
    Simd::store(s + d.acc + (2 + p) * d.lanes + j0 + i * W, ai[i]);
  }
}

// Block of lanes j0 .. of parity p, for apply_transposed: T^s_r with the
// lanes' s into E (r even) or O (r odd) of the lanes; T^s_c with row r's s
// into the row's E (p even) or O (p odd).
inline void complex_block(std::size_t l, std::size_t p, std::size_t j0, double* s, const Layout& d) {
  const double* gamma = s + d.gamma;
  // in: sums re, im, differences re, im, two parities each.
  const double* sum_re = s + d.in + p * d.lanes + j0;
  const double* sum_im = s + d.in + (2 + p) * d.lanes + j0;
  const double* dif_re = s + d.in + (4 + p) * d.lanes + j0;
  const double* dif_im = s + d.in + (6 + p) * d.lanes + j0;
  const bool lanes_take_sums = ((l + p) & 1) == 0;
  const double* t_re = s + d.scaled + (lanes_take_sums ? 0 : 2) * d.side;
  const double* t_im = t_re + d.side;
  double* dots_re = s + d.dots + (2 * p) * d.side * widest;
  double* dots_im = dots_re + d.side * widest;
  Recurrence rec(s + d.first + p * d.lanes + j0, s + d.column + p * d.lanes + j0);
  V er[N], ei[N], orr[N], oi[N];
  for (std::size_t i = 0; i < N; ++i) er[i] = ei[i] = orr[i] = oi[i] = Simd::splat(0.0);
  // Row r takes the sums when l + r is even.
  const bool odd_l = (l & 1) != 0;
  const double* even_r_re = odd_l ? dif_re : sum_re;
  const double* even_r_im = odd_l ? dif_im : sum_im;
  const double* odd_r_re = odd_l ? sum_re : dif_re;
  const double* odd_r_im = odd_l ? sum_im : dif_im;

  auto step = [&](std::size_t r, auto even_row, auto masked) {
    constexpr bool ev = decltype(even_row)::value, mk = decltype(masked)::value;
    const V rv = Simd::splat(static_cast<double>(r));
    rec.step<mk>(gamma[r], rv);
    const V tr = Simd::splat(t_re[r]), ti = Simd::splat(t_im[r]);
    const double* in_re = ev ? even_r_re : odd_r_re;
    const double* in_im = ev ? even_r_im : odd_r_im;
    V dr = Simd::splat(0.0), di = Simd::splat(0.0);
    for (std::size_t i = 0; i < N; ++i) {
      const V u = rec.u1[i];
      if (ev) {
        er[i] = Simd::fma(u, tr, er[i]);
        ei[i] = Simd::fma(u, ti, ei[i]);
      } else {
        orr[i] = Simd::fma(u, tr, orr[i]);
        oi[i] = Simd::fma(u, ti, oi[i]);
      }
      V a = Simd::load(in_re + i * W), b = Simd::load(in_im + i * W);
      if (mk) {
        const V keep = Simd::below(rec.n[i], rv);
        a = a * keep;
        b = b * keep;
      }
      dr = Simd::fma(u, a, dr);
      di = Simd::fma(u, b, di);
    }
    double* to_re = dots_re + r * widest;
    double* to_im = dots_im + r * widest;
    Simd::store(to_re, Simd::load(to_re) + dr);
    Simd::store(to_im, Simd::load(to_im) + di);
  };

  const std::size_t c_lo = 2 * j0 + p;
  const std::size_t c_hi = std::min(c_lo + 2 * (N * W - 1), last_column(l, p));
  std::size_t r = l;
  if (r > c_hi && (r & 1)) step(r--, Flag<false>{}, Flag<false>{});
  for (; r > c_hi + 1; r -= 2) {
    step(r, Flag<true>{}, Flag<false>{});
    step(r - 1, Flag<false>{}, Flag<false>{});
  }
  if (r > c_hi) step(r--, Flag<true>{}, Flag<false>{});
  for (++r; r-- > c_lo;) {
    if (r & 1)
      step(r, Flag<false>{}, Flag<true>{});
    else
      step(r, Flag<true>{}, Flag<true>{});
  }
  double* acc = s + d.acc + p * d.lanes + j0;
  for (std::size_t i = 0; i < N; ++i) {
    Simd::store(acc + i * W, er[i]);
    Simd::store(acc + 2 * d.lanes + i * W, ei[i]);
    Simd::store(acc + 4 * d.lanes + i * W, orr[i]);
    Simd::store(acc + 6 * d.lanes + i * W, oi[i]);
  }
}

// Every block of both parities, in a fixed order.
template <class Block>
inline void for_each_block(std::size_t l, const Layout& d, Block&& block) {
  for (std::size_t p = 0; p < 2 && p <= l; ++p) {
    const std::size_t columns = p ? (l + 1) / 2 : l / 2 + 1;
    for (std::size_t j0 = 0; j0 < columns; j0 += N * W) block(p, j0);
  }
  (void)d;
}

inline void clear(double* p, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) p[i] = 0.0;
}

inline void apply_real_body(std::size_t l, const double* x, const double* y, double* b_re, double* b_im,
                            double* s) {
  const Layout d(l);
  const double* rho = s + d.rho;
  // Inputs by lane (x, y) and by row (times rho); y_0 is not read.
  clear(s + d.in, 4 * d.lanes);
  double* xs = s + d.scaled;
  double* ys = xs + d.side;
  for (std::size_t n = 0; n <= l; ++n) {
    const std::size_t lane = (n & 1) * d.lanes + n / 2;
    const double yn = n == 0 ? 0.0 : y[n];
    s[d.in + lane] = x[n];
    s[d.in + 2 * d.lanes + lane] = yn;
    xs[n] = rho[n] * x[n];
    ys[n] = rho[n] * yn;
  }
  clear(s + d.dots, 2 * d.side * widest);
  for_each_block(l, d, [&](std::size_t p, std::size_t j0) { real_block(l, p, j0, s, d); });
  for (std::size_t k = 0; k <= l; ++k) {
    const std::size_t lane = (k & 1) * d.lanes + k / 2;
    double re = s[d.acc + lane], im = s[d.acc + 2 * d.lanes + lane];
    for (std::size_t q = 0; q < 2; ++q) {
      double v = rho[k] * lane_sum(Simd::load(s + d.dots + (q * d.side + k) * widest));
      if ((k + q) & 1) v = -v;  // (-1)^(k-c) for columns c of parity q
      if (((l + k + q) & 1) == 0)
        re += v;
      else
        im += v;
    }
    b_re[k] = re;
    b_im[k] = k == 0 ? 0.0 : im;
  }
}

inline void apply_complex_body(std::size_t l, const double* a_re, const double* a_im, double* b_re,
                               double* b_im, double* s) {
  const Layout d(l);
  const double* rho = s + d.rho;
  clear(s + d.in, 8 * d.lanes);
  double* scaled = s + d.scaled;  // sums re, im, differences re, im
  const double* pos_re = a_re + l;
  const double* pos_im = a_im + l;
  for (std::size_t n = 0; n <= l; ++n) {
    const long minus = -static_cast<long>(n);
    const double sr = n == 0 ? pos_re[0] : pos_re[n] + pos_re[minus];
    const double si = n == 0 ? pos_im[0] : pos_im[n] + pos_im[minus];
    const double dr = n == 0 ? pos_re[0] : pos_re[n] - pos_re[minus];
    const double di = n == 0 ? pos_im[0] : pos_im[n] - pos_im[minus];
    const std::size_t lane = (n & 1) * d.lanes + n / 2;
    s[d.in + lane] = sr;
    s[d.in + 2 * d.lanes + lane] = si;
    s[d.in + 4 * d.lanes + lane] = dr;
    s[d.in + 6 * d.lanes + lane] = di;
    scaled[n] = rho[n] * sr;
    scaled[d.side + n] = rho[n] * si;
    scaled[2 * d.side + n] = rho[n] * dr;
    scaled[3 * d.side + n] = rho[n] * di;
  }
  clear(s + d.dots, 4 * d.side * widest);
  for_each_block(l, d, [&](std::size_t p, std::size_t j0) { complex_block(l, p, j0, s, d); });
  double* out_re = b_re + l;
  double* out_im = b_im + l;
  const bool odd_l = (l & 1) != 0;
  for (std::size_t k = 0; k <= l; ++k) {
    const std::size_t lane = (k & 1) * d.lanes + k / 2;
    const double* acc = s + d.acc + lane;
    // Row k's dots: even columns go to E, odd ones to O, signed (-1)^(k-c).
    auto row = [&](std::size_t q, std::size_t part) {
      const double v = rho[k] * lane_sum(Simd::load(s + d.dots + ((2 * q + part) * d.side + k) * widest));
      return ((k + q) & 1) ? -v : v;
    };
    const double er = acc[0] + row(0, 0), ei = acc[2 * d.lanes] + row(0, 1);
    const double orr = acc[4 * d.lanes] + row(1, 0), oi = acc[6 * d.lanes] + row(1, 1);
    out_re[k] = er + orr;
    out_im[k] = ei + oi;
    if (k > 0) {
      const long mk = -static_cast<long>(k);
      const double nr = er - orr, ni = ei - oi;
      out_re[mk] = odd_l ? -nr : nr;
      out_im[mk] = odd_l ? -ni : ni;
    }
  }
}

}  // namespace
}  // namespace sphaera::wigner::detail
