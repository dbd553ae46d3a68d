#include "sht/tables.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "sht/kernels.h"

namespace sphaera::sht::detail {

Tables make_tables(const Geometry& g, int B) {
  Tables t;
  t.B = B;
  t.pairs = static_cast<int>(g.pairs.size());
  t.blocks = (t.pairs + block_pairs - 1) / block_pairs;
  const std::size_t padded = static_cast<std::size_t>(t.blocks) * block_pairs;
  t.x.assign(padded, 0.0);
  t.cos2.assign(padded, 0.0);
  t.sin2.assign(padded, 0.0);
  t.weight.assign(padded, 0.0);

  const long double pi = 3.141592653589793238462643383279502884L;
  const double factor = static_cast<double>(std::sqrt(2.0L * pi) / static_cast<long double>(g.grid.nlon));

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

std::size_t recurrence_doubles(int B) { return 8 * (static_cast<std::size_t>(B) / 2 + 2); }

void order_recurrence(int B, int u, double* r) {
  const long long uu = static_cast<long long>(u) * u;
  // e_l^2 as one division of integers, exact in doubles below 2^53.
  const auto e2 = [uu](long long l) {
    return static_cast<double>(l * l - uu) / static_cast<double>((2 * l - 1) * (2 * l + 1));
  };
  const auto e = [&](long long l) { return l <= u ? 0.0 : std::sqrt(e2(l)); };
  const int steps = (B - u + 1) / 2;
  double gamma_before = 0.0;  // gamma_(j-1)
  double gamma = std::sqrt(static_cast<double>(2 * u + 3));  // gamma_0 = 1 / e_(u+1)
  for (int j = 0; j < steps; ++j) {
    const long long l = u + 2 * static_cast<long long>(j) + 1;
    const double E = e(l + 1) * e(l + 2);
    const double F = e(l) * e(l - 1);
    // D_j and 1 - D_j over the common denominator (2l-1)(2l+1)(2l+3).
    const long long den = (2 * l - 1) * (2 * l + 1) * (2 * l + 3);
    const long long num = ((l + 1) * (l + 1) - uu) * (2 * l - 1) + (l * l - uu) * (2 * l + 3);
    const double D = static_cast<double>(num) / static_cast<double>(den);
    const double one_minus_D = static_cast<double>(den - num) / static_cast<double>(den);
    const double gamma_after = j == 0 ? gamma : F * gamma_before / E;
    const double a = gamma / (E * gamma_after);
    double* step = r + 8 * static_cast<std::size_t>(j);
    step[0] = a;
    step[1] = -(D * a);
    step[2] = -a;
    step[3] = a * one_minus_D;
    step[4] = e(l) * gamma;                                  // g_j, e_(u+2j+1) gamma_j
    step[5] = j == 0 ? 0.0 : e(l - 1) * gamma_before;        // h_j, e_(u+2j) gamma_(j-1)
    step[6] = gamma;
    step[7] = 0.0;
    gamma_before = gamma;
    gamma = gamma_after;
  }
}

}  // namespace sphaera::sht::detail
