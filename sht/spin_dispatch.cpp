#include <cstring>

#include "sht/spin_kernels.h"

namespace sphaera::sht::detail {

// The spin kernels follow the spin-0 kernels' choice (kernels.h): the
// baseline where those are the baseline (the CPU's, or forced), AVX2 with
// FMA wherever the spin-0 kernels use that or more.
const SpinKernelSet& spin_kernel_set() {
  static const SpinKernelSet avx2 = spin_avx2_kernels();
  static const SpinKernelSet baseline = spin_baseline_kernels();
  return std::strcmp(kernel_set().name, "baseline") == 0 ? baseline : avx2;
}

}  // namespace sphaera::sht::detail
