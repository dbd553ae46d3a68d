// The Legendre kernels compiled for the x86-64 baseline (SSE2).
#include "sht/kernels.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>

namespace sphaera::sht::detail {

namespace baseline_set {
#define SPHAERA_KERNEL_LANES 4
#include "sht/kernels_impl.h"
#include "sht/ring_kernels_impl.h"
#undef SPHAERA_KERNEL_LANES
}  // namespace baseline_set

KernelSet baseline_kernels() {
  return {"baseline",
          baseline_set::analysis,
          baseline_set::synthesis,
          baseline_set::block_to_rows,
          baseline_set::rows_to_block,
          nullptr,
          nullptr};
}

}  // namespace sphaera::sht::detail
