// The spin kernels compiled for AVX2 with FMA (this file's own target flags).
#include "sht/spin_kernels.h"

#include <immintrin.h>

#include <cmath>
#include <cstring>

namespace sphaera::sht::detail {

namespace spin_avx2_set {
#define SPHAERA_KERNEL_LANES 4
#define SPHAERA_KERNEL_FMA 256
#define SPHAERA_SPIN_ANALYSIS_VECTORS 2
#include "sht/spin_kernels_impl.h"
#undef SPHAERA_SPIN_SYNTHESIS_VECTORS
#undef SPHAERA_SPIN_ANALYSIS_VECTORS
#undef SPHAERA_KERNEL_FMA
#undef SPHAERA_KERNEL_LANES
}  // namespace spin_avx2_set

SpinKernelSet spin_avx2_kernels() { return {"avx2", spin_avx2_set::spin_analysis, spin_avx2_set::spin_synthesis}; }

}  // namespace sphaera::sht::detail
