#include "sht/tables.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <new>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "sht/kernels.h"

namespace sphaera::sht::detail {

namespace {

unsigned char pair_class(double cos2, double sin2) {
  constexpr double ends = equatorial_cosine * equatorial_cosine;
  unsigned c = 0;
  if (cos2 < ends) c |= near_equator_pair;
  if (sin2 < ends) c |= near_pole_pair;
  if (sin2 < cos2) c |= polar_pair;
  return static_cast<unsigned char>(c);
}

}  // namespace

Tables make_ring_tables(const Geometry& g, int B) {
  Tables t;
  t.B = B;
  t.pairs = static_cast<int>(g.pairs.size());
  t.blocks = (t.pairs + block_pairs - 1) / block_pairs;
  const std::size_t padded = static_cast<std::size_t>(t.blocks) * block_pairs;
  t.x.assign(padded, 0.0);
  t.cos2.assign(padded, 0.0);
  t.sin2.assign(padded, 0.0);
  t.classes.assign(padded, 0);
  t.weight.assign(padded, 0.0);

  const long double pi = 3.141592653589793238462643383279502884L;
  const double factor = static_cast<double>(std::sqrt(2.0L * pi) / static_cast<long double>(g.grid.nlon));

  for (double w : g.weight) t.weight_sum += std::fabs(w);

  t.bits = 1;
  while ((1 << t.bits) <= B) ++t.bits;
  t.power_mantissa.assign(padded * static_cast<std::size_t>(t.bits), 0.0);
  t.power_exponent.assign(padded * static_cast<std::size_t>(t.bits), 0);

  for (int i = 0; i < t.pairs; ++i) {
    const std::size_t row = g.pairs[static_cast<std::size_t>(i)].north;
    // The cosine and sine in long double: sin^m of a double sine would
    // carry m times its rounding.
    const long double x = g.cos_theta[row];
    const long double sine = g.sin_theta[row];
    t.x[static_cast<std::size_t>(i)] = static_cast<double>(x);
    t.cos2[static_cast<std::size_t>(i)] = static_cast<double>(x * x);
    t.sin2[static_cast<std::size_t>(i)] = static_cast<double>(sine * sine);
    t.classes[static_cast<std::size_t>(i)] =
        pair_class(t.cos2[static_cast<std::size_t>(i)], t.sin2[static_cast<std::size_t>(i)]);
    t.weight[static_cast<std::size_t>(i)] = g.weight[row] * factor;
    int e = 0;
    long double m = std::frexp(sine, &e);
    long long exponent = e;
    for (int j = 0; j < t.bits; ++j) {
      const std::size_t at = static_cast<std::size_t>(j) * padded + static_cast<std::size_t>(i);
      t.power_mantissa[at] = static_cast<double>(m);
      t.power_exponent[at] = static_cast<int>(exponent);
      m = std::frexp(m * m, &e);
      exponent = 2 * exponent + e;
    }
  }

  t.norm.resize(static_cast<std::size_t>(B));
  long double product = 1.0L;
  for (int m = 0; m < B; ++m) {
    if (m > 0) product *= static_cast<long double>(2 * m - 1) / static_cast<long double>(2 * m);
    t.norm[static_cast<std::size_t>(m)] =
        static_cast<double>(std::sqrt(static_cast<long double>(2 * m + 1) / 2.0L * product));
  }
  return t;
}

Tables make_tables(const Geometry& g, int B) {
  Tables t = make_ring_tables(g, B);
  keep_orders(t);
  return t;
}

Tables make_tables(int B) { return make_tables(make_geometry(square_grid(static_cast<std::size_t>(B))), B); }

void order_start(const Tables& t, int u, double* start, int* scale) {
  const std::size_t padded = static_cast<std::size_t>(t.blocks) * block_pairs;
  const std::size_t pairs = static_cast<std::size_t>(t.pairs);
  const double first = ((u % 2 == 1) ? -1.0 : 1.0) * t.norm[static_cast<std::size_t>(u)];
  for (std::size_t i = 0; i < pairs; ++i) {
    start[i] = first;
    scale[i] = 0;
  }
  // sin^u from the powers 2^j of u's binary digits: at most `bits`
  // roundings, whatever u.  The mantissas are in [1/2, 1), so their product
  // stays far from underflow; the exponents add up apart.
  for (int j = 0; (u >> j) != 0; ++j) {
    if (((u >> j) & 1) == 0) continue;
    const double* pm = t.power_mantissa.data() + static_cast<std::size_t>(j) * padded;
    const int* pe = t.power_exponent.data() + static_cast<std::size_t>(j) * padded;
    for (std::size_t i = 0; i < pairs; ++i) {
      start[i] *= pm[i];
      scale[i] += pe[i];
    }
  }
  // Now start[i] * 2^scale[i] is the value: give it an exponent in
  // [-scale_bits/2, scale_bits/2) and count the factors 2^-scale_bits taken
  // out.  The product is a normal number, so its exponent field is exact.
  constexpr std::uint64_t exponent_field = std::uint64_t{0x7ff} << 52;
  for (std::size_t i = 0; i < pairs; ++i) {
    if (start[i] == 0.0) {  // a pole, u > 0: no exponent to take
      scale[i] = 0;
      continue;
    }
    std::uint64_t bits;
    std::memcpy(&bits, &start[i], sizeof bits);
    const long long exponent = static_cast<long long>((bits & exponent_field) >> 52) - 1022 + scale[i];
    long long count = 0;
    if (exponent < -scale_bits / 2) count = (-scale_bits / 2 - exponent + scale_bits - 1) / scale_bits;
    const long long shifted = exponent + count * scale_bits;  // in [-scale_bits/2, scale_bits/2)
    bits = (bits & ~exponent_field) | (static_cast<std::uint64_t>(1022 + shifted) << 52);
    std::memcpy(&start[i], &bits, sizeof bits);
    scale[i] = static_cast<int>(count);
  }
  for (std::size_t i = pairs; i < padded; ++i) {
    start[i] = 0.0;
    scale[i] = 0;
  }
}

std::size_t recurrence_doubles(int B) { return (recurrence_stride + 2) * (static_cast<std::size_t>(B) / 2 + 4); }

void order_recurrence(int B, int u, double* r) {
  const long long uu = static_cast<long long>(u) * u;
  const int steps = (B - u + 1) / 2;
  const long long top = u + 2 * static_cast<long long>(steps) + 3;  // the largest degree a step reads
  // e_l (l = u .. top; e_u = 0), each from the exact ratio of integers
  // (every integer here is below 2^53, so its double is exact and the
  // quotient and root are the correctly rounded ones, two at a time).
  double* e = r + recurrence_stride * static_cast<std::size_t>(steps);
  const auto e_of = [&](long long l) -> double { return e[l - u]; };
  {
    const double du2 = static_cast<double>(uu);
    long long l = u;
#if defined(__SSE2__)
    for (; l + 1 <= top; l += 2) {
      const double l0 = static_cast<double>(l), l1 = static_cast<double>(l + 1);
      const __m128d ls = _mm_set_pd(l1, l0);
      const __m128d sq = _mm_mul_pd(ls, ls);
      const __m128d num = _mm_sub_pd(sq, _mm_set1_pd(du2));
      const __m128d den = _mm_sub_pd(_mm_mul_pd(_mm_set1_pd(4.0), sq), _mm_set1_pd(1.0));
      _mm_storeu_pd(e + (l - u), _mm_sqrt_pd(_mm_div_pd(num, den)));
    }
#endif
    for (; l <= top; ++l) {
      const double dl = static_cast<double>(l);
      e[l - u] = std::sqrt((dl * dl - du2) / (4.0 * dl * dl - 1.0));
    }
  }
  // Two chains, gamma (degrees u+1+2j, constants at 0 .. 5, scale factor at
  // 14) and delta (degrees u+2j, at 6 .. 11 and 15), stepped together so
  // that their divisions overlap.  In each, a_0 = 1 / E_0 and
  // a_j a_(j-1) = 1 / (e_(l_j) e_(l_j - 1))^2, a ratio of integers: each a_j
  // is one division from that ratio and a_(j-1), so that the product holds
  // to about a rounding at every step, whatever the chain gathered before
  // (which only rescales the later values, and c_j follows it).
  struct Chain {
    long long first;
    std::size_t at;
    double a = 0.0, c, before = 0.0;
  };
  Chain chains[2] = {{u + 1, 0, 0.0, std::sqrt(static_cast<double>(2 * u + 3))},  // gamma_0 = 1 / e_(u+1)
                     {u, 6, 0.0, 1.0}};                                            // delta_0 = 1
  for (int j = 0; j < steps; ++j) {
    double* step = r + recurrence_stride * static_cast<std::size_t>(j);
    for (Chain& ch : chains) {
      const long long l = ch.first + 2 * static_cast<long long>(j);
      long double defect = 0.0L;  // the factor of Y_(j-1), less one, at the stored a_j
      if (j == 0) {
        ch.a = 1.0 / (e_of(l + 1) * e_of(l + 2));
      } else {
        const long long m = l - 1;
        const long long num = (2 * l - 1) * (2 * l + 1) * (2 * m - 1) * (2 * m + 1);
        const long long den = (l * l - uu) * (m * m - uu);
        const double previous = ch.a;
        ch.a = (static_cast<double>(num) / static_cast<double>(den)) / previous;
        defect = static_cast<long double>(ch.a) * previous * static_cast<long double>(den) / static_cast<long double>(num) - 1.0L;
      }
      // D_j = e_(l+1)^2 + e_l^2 = num_D / den_D, den_D = (2l-1)(2l+1)(2l+3),
      // in long double: b_j = -D_j a_j and a_j + b_j = (1 - D_j) a_j are then
      // each a rounding from their values at the stored a_j (as a double D_j
      // would add one more, which the recurrence feels at every step), and
      // the difference forms' b_j + 2 and a_j + b_j - 2 are known to every
      // digit (kernels_impl.h).
      const long long den_d = (2 * l - 1) * (2 * l + 1) * (2 * l + 3);
      const long long num_d = ((l + 1) * (l + 1) - uu) * (2 * l - 1) + (l * l - uu) * (2 * l + 3);
      const long double d = static_cast<long double>(num_d) / static_cast<long double>(den_d);
      const double a = ch.a;
      step[ch.at] = a;
      step[ch.at + 1] = static_cast<double>(-(d * a));
      step[ch.at + 2] = -a;
      step[ch.at + 3] = static_cast<double>((1.0L - d) * a);
      step[ch.at + 4] = static_cast<double>((2.0L - d * a) + defect);
      step[ch.at + 5] = static_cast<double>(((1.0L - d) * a - 2.0L) - defect);
      if (ch.at == 0) {
        step[14] = ch.c;
        step[12] = e_of(l) * ch.c;                          // g_j, e_(u+2j+1) gamma_j
        step[13] = j == 0 ? 0.0 : e_of(l - 1) * ch.before;  // h_j, e_(u+2j) gamma_(j-1)
      } else {
        step[15] = ch.c;
      }
      ch.before = ch.c;
      ch.c = ch.c / ((e_of(l + 1) * e_of(l + 2)) * a);  // c_(j+1) = c_j / (E_j a_j)
    }
  }
}

namespace {

std::atomic<bool> skipping{true};

// sum_l |Pn_l^u| at pair i, l = u .. B-1, bounded from above through the
// job's recurrence (|Pn_(u+2j)| <= |g_j Y_j| + |h_j Y_(j-1)|), its values
// carried as the kernels carry them (mantissa and count of 2^-scale_bits).
double degree_sum(const OrderJob& job, int i) {
  const int degrees = job.B - job.u;
  const std::size_t n = static_cast<std::size_t>((degrees + 1) / 2);
  const bool polar = job.sin2[i] < job.cos2[i];
  const double t = polar ? job.sin2[i] : job.cos2[i];
  const double x = std::fabs(job.x[i]);
  double y0 = 0.0, y1 = job.start[i], sum = 0.0;
  int scale = job.scale[i];
  for (std::size_t j = 0; j < n; ++j) {
    const double* k = job.recurrence + recurrence_stride * j;
    if (scale == 0) {
      sum += std::fabs(k[12] * y1) + std::fabs(k[13] * y0);
      if (2 * j + 1 < static_cast<std::size_t>(degrees)) sum += x * std::fabs(k[14] * y1);
    }
    if (!carried_step((polar ? k[2] * t + k[3] : k[0] * t + k[1]) * y1 - y0, y0, y1, scale)) return INFINITY;
  }
  return sum;
}

}  // namespace

void set_pair_skipping(bool on) { skipping.store(on, std::memory_order_relaxed); }
bool pair_skipping() { return skipping.load(std::memory_order_relaxed); }

OrderJob pair_fields(const Tables& t, int u) {
  OrderJob job;
  job.B = t.B;
  job.u = u;
  job.blocks = t.blocks;
  job.x = t.x.data();
  job.cos2 = t.cos2.data();
  job.sin2 = t.sin2.data();
  job.classes = t.classes.data();
  return job;
}

void keep_orders(Tables& t) {
  const std::size_t padded = static_cast<std::size_t>(t.blocks) * block_pairs, B = static_cast<std::size_t>(t.B);
  std::size_t doubles = 0;
  for (int u = 0; u < t.B; ++u) doubles += recurrence_stride * static_cast<std::size_t>((t.B - u + 1) / 2);
  bool keep = 8 * doubles + 12 * padded * B <= kept_order_bytes;
  Tables::Orders& o = t.orders;
  o.first_block.resize(B);
  if (keep) {
    // Kept only when the room is had: a call makes them itself otherwise.
    try {
      o.start.resize(padded * B);
      o.scale.resize(padded * B);
      o.recurrence.resize(doubles);
      o.recurrence_at.resize(B);
    } catch (const std::bad_alloc&) {
      o.start = std::vector<double>();
      o.scale = std::vector<int>();
      o.recurrence = std::vector<double>();
      o.recurrence_at = std::vector<std::size_t>();
      keep = false;
    }
  }
  std::vector<double> r(recurrence_doubles(t.B)), start(keep ? 0 : padded);
  std::vector<int> scale(keep ? 0 : padded);
  std::size_t at = 0;
  for (int u = 0; u < t.B; ++u) {
    const std::size_t k = static_cast<std::size_t>(u);
    OrderJob job = pair_fields(t, u);
    double* const su = keep ? o.start.data() + k * padded : start.data();
    int* const cu = keep ? o.scale.data() + k * padded : scale.data();
    order_start(t, u, su, cu);
    job.start = su;
    job.scale = cu;
    order_recurrence(t.B, u, r.data());
    job.recurrence = r.data();
    if (keep) {
      const std::size_t n = recurrence_stride * static_cast<std::size_t>((t.B - u + 1) / 2);
      std::copy(r.begin(), r.begin() + static_cast<std::ptrdiff_t>(n), o.recurrence.begin() + static_cast<std::ptrdiff_t>(at));
      o.recurrence_at[k] = at;
      job.recurrence = o.recurrence.data() + at;
      at += n;
    }
    const bool on = skipping.exchange(true);
    o.first_block[k] = first_significant_block(t, job);
    skipping.store(on);
  }
}

void order_constants(const Tables& t, int u, double* start, int* scale, double* recurrence, OrderJob& job) {
  const std::size_t k = static_cast<std::size_t>(u);
  job.first_block = skipping.load(std::memory_order_relaxed) ? t.orders.first_block[k] : 0;
  if (!t.orders.start.empty()) {
    const std::size_t padded = static_cast<std::size_t>(t.blocks) * block_pairs;
    job.start = t.orders.start.data() + k * padded;
    job.scale = t.orders.scale.data() + k * padded;
    job.recurrence = t.orders.recurrence.data() + t.orders.recurrence_at[k];
    return;
  }
  order_start(t, u, start, scale);
  order_recurrence(t.B, u, recurrence);
  job.start = start;
  job.scale = scale;
  job.recurrence = recurrence;
}

int first_significant_block(const Tables& t, const OrderJob& job) {
  const int u = job.u, B = job.B;
  if (!skipping.load(std::memory_order_relaxed) || u == 0 || B < 2) return 0;
  // The bound.  Ring pairs whose sin^2 theta is below u^2 / (B (B - 1)) lie,
  // for every degree l < B, where u^2 / sin^2 theta > l (l + 1): there
  // (sin theta y')' = sin theta (u^2 / sin^2 theta - l (l + 1)) y has the
  // sign of y = Pn_l^u(cos theta), which starts as sin^u theta, so |y| grows
  // with theta from the pole on; so the pairs from the pole to such a pair p
  // have sum_l |Pn_l^u| at most its value S_p at p.  Leaving them out of
  // order u changes
  //   a synthesised sample by at most 2 S_p max|c| / sqrt(2 pi) (orders u
  //     and -u), so by at most 2 B S_p max|c| / sqrt(2 pi) over all orders;
  //   a coefficient of order u by at most sqrt(2 pi) S_p max|f| sum_t |w_t|
  //     (each ring's bin is at most nlon max|f|, weighted by w_t 2 pi / nlon
  //     and the harmonic's 1 / sqrt(2 pi)).
  // So S_p <= tau = 1e-14 min(sqrt(2 pi) / (2 B), 1 / (sqrt(2 pi) sum_t |w_t|)) / 2
  // keeps every result within 1e-14 of the largest coefficient (synthesis)
  // or sample (analysis), with half of that left for the rounding of S_p.
  // Whole blocks only: the largest b whose last pair is a candidate with
  // S <= tau (S grows with the pair, so bisect).
  const double limit = static_cast<double>(u) * u / (static_cast<double>(B) * (B - 1));
  return negligible_blocks(job.sin2, static_cast<std::size_t>(t.pairs), limit, negligible_sum(B, t.weight_sum),
                           [&](std::size_t p) { return degree_sum(job, static_cast<int>(p)); });
}

// The tau of the bound above.
double negligible_sum(int B, double weight_sum) {
  const double root_2pi = 2.5066282746310002;
  return 0.5e-14 * std::min(root_2pi / (2.0 * B), 1.0 / (root_2pi * weight_sum));
}

}  // namespace sphaera::sht::detail
