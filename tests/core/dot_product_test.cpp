// Part of the core: the four-partial-sum dot product.

#include <gtest/gtest.h>

#include <vector>

#include "core/dot_product.h"

namespace {

using sphaera::strided_dot;

// The order of rounding written out: the first count mod 4 terms into S1,
// then groups of four, term j of each group into Sj, the tail into S1 last.
double written_out(const std::vector<double>& a, const std::vector<double>& b, int count, double tail) {
  double s[4] = {0.0, 0.0, 0.0, 0.0};
  const int head = count % 4;
  for (int j = 0; j < head; ++j) s[0] += a[j] * b[2 * j];
  for (int j = head; j < count; ++j) s[(j - head) % 4] += a[j] * b[2 * j];
  s[0] += tail;
  return ((s[0] + s[1]) + s[2]) + s[3];
}

TEST(StridedDot, ReadsEverySecondValue) {
  const std::vector<double> a = {1, 2, 3};
  const std::vector<double> b = {10, -1, 20, -1, 30, -1};
  EXPECT_EQ(strided_dot(a.data(), b.data(), 3), 140.0);
  EXPECT_EQ(strided_dot(a.data(), b.data(), 0), 0.0);
  EXPECT_EQ(strided_dot(a.data(), b.data(), 0, 2.5), 2.5);
  EXPECT_EQ(strided_dot(a.data(), b.data(), 2, 0.5), 50.5);
}

TEST(StridedDot, BitForBitTheFixedOrderOfRounding) {
  // Values of mixed magnitudes so that every order of summation rounds
  // differently; the result must match the written-out order to the bit.
  std::vector<double> a(64), b(128);
  for (int i = 0; i < 64; ++i) a[i] = (i % 3 == 0 ? 1e16 : 1.0) * (1.0 + i * 0.37) * (i % 2 ? -1 : 1);
  for (int i = 0; i < 128; ++i) b[i] = 0.1 * (i + 1) + (i % 5 == 0 ? 1e-7 : 0.0);
  for (int count = 0; count <= 64; ++count)
    for (double tail : {0.0, 3.3e15, -0.7}) {
      EXPECT_EQ(strided_dot(a.data(), b.data(), count, tail), written_out(a, b, count, tail))
          << "count=" << count << " tail=" << tail;
    }
}

}  // namespace
