// The regrouping of a cosine-series table by cosine index, checked against the
// table layout written out from its definition: row l of order m lists the
// cosine indices k = n_l mod 2, n_l mod 2 + 2, ..., n_l with n_l = l - m mod 2.

#include "core/cosine_table.h"
#include "inverse/transposed_cosine_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <vector>

namespace sphaera {
namespace {

constexpr int largest_B = 40;

struct Entry {
  int l;
  int k;
};

// The table of order m, entry by entry in storage order.
std::vector<Entry> table_entries(int B, int m) {
  std::vector<Entry> entries;
  for (int l = m; l < B; ++l) {
    const int n = l - m % 2;
    for (int k = n % 2; k <= n; k += 2) entries.push_back({l, k});
  }
  return entries;
}

// Table positions in the order the transposed form must list them: cosine
// index by cosine index, and within one index by increasing degree.
std::vector<int> transposed_source_positions(int B, int m) {
  const std::vector<Entry> entries = table_entries(B, m);
  std::vector<int> positions;
  for (int i = 0; i < B; ++i)
    for (std::size_t p = 0; p < entries.size(); ++p)
      if (entries[p].k == i) positions.push_back(static_cast<int>(p));
  return positions;
}

int entries_of_index(int B, int m, int i) {
  const std::vector<Entry> entries = table_entries(B, m);
  return static_cast<int>(
      std::count_if(entries.begin(), entries.end(), [i](const Entry& e) { return e.k == i; }));
}

// Transposes a table whose values are their own positions.
std::vector<int> gathered_positions(int B, int m) {
  const int size = cosine_table_size(m, B);
  std::vector<double> table(static_cast<std::size_t>(size));
  std::iota(table.begin(), table.end(), 0.0);
  // One guard value past the end catches a write beyond the transposed form.
  std::vector<double> transposed(static_cast<std::size_t>(size) + 1, -1.0);
  transpose_cosine_table(B, m, table.data(), transposed.data());
  EXPECT_EQ(transposed.back(), -1.0) << "B=" << B << " m=" << m;
  return std::vector<int>(transposed.begin(), transposed.end() - 1);
}

TEST(CosineTableSize, BothClosedFormsCountTheRowsOfTheTable) {
  for (int B = 1; B <= largest_B; ++B)
    for (int m = 0; m < B; ++m) {
      int rows_total = 0;
      for (int l = m; l < B; ++l) rows_total += (l - m % 2) / 2 + 1;
      EXPECT_EQ(cosine_table_size(m, B), rows_total) << "B=" << B << " m=" << m;
      // The table builder writes exactly this many values.
      EXPECT_EQ(cosine_table_size(m, B), cosine_table_offset(m, B)) << "B=" << B << " m=" << m;
    }
}

TEST(TransposedRowLength, CaseTableAndCountAgree) {
  // The case form of the row length, by parity of B and m.
  auto by_cases = [](int i, int m, int B) {
    const bool odd_B = B % 2 == 1;
    if (m % 2 == 0) {
      if (m == 0 || i >= m) return (B - i) / 2 + (odd_B ? (i + 1) % 2 : i % 2);
      return (B - m) / 2 + (odd_B ? (i + 1) % 2 : 0);
    }
    if (m == 1 || i >= m - 1) return (B - i) / 2;
    return (B - m + 1) / 2 - (odd_B ? 0 : i % 2);
  };
  for (int B = 1; B <= largest_B; ++B)
    for (int m = 0; m < B; ++m) {
      int total = 0;
      for (int i = 0; i < B; ++i) {
        const int length = transposed_row_length(i, m, B);
        EXPECT_EQ(length, by_cases(i, m, B)) << "B=" << B << " m=" << m << " i=" << i;
        EXPECT_EQ(length, entries_of_index(B, m, i)) << "B=" << B << " m=" << m << " i=" << i;
        total += length;
      }
      EXPECT_EQ(total, cosine_table_size(m, B)) << "B=" << B << " m=" << m;
      if (m % 2 == 1) {
        EXPECT_EQ(transposed_row_length(B - 1, m, B), 0) << "B=" << B << " m=" << m;
      }
    }
}

TEST(TransposeCosineTable, WorkedExamples) {
  struct Case {
    int B, m;
    std::vector<int> positions;
  };
  const std::vector<Case> cases = {
      {1, 0, {0}},
      {5, 0, {0, 2, 6, 1, 4, 3, 7, 5, 8}},
      {5, 1, {0, 2, 1, 4, 3, 5}},
      {5, 2, {0, 4, 2, 1, 5, 3, 6}},
      {6, 3, {0, 4, 2, 1, 5, 3, 6}},
      {4, 3, {0, 1}},  // a single degree stays as it is
  };
  for (const Case& c : cases)
    EXPECT_EQ(gathered_positions(c.B, c.m), c.positions) << "B=" << c.B << " m=" << c.m;

  std::vector<int> lengths;
  for (int i = 0; i < 5; ++i) lengths.push_back(transposed_row_length(i, 1, 5));
  EXPECT_EQ(lengths, (std::vector<int>{2, 2, 1, 1, 0}));
}

TEST(TransposeCosineTable, GathersEveryEntryOnceByCosineIndex) {
  for (int B = 1; B <= largest_B; ++B)
    for (int m = 0; m < B; ++m) {
      const std::vector<int> gathered = gathered_positions(B, m);
      ASSERT_EQ(gathered, transposed_source_positions(B, m)) << "B=" << B << " m=" << m;
      std::vector<int> sorted = gathered;
      std::sort(sorted.begin(), sorted.end());
      std::vector<int> every(sorted.size());
      std::iota(every.begin(), every.end(), 0);
      EXPECT_EQ(sorted, every) << "B=" << B << " m=" << m;
    }
}

TEST(TransposedRowFirstDegree, RowsStartAtTheirLowestContributingDegree) {
  for (int B = 1; B <= largest_B; ++B)
    for (int m = 0; m < B; ++m)
      for (int i = 0; i < B; ++i) {
        if (transposed_row_length(i, m, B) == 0) continue;
        int lowest = -1;
        for (const Entry& e : table_entries(B, m))
          if (e.k == i && (lowest < 0 || e.l < lowest)) lowest = e.l;
        EXPECT_EQ(transposed_row_first_degree(i, m), lowest) << "B=" << B << " m=" << m << " i=" << i;
      }
}

}  // namespace
}  // namespace sphaera
