// Sizes of the buffers of one ylmforward call, computed so that nothing can
// overflow.
#pragma once

#include <cstddef>

namespace sphaera {

// The largest bandwidth ylmforward accepts: B * B, the length of the packed
// coefficient sequence, must be an int (46340^2 < 2^31 <= 46341^2).
inline constexpr int max_forward_bandwidth = 46340;

struct ForwardSizes {
  int side = 0;                     // M = 2B
  int bandwidth = 0;                // B
  std::size_t grid_doubles = 0;     // M * M
  std::size_t grid_bytes = 0;       // 8 * M * M: the zero imaginary part
  std::size_t workspace_bytes = 0;  // (80B + 192) * B
  std::size_t weights_bytes = 0;    // 32 * B
};

// Sizes for an M x M argument, M > 0 and even.  False when B = M / 2 exceeds
// max_forward_bandwidth or a byte count does not fit in std::size_t.
bool forward_sizes(std::size_t M, ForwardSizes* sizes);

}  // namespace sphaera
