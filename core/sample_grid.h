// Sample grid and packed coefficient order shared by both transforms.
//
// Host matrices are column-major, the core works row-major; one in-place
// transposition converts a square array between the two.  The B x B
// coefficient matrix, read row by row, is the packed coefficient sequence:
// the runs of orders 0 .. B-1, then -(B-1) .. -1, each by increasing degree.
#pragma once

namespace sphaera {

// The largest bandwidth the transforms accept: B * B, the length of the
// packed coefficient sequence, must be an int (46340^2 < 2^31 <= 46341^2).
inline constexpr int max_bandwidth = 46340;
static_assert(static_cast<long long>(max_bandwidth) * max_bandwidth <= 2147483647LL &&
              static_cast<long long>(max_bandwidth + 1) * (max_bandwidth + 1) > 2147483647LL,
              "max_bandwidth is the largest B whose B * B is an int");

// Transposes the n x n array `a` in place.  n <= 1 leaves it unchanged.
void transpose_square(double* a, int n);

// Position of coefficient (l, m) in the packed sequence of bandwidth B,
// for 0 <= |m| <= l < B.
int packed_index(int l, int m, int B);

}  // namespace sphaera
