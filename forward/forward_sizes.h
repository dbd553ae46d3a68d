// Sizes of the buffers of one ylmforward call, computed so that nothing can
// overflow.
#pragma once

#include <cstddef>

#include "core/sample_grid.h"

namespace sphaera {

struct ForwardSizes {
  int side = 0;                     // M = 2B
  int bandwidth = 0;                // B
  std::size_t grid_doubles = 0;     // M * M
  std::size_t grid_bytes = 0;       // 8 * M * M: the zero imaginary part
  std::size_t workspace_bytes = 0;  // (80B + 192) * B
  std::size_t weights_bytes = 0;    // 32 * B
};

// Sizes for an M x M argument, M > 0 and even.  False when B = M / 2 exceeds
// max_bandwidth or a byte count does not fit in std::size_t.
bool forward_sizes(std::size_t M, ForwardSizes* sizes);

}  // namespace sphaera
