// The spin kernels compiled for the x86-64 baseline (SSE2).
#include "sht/spin_kernels.h"

#include <cmath>
#include <cstring>

namespace sphaera::sht::detail {

namespace spin_baseline_set {
#define SPHAERA_KERNEL_LANES 4
#include "sht/spin_kernels_impl.h"
#undef SPHAERA_SPIN_SYNTHESIS_VECTORS
#undef SPHAERA_SPIN_ANALYSIS_VECTORS
#undef SPHAERA_KERNEL_LANES
}  // namespace spin_baseline_set

SpinKernelSet spin_baseline_kernels() {
  return {"baseline", spin_baseline_set::spin_analysis, spin_baseline_set::spin_synthesis};
}

}  // namespace sphaera::sht::detail
