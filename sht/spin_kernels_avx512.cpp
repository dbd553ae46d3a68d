// The spin kernels compiled for AVX-512 (this file's own target flags):
// eight-double vectors and 32 registers, so that a synthesis walk takes two
// vectors at once.  The same values as the AVX2 kernels, to rounding (the
// analysis adds its lanes in another grouping).
#include "sht/spin_kernels.h"

#include <immintrin.h>

#include <cmath>
#include <cstring>

namespace sphaera::sht::detail {

namespace spin_avx512_set {
#define SPHAERA_KERNEL_LANES 8
#define SPHAERA_KERNEL_FMA 512
#define SPHAERA_SPIN_SYNTHESIS_VECTORS 2
#include "sht/spin_kernels_impl.h"
#undef SPHAERA_SPIN_SYNTHESIS_VECTORS
#undef SPHAERA_SPIN_ANALYSIS_VECTORS
#undef SPHAERA_KERNEL_FMA
#undef SPHAERA_KERNEL_LANES
}  // namespace spin_avx512_set

SpinKernelSet spin_avx512_kernels() {
  return {"avx512", spin_avx512_set::spin_analysis, spin_avx512_set::spin_synthesis};
}

}  // namespace sphaera::sht::detail
