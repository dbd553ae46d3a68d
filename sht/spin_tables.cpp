#include "sht/spin_tables.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <new>

#include "sht/cache.h"
#include "sht/kernels.h"
#include "sht/tables.h"

namespace sphaera::sht::detail {

namespace {

// m * 2^e with m in [1/2, 1).
struct Scaled {
  long double mantissa = 0.5L;
  long long exponent = 1;
  void times(long double f) {
    int e = 0;
    mantissa = std::frexp(mantissa * f, &e);
    exponent += e;
  }
};

}  // namespace

SpinTables make_spin_tables(int B, int s, const long double* cos_theta, const long double* sin_theta,
                            std::size_t pairs, std::size_t padded) {
  SpinTables t;
  t.B = B;
  t.s = s;
  t.pairs = pairs;
  t.padded = padded;
  // Powers up to 2 l0 <= 2B - 2.
  t.bits = 1;
  while ((1LL << t.bits) <= 2LL * B) ++t.bits;
  const std::size_t n = padded * static_cast<std::size_t>(t.bits);
  t.cos_mantissa.assign(n, 0.0);
  t.sin_mantissa.assign(n, 0.0);
  t.cos_exponent.assign(n, 0);
  t.sin_exponent.assign(n, 0);
  for (std::size_t i = 0; i < pairs; ++i) {
    // The half angle from the node's cosine and sine: cos(theta/2) >= 1/sqrt(2)
    // on a northern ring, so both are well conditioned.
    const long double c = std::sqrt((1.0L + cos_theta[i]) / 2.0L);
    const long double h[2] = {c, sin_theta[i] / (2.0L * c)};
    for (int which = 0; which < 2; ++which) {
      std::vector<double>& mantissa = which == 0 ? t.cos_mantissa : t.sin_mantissa;
      std::vector<int>& exponent = which == 0 ? t.cos_exponent : t.sin_exponent;
      int e = 0;
      long double m = std::frexp(h[which], &e);
      long long ex = e;
      for (int j = 0; j < t.bits; ++j) {
        const std::size_t at = static_cast<std::size_t>(j) * padded + i;
        mantissa[at] = static_cast<double>(m);
        // A zero (a pole's sine) stays zero, with exponent 0.
        exponent[at] = m == 0.0L ? 0 : static_cast<int>(ex);
        m = std::frexp(m * m, &e);
        ex = 2 * ex + e;
      }
    }
  }

  // The recurrence's factors (spin_order_recurrence), r(n) = sqrt(n):
  //   alpha_l = (l+1) r(2l+1) r(2l+3) / (r(l+1-|s|) r(l+1+|s|)) / (r(l+1-u) r(l+1+u)),
  //   beta_l = (l+1)/l r(2l+3)/r(2l-1) r(l-|s|) r(l+|s|) / (r(l+1-|s|) r(l+1+|s|))
  //            r(l-u) r(l+u) / (r(l+1-u) r(l+1+u)),
  // their parts without u per degree.
  t.root.resize(static_cast<std::size_t>(2 * B + 2));
  t.inverse_root.resize(t.root.size());
  for (std::size_t n = 0; n < t.root.size(); ++n) {
    t.root[n] = std::sqrt(static_cast<long double>(n));
    t.inverse_root[n] = n == 0 ? 0.0L : 1.0L / t.root[n];
  }
  {
    const int a = s < 0 ? -s : s;
    const long double* r = t.root.data();
    t.alpha_part.assign(static_cast<std::size_t>(B), 0.0L);
    t.beta_part.assign(static_cast<std::size_t>(B), 0.0L);
    for (int l = a; l < B; ++l) {
      const long double l1 = static_cast<long double>(l + 1);
      const long double spin_below = r[l + 1 - a] * r[l + 1 + a];
      t.alpha_part[static_cast<std::size_t>(l)] = l1 * r[2 * l + 1] * r[2 * l + 3] / spin_below;
      if (l > 0)
        t.beta_part[static_cast<std::size_t>(l)] =
            l1 * r[2 * l + 3] * r[l - a] * r[l + a] / (static_cast<long double>(l) * r[2 * l - 1] * spin_below);
    }
  }

  // sqrt((2 l0 + 1)/2 * binomial(2 l0, l0 + min(u, |s|))) for every u: the
  // binomials by their ratios from u to u + 1, starting from
  // binomial(2|s|, |s|) at u = 0.
  const int a = s < 0 ? -s : s;
  t.norm_mantissa.assign(static_cast<std::size_t>(B), 0.0);
  t.norm_exponent.assign(static_cast<std::size_t>(B), 0);
  Scaled binomial;
  for (int k = 1; k <= a; ++k) binomial.times(static_cast<long double>(a + k) / static_cast<long double>(k));
  for (int u = 0; u < B; ++u) {
    if (u > 0) {
      if (u <= a)  // binomial(2a, a + u) from binomial(2a, a + u - 1)
        binomial.times(static_cast<long double>(a - u + 1) / static_cast<long double>(a + u));
      else  // binomial(2u, u + a) from binomial(2u - 2, u - 1 + a)
        binomial.times(static_cast<long double>(2 * u) * static_cast<long double>(2 * u - 1) /
                       (static_cast<long double>(u + a) * static_cast<long double>(u - a)));
    }
    const int l0 = u > a ? u : a;
    Scaled v = binomial;
    v.times(static_cast<long double>(2 * l0 + 1) / 2.0L);
    if (v.exponent % 2 != 0) {
      v.mantissa *= 2.0L;
      v.exponent -= 1;
    }
    int e = 0;
    const long double r = std::frexp(std::sqrt(v.mantissa), &e);
    t.norm_mantissa[static_cast<std::size_t>(u)] = static_cast<double>(r);
    t.norm_exponent[static_cast<std::size_t>(u)] = static_cast<int>(v.exponent / 2 + e);
  }
  return t;
}

namespace {

// sum over the degrees of |N| + |S| at pair p, as the kernels make them
// (values still carrying a scale count as zeros, as there); infinity if
// the recurrence leaves the doubles' range.
double spin_degree_sum(const SpinJob& job, const double* c, std::size_t p) {
  const int n = job.B - job.l0;
  double sum = 0.0;
  for (int g = 0; g < 2; ++g) {
    const double sign = g == 0 ? 1.0 : -1.0;
    double y0 = 0.0, y1 = job.start[g][p];
    int scale = job.scale[g][p];
    for (int i = 0; i < n; ++i) {
      if (scale == 0) sum += std::fabs(c[i] * y1);
      if (i + 1 == n) break;
      const double a = job.a[i + 1];
      if (!carried_step((a * job.x[p] + (a * job.x_low[p] + sign * job.e[i + 1])) * y1 - y0, y0, y1, scale))
        return INFINITY;
    }
  }
  return sum;
}

}  // namespace

int spin_first_block(const SpinJob& job, int s, const double* c, const double* sin2, std::size_t pairs,
                     double weight_sum) {
  const int u = job.u, B = job.B, a = s < 0 ? -s : s;
  // Below B = 256 the search (a few walks of the recurrence an order, made
  // at every call) costs more than the pairs it finds: measured, 4-5% of a
  // call at B = 64 and 1-3% at 128, against 5-8% gained at 256.
  if (u <= a || B < 256) return 0;
  // The bound, as for spin 0 (tables.cpp).  N = lambda_{u,-s} and
  // S = lambda_{u,s} solve (sin theta y')' = sin theta (V - l (l + 1)) y with
  // V = (u^2 + s^2 +- 2 u s cos theta) / sin^2 theta >= (u - |s|)^2 / sin^2 theta,
  // and start at the pole as theta^|u -+ s| (u > |s|): on the pairs whose
  // sin^2 theta is below (u - |s|)^2 / (B (B - 1)), V > l (l + 1) for every
  // l < B, so y keeps the sign of y' and |y| grows with theta from the pole
  // on; the pairs from the pole to such a pair p have every |N_l|, |S_l| at
  // most their values at p.  The northern ring of a pair takes N for order
  // u and S for -u, the southern ring S and N, so leaving the pairs out of
  // order u changes
  //   a synthesised sample by at most S_p max|c| / sqrt(2 pi), with
  //     S_p = sum_l |N_l| + |S_l| at p, so by at most B S_p max|c| / sqrt(2 pi);
  //   a coefficient of order +-u by at most sqrt(2 pi) S_p max|f| sum_t |w_t|.
  // So S_p <= tau (spin 0's, which leaves a factor 2 more for the samples)
  // keeps every result within 1e-14 of the largest coefficient or sample.
  const double d = static_cast<double>(u - a);
  const double limit = d * d / (static_cast<double>(B) * (B - 1));
  return negligible_blocks(sin2, pairs, limit, negligible_sum(B, weight_sum),
                           [&](std::size_t p) { return spin_degree_sum(job, c, p); });
}

namespace {

// sign * norm * cos(theta/2)^p sin(theta/2)^q at every pair, as the kernels
// take it.
void start_values(const SpinTables& t, int u, double sign, int p, int q, double* start, int* scale) {
  const std::size_t padded = t.padded;
  constexpr std::uint64_t exponent_field = std::uint64_t{0x7ff} << 52;
  const double norm = sign * t.norm_mantissa[static_cast<std::size_t>(u)];
  // The powers' binary digits, the same at every pair.
  int digits[2][64];
  int count[2] = {0, 0};
  for (int which = 0; which < 2; ++which) {
    const int power = which == 0 ? p : q;
    for (int j = 0; (power >> j) != 0; ++j)
      if (((power >> j) & 1) != 0) digits[which][count[which]++] = j;
  }
  // A product of at most 2 bits + 1 factors in [1/2, 1) at each pair, far
  // from the doubles' underflow, and the sum of their exponents apart; the
  // cosine's powers first, each pass over every pair.
  const std::size_t pairs = t.pairs;
  const int first_exponent = t.norm_exponent[static_cast<std::size_t>(u)];
  for (std::size_t i = 0; i < pairs; ++i) {
    start[i] = norm;
    scale[i] = first_exponent;
  }
  for (int which = 0; which < 2; ++which) {
    const double* mantissa = which == 0 ? t.cos_mantissa.data() : t.sin_mantissa.data();
    const int* ex = which == 0 ? t.cos_exponent.data() : t.sin_exponent.data();
    for (int d = 0; d < count[which]; ++d) {
      const double* pm = mantissa + static_cast<std::size_t>(digits[which][d]) * padded;
      const int* pe = ex + static_cast<std::size_t>(digits[which][d]) * padded;
      for (std::size_t i = 0; i < pairs; ++i) {
        start[i] *= pm[i];
        scale[i] += pe[i];
      }
    }
  }
  for (std::size_t i = 0; i < pairs; ++i) {
    double m = start[i];
    if (m == 0.0) {
      scale[i] = 0;
      continue;
    }
    // Give the double an exponent in [-scale_bits/2, scale_bits/2) and count
    // the factors 2^-scale_bits.
    std::uint64_t bits;
    std::memcpy(&bits, &m, sizeof bits);
    const long long total = static_cast<long long>((bits & exponent_field) >> 52) - 1023 + scale[i];
    long long n = 0;
    if (total < -scale_bits / 2) n = (-scale_bits / 2 - total + scale_bits - 1) / scale_bits;
    const long long shifted = total + n * scale_bits;
    bits = (bits & ~exponent_field) | (static_cast<std::uint64_t>(1023 + shifted) << 52);
    std::memcpy(&m, &bits, sizeof bits);
    start[i] = m;
    scale[i] = static_cast<int>(n);
  }
  for (std::size_t i = t.pairs; i < padded; ++i) {
    start[i] = 0.0;
    scale[i] = 0;
  }
}

// Wigner's d^l0_{u,m'} at l0 = max(u, |m'|) as sign, cos and sin powers.
void leading(int u, int mp, double* sign, int* p, int* q) {
  const int a = mp < 0 ? -mp : mp;
  if (u >= a) {
    *sign = ((u - mp) % 2 != 0) ? -1.0 : 1.0;
    *p = u + mp;
    *q = u - mp;
  } else if (mp > 0) {
    *sign = 1.0;
    *p = a + u;
    *q = a - u;
  } else {
    *sign = ((u + a) % 2 != 0) ? -1.0 : 1.0;
    *p = a - u;
    *q = a + u;
  }
}

}  // namespace

void spin_order_start(const SpinTables& t, int u, double* start_n, int* scale_n, double* start_s, int* scale_s) {
  double sign = 1.0;
  int p = 0, q = 0;
  leading(u, -t.s, &sign, &p, &q);
  start_values(t, u, sign, p, q, start_n, scale_n);
  leading(u, t.s, &sign, &p, &q);
  start_values(t, u, sign, p, q, start_s, scale_s);
}

int spin_order_recurrence(const SpinTables& t, int u, double* a, double* c, double* e, double* k_north,
                          double* k_south) {
  const int B = t.B, s = t.s;
  const int as = s < 0 ? -s : s;
  const int l0 = u > as ? u : as;
  a[0] = 0.0;
  c[0] = 1.0;
  e[0] = 0.0;
  k_north[0] = k_south[0] = 0.0;
  // In long double, from the tables' parts of alpha and beta that do not
  // depend on u (make_spin_tables) and the square roots of integers:
  // each factor is rounded once to double, and the scales, a running
  // product over the degrees, keep no roundings of doubles.
  using real = long double;
  const real* r = t.root.data();
  const real* ir = t.inverse_root.data();
  const real us = static_cast<real>(u) * s;
  // The scales of even and of odd i are two running products, the one of
  // odd i free up to a constant factor; it is chosen so that both parities'
  // a tend to 2 alike (with c[1] = 1 they tend to 2 g and 2 / g, g about
  // 1.1), which keeps k = a +- e - 2 as small as the recurrence makes it
  // near the pole rather than +-(2 g - 2): k's rounding moved single
  // harmonics there by 1e-13 at B = 1024.  g from a first pass in double.
  double g = 1.0;
  if (B - l0 >= 3) {
    double cp = 1.0, cl = 1.0, a_last = 0.0, a_before = 0.0;
    for (int l = l0; l < B; ++l) {
      const std::size_t i = static_cast<std::size_t>(l - l0 + 1);
      const double below = static_cast<double>(ir[l + 1 - u] * ir[l + 1 + u]);
      double ci = 1.0;
      if (i > 1)
        ci = static_cast<double>(t.beta_part[static_cast<std::size_t>(l)] * r[l - u] * r[l + u]) * below * cp;
      a_before = a_last;
      a_last = static_cast<double>(t.alpha_part[static_cast<std::size_t>(l)]) * below * cl / ci;
      cp = cl;
      cl = ci;
    }
    // a_last is at i = B - l0: even i tend to 2 g.
    g = std::sqrt((B - l0) % 2 == 0 ? a_last / a_before : a_before / a_last);
  }
  real c_prev = 1.0L, c_last = 1.0L;  // c at i - 2 and i - 1
  for (int l = l0; l < B; ++l) {
    const std::size_t i = static_cast<std::size_t>(l - l0 + 1);  // produces degree l + 1
    const real below = ir[l + 1 - u] * ir[l + 1 + u];
    const real alpha = t.alpha_part[static_cast<std::size_t>(l)] * below;
    real ci = 1.0L / static_cast<real>(g);
    if (i > 1) ci = t.beta_part[static_cast<std::size_t>(l)] * r[l - u] * r[l + u] * below * c_prev;
    const real ai = alpha * c_last / ci;
    c[i] = static_cast<double>(ci);
    a[i] = static_cast<double>(ai);
    const real ei = us == 0.0L ? 0.0L : ai * us / (static_cast<real>(l + 1) * static_cast<real>(l));
    e[i] = static_cast<double>(ei);
    // The brackets' distances from 2 at the pole, where the recurrence's
    // roots meet: a + e - 2 and a - e - 2 before any rounding to double.
    k_north[i] = static_cast<double>(ai + ei - 2.0L);
    k_south[i] = static_cast<double>(ai - ei - 2.0L);
    c_prev = c_last;
    c_last = ci;
  }
  return l0;
}

namespace {

std::mutex kept_mutex;
struct KeptSet {
  std::shared_ptr<const SpinOrders> orders;
  std::uint64_t asked = 0;  // the ask that last took it
};
std::vector<KeptSet> kept;  // the most recent last
std::uint64_t asks = 0;     // every ask, counted
// All kept sets together, at most: two sets with their constants at
// B = 1024, or the spins of a directional transform (one per order of the
// wavelet) at the bandwidths below.
constexpr std::size_t kept_total_bytes = 2 * kept_order_bytes;
// A set taken within this many asks keeps its room: a directional
// transform asks for one set per order of its wavelet in turn, and with
// more of them than the room holds each would push out the next it needs.
// The ones that do not fit make their constants at every call instead.
constexpr std::uint64_t busy_asks = 16;
constexpr std::size_t kept_sets = 32;  // and at most this many sets

bool idle(const KeptSet& k) { return asks - k.asked >= busy_asks; }

// What the kept sets take, less what the idle ones could give up.
std::size_t held_bytes() {
  std::size_t held = 0;
  for (const KeptSet& k : kept)
    if (!idle(k)) held += k.orders->bytes;
  return held;
}

bool same_pairs(const SpinOrders& o, int B, int s, const long double* c, const long double* sn, std::size_t pairs,
                std::size_t padded, double weight_sum) {
  return o.B == B && o.s == s && o.pairs == pairs && o.padded == padded && o.weight_sum == weight_sum &&
         std::equal(c, c + pairs, o.cos_theta.begin()) && std::equal(sn, sn + pairs, o.sin_theta.begin());
}

}  // namespace

std::shared_ptr<const SpinOrders> kept_spin_orders(int B, int s, const long double* cos_theta,
                                                   const long double* sin_theta, std::size_t pairs,
                                                   std::size_t padded, double weight_sum) {
  std::lock_guard<std::mutex> lock(kept_mutex);
  ++asks;
  KeptSet* k = move_recent(kept, [&](const KeptSet& e) {
    return same_pairs(*e.orders, B, s, cos_theta, sin_theta, pairs, padded, weight_sum);
  });
  if (k == nullptr) return nullptr;
  k->asked = asks;
  return k->orders;
}

std::shared_ptr<SpinOrders> new_spin_orders(int B, int s, const long double* cos_theta,
                                            const long double* sin_theta, std::size_t pairs, std::size_t padded,
                                            double weight_sum) {
  const int as = s < 0 ? -s : s;
  const std::size_t orders = static_cast<std::size_t>(B);
  std::size_t recurrence = 0;
  for (int u = 0; u < B; ++u) recurrence += static_cast<std::size_t>(B - std::max(u, as) + 1);
  const std::size_t constants =
      2 * orders * padded * (sizeof(double) + sizeof(int)) + 5 * recurrence * sizeof(double) + orders * sizeof(std::size_t);
  std::shared_ptr<SpinOrders> o;
  try {
    o = std::make_shared<SpinOrders>();
    o->B = B;
    o->s = s;
    o->pairs = pairs;
    o->padded = padded;
    o->weight_sum = weight_sum;
    o->cos_theta.assign(cos_theta, cos_theta + pairs);
    o->sin_theta.assign(sin_theta, sin_theta + pairs);
    o->first_block.assign(orders, 0);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  o->bytes = orders * sizeof(int) + 2 * pairs * sizeof(long double);
  if (constants > kept_order_bytes) return o;
  {
    std::lock_guard<std::mutex> lock(kept_mutex);
    if (held_bytes() + o->bytes + constants > kept_total_bytes) return o;
  }
  try {
    for (int g = 0; g < 2; ++g) {
      o->start[g].resize(orders * padded);
      o->scale[g].resize(orders * padded);
    }
    o->a.resize(recurrence);
    o->c.resize(recurrence);
    o->e.resize(recurrence);
    o->k_north.resize(recurrence);
    o->k_south.resize(recurrence);
    o->at.resize(orders);
  } catch (const std::bad_alloc&) {
    // Kept only when the room is had: the calls make their own otherwise.
    for (int g = 0; g < 2; ++g) {
      o->start[g] = std::vector<double>();
      o->scale[g] = std::vector<int>();
    }
    o->a = o->c = o->e = o->k_north = o->k_south = std::vector<double>();
    o->at = std::vector<std::size_t>();
    return o;
  }
  std::size_t at = 0;
  for (int u = 0; u < B; ++u) {
    o->at[static_cast<std::size_t>(u)] = at;
    at += static_cast<std::size_t>(B - std::max(u, as) + 1);
  }
  o->constants = true;
  o->bytes += constants;
  return o;
}

void keep_spin_orders(std::shared_ptr<const SpinOrders> o) {
  std::vector<std::shared_ptr<const SpinOrders>> dropped;  // freed outside the lock
  std::lock_guard<std::mutex> lock(kept_mutex);
  try {
    dropped.reserve(kept.size());
    std::size_t total = o->bytes;
    for (const KeptSet& k : kept) total += k.orders->bytes;
    // The idle sets give up their room, the least recent first.
    for (std::size_t i = 0; i < kept.size() && (total > kept_total_bytes || kept.size() >= kept_sets);) {
      if (!idle(kept[i])) {
        ++i;
        continue;
      }
      total -= kept[i].orders->bytes;
      dropped.push_back(std::move(kept[i].orders));
      kept.erase(kept.begin() + static_cast<std::ptrdiff_t>(i));
    }
    kept.push_back(KeptSet{std::move(o), asks});
  } catch (const std::bad_alloc&) {
    // Not kept: the next call makes its own.
  }
}

void release_spin_orders() {
  std::vector<KeptSet> dropped;
  {
    std::lock_guard<std::mutex> lock(kept_mutex);
    dropped.swap(kept);
  }
}

}  // namespace sphaera::sht::detail
