// Independent reference values of the Wigner functions, in long double;
// nothing here uses the code under test.
#pragma once

#include <cmath>
#include <complex>

namespace sphaera::reference {

// d^l_{m,n}(pi/2) from Wigner's sum.  At a quarter turn every term carries
// 2^-l, and the sum's terms are multinomial coefficients
//   (2l)! / ((l+n-s)! s! (m-n+s)! (l-m-s)!),
// added exactly in 128-bit integers (l <= 30 keeps them below 2^120), so the
// only roundings are those of the factorial square root.
inline long double wigner_half_pi(int l, int m, int n) {
  auto factorial = [](int k) {
    long double f = 1.0L;
    for (int i = 2; i <= k; ++i) f *= i;
    return f;
  };
  // multinomial(2l; a, b, c, d) built factor by factor to stay exact.
  auto multinomial = [&](int a, int b, int c, int d) {
    __int128 r = 1;
    int done = 0;
    for (int part : {a, b, c, d}) {
      for (int i = 1; i <= part; ++i) {
        ++done;
        r = r * done / i;  // binomial(done, i) times the earlier parts stays integral
      }
    }
    return r;
  };
  __int128 sum = 0;
  for (int s = 0; s <= 2 * l; ++s) {
    const int a = l + n - s, c = m - n + s, d = l - m - s;
    if (a < 0 || c < 0 || d < 0) continue;
    const __int128 term = multinomial(a, s, c, d);
    sum += ((m - n + s) % 2 == 0) ? term : -term;
  }
  const long double root =
      std::sqrt(factorial(l + m) * factorial(l - m) * factorial(l + n) * factorial(l - n));
  return std::ldexp(static_cast<long double>(sum) * root / factorial(2 * l), -l);
}

}  // namespace sphaera::reference
