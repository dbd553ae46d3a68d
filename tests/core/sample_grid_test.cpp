// Part of the core: the in-place transposition between host and core
// storage, and the packed coefficient order.

#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

#include "core/sample_grid.h"

namespace {

using sphaera::packed_index;
using sphaera::transpose_square;

std::vector<double> numbered(int n) {
  std::vector<double> a(static_cast<std::size_t>(n) * n);
  for (std::size_t i = 0; i < a.size(); ++i) a[i] = static_cast<double>(i) + 0.25;
  return a;
}

TEST(TransposeSquare, SwapsEveryPairAndKeepsTheDiagonal) {
  for (int n = 0; n <= 13; ++n) {
    const std::vector<double> original = numbered(n);
    std::vector<double> a = original;
    transpose_square(a.data(), n);
    for (int r = 0; r < n; ++r)
      for (int c = 0; c < n; ++c)
        ASSERT_EQ(a[r * n + c], original[c * n + r]) << "n=" << n << " r=" << r << " c=" << c;
  }
}

TEST(TransposeSquare, TwiceRestores) {
  for (int n : {2, 3, 4, 5, 8, 9, 17, 64}) {
    const std::vector<double> original = numbered(n);
    std::vector<double> a = original;
    transpose_square(a.data(), n);
    transpose_square(a.data(), n);
    EXPECT_EQ(a, original) << "n=" << n;
  }
}

TEST(TransposeSquare, SmallSidesDoNothing) {
  double one = 7.5;
  transpose_square(&one, 1);
  EXPECT_EQ(one, 7.5);
  double untouched = 3.0;
  transpose_square(&untouched, 0);
  transpose_square(&untouched, -2);
  EXPECT_EQ(untouched, 3.0);
}

TEST(TransposeSquare, HostGridBecomesCoreGrid) {
  for (int B : {1, 2, 3, 5}) {
    const int side = 2 * B;
    // Host storage: element (t, j) at j * side + t.
    std::vector<double> a(static_cast<std::size_t>(side) * side);
    for (int t = 0; t < side; ++t)
      for (int j = 0; j < side; ++j) a[j * side + t] = 100.0 * t + j;
    transpose_square(a.data(), side);
    for (int t = 0; t < side; ++t)
      for (int j = 0; j < side; ++j) ASSERT_EQ(a[t * side + j], 100.0 * t + j);
  }
}

TEST(PackedIndex, OneToOneOntoTheSequenceAndWalkedInRunOrder) {
  for (int B = 1; B <= 40; ++B) {
    std::set<int> seen;
    for (int l = 0; l < B; ++l)
      for (int m = -l; m <= l; ++m) {
        const int k = packed_index(l, m, B);
        ASSERT_GE(k, 0);
        ASSERT_LT(k, B * B);
        ASSERT_TRUE(seen.insert(k).second) << "B=" << B << " (" << l << ", " << m << ")";
      }
    ASSERT_EQ(static_cast<int>(seen.size()), B * B);

    // Orders 0 .. B-1, then -(B-1) .. -1, each by increasing degree, visit
    // 0, 1, 2, ... in turn; each run starts at packed_index(|m|, m, B).
    int expected = 0;
    std::vector<int> orders;
    for (int m = 0; m < B; ++m) orders.push_back(m);
    for (int m = -(B - 1); m <= -1; ++m) orders.push_back(m);
    for (int m : orders) {
      const int u = m < 0 ? -m : m;
      ASSERT_EQ(packed_index(u, m, B), expected) << "run start, B=" << B << " m=" << m;
      for (int l = u; l < B; ++l) ASSERT_EQ(packed_index(l, m, B), expected++) << "B=" << B;
    }
    ASSERT_EQ(expected, B * B);
  }
}

// The worked examples: cell (row, column) of the B x B matrix holds s[row * B + column].
TEST(PackedIndex, WorkedExamples) {
  using LM = std::pair<int, int>;
  const std::vector<LM> b4 = {{0, 0}, {1, 0},  {2, 0},  {3, 0},  {1, 1},  {2, 1},  {3, 1},  {2, 2},
                              {3, 2}, {3, 3},  {3, -3}, {2, -2}, {3, -2}, {1, -1}, {2, -1}, {3, -1}};
  for (std::size_t k = 0; k < b4.size(); ++k) EXPECT_EQ(packed_index(b4[k].first, b4[k].second, 4), int(k));
  EXPECT_EQ(packed_index(3, -3, 4) / 4, 2);
  EXPECT_EQ(packed_index(3, -3, 4) % 4, 2);
  EXPECT_EQ(packed_index(1, -1, 4) / 4, 3);
  EXPECT_EQ(packed_index(1, -1, 4) % 4, 1);

  const std::vector<LM> b3 = {{0, 0}, {1, 0}, {2, 0}, {1, 1}, {2, 1}, {2, 2}, {2, -2}, {1, -1}, {2, -1}};
  for (std::size_t k = 0; k < b3.size(); ++k) EXPECT_EQ(packed_index(b3[k].first, b3[k].second, 3), int(k));

  const std::vector<LM> b2 = {{0, 0}, {1, 0}, {1, 1}, {1, -1}};
  for (std::size_t k = 0; k < b2.size(); ++k) EXPECT_EQ(packed_index(b2[k].first, b2[k].second, 2), int(k));

  EXPECT_EQ(packed_index(0, 0, 1), 0);
}

// The largest bandwidth the modules accept, B = 46340 (B * B still an int):
// the last positions of both halves are in range and meet exactly.
TEST(PackedIndex, LargestAcceptedBandwidth) {
  const int B = 46340;
  EXPECT_EQ(packed_index(B - 1, B - 1, B), B * (B + 1) / 2 - 1);
  EXPECT_EQ(packed_index(B - 1, -(B - 1), B), B * (B + 1) / 2);
  EXPECT_EQ(packed_index(B - 1, -1, B), B * B - 1);
}

}  // namespace
