// The Legendre kernels compiled for the x86-64 baseline (SSE2).
#include "sht/kernels.h"

#include <cmath>
#include <cstring>
#include <type_traits>

namespace sphaera::sht::detail {

namespace baseline_set {
#include "sht/kernels_impl.h"
}  // namespace baseline_set

KernelSet baseline_kernels() { return {"baseline", baseline_set::analysis, baseline_set::synthesis}; }

}  // namespace sphaera::sht::detail
