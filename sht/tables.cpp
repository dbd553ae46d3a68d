#include "sht/tables.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "sht/kernels.h"

namespace sphaera::sht::detail {

namespace {

// The grid's quadrature weight at colatitude theta,
//   w = (2 / B) sin theta sum_(k < B) sin((2k+1) theta) / (2k+1),
// in long double, the sines by rotating (cos, sin)((2k+1) theta) by 2 theta:
// a rotation keeps its rounding from growing faster than the count of
// steps, so the weight comes out right to the last bit of a double (a sum
// of double sines of large angles carries up to a few 1e-13 at B = 1024,
// which the transforms' round trip would show).
long double quadrature_weight(long double theta, int B) {
  const long double c2 = std::cos(2.0L * theta), s2 = std::sin(2.0L * theta);
  long double c = std::cos(theta), s = std::sin(theta);
  long double sum = 0.0L;
  for (int k = 0; k < B; ++k) {
    sum += s / static_cast<long double>(2 * k + 1);
    const long double next_c = c * c2 - s * s2;
    s = s * c2 + c * s2;
    c = next_c;
  }
  return 2.0L / static_cast<long double>(B) * std::sin(theta) * sum;
}

}  // namespace

Tables make_tables(int B) {
  Tables t;
  t.B = B;
  t.blocks = (B + block_pairs - 1) / block_pairs;
  const std::size_t padded = static_cast<std::size_t>(t.blocks) * block_pairs;
  t.x.assign(padded, 0.0);
  t.x_low.assign(padded, 0.0);
  t.weight.assign(padded, 0.0);

  const long double pi = 3.141592653589793238462643383279502884L;
  const long double factor = std::sqrt(pi / 2.0L) / static_cast<long double>(B);

  t.bits = 1;
  while ((1 << t.bits) <= B) ++t.bits;
  t.power_mantissa.assign(padded * static_cast<std::size_t>(t.bits), 0.0);
  t.power_exponent.assign(padded * static_cast<std::size_t>(t.bits), 0);

  for (int i = 0; i < B; ++i) {
    // The angle and its sine in long double: sin^m of a double sine would
    // carry m times its rounding.
    const long double theta = static_cast<long double>(2 * i + 1) * pi / static_cast<long double>(4 * B);
    const long double x = std::cos(theta);
    t.x[static_cast<std::size_t>(i)] = static_cast<double>(x);
    if (std::sin(theta) < 0.5L)
      t.x_low[static_cast<std::size_t>(i)] = static_cast<double>(x - static_cast<long double>(t.x[static_cast<std::size_t>(i)]));
    t.weight[static_cast<std::size_t>(i)] = static_cast<double>(quadrature_weight(theta, B) * factor);
    int e = 0;
    long double m = std::frexp(std::sin(theta), &e);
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

void order_start(const Tables& t, int u, double* start, int* scale) {
  const std::size_t padded = static_cast<std::size_t>(t.blocks) * block_pairs;
  const std::size_t B = static_cast<std::size_t>(t.B);
  const double first = ((u % 2 == 1) ? -1.0 : 1.0) * t.norm[static_cast<std::size_t>(u)];
  for (std::size_t i = 0; i < B; ++i) {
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
    for (std::size_t i = 0; i < B; ++i) {
      start[i] *= pm[i];
      scale[i] += pe[i];
    }
  }
  // Now start[i] * 2^scale[i] is the value: give it an exponent in
  // [-scale_bits/2, scale_bits/2) and count the factors 2^-scale_bits taken
  // out.  The product is a normal number, so its exponent field is exact.
  constexpr std::uint64_t exponent_field = std::uint64_t{0x7ff} << 52;
  for (std::size_t i = 0; i < B; ++i) {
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
  for (std::size_t i = B; i < padded; ++i) {
    start[i] = 0.0;
    scale[i] = 0;
  }
}

void order_recurrence(int B, int u, double* a, double* c) {
  a[0] = 0.0;
  c[0] = 1.0;
  const double uu = static_cast<double>(u) * static_cast<double>(u);
  for (int l = u + 1; l <= B; ++l) {
    const double ll = static_cast<double>(l) * static_cast<double>(l);
    const double l1 = static_cast<double>(l - 1) * static_cast<double>(l - 1);
    const double d = ll - uu;  // exact: integers below 2^53
    const std::size_t i = static_cast<std::size_t>(l - u);
    const double alpha = std::sqrt((4.0 * ll - 1.0) / d);
    if (i == 1) {
      c[1] = 1.0;
    } else {
      const double beta = std::sqrt((static_cast<double>(2 * l + 1) * (l1 - uu)) / (static_cast<double>(2 * l - 3) * d));
      c[i] = beta * c[i - 2];
    }
    a[i] = alpha * c[i - 1] / c[i];
  }
}

}  // namespace sphaera::sht::detail
