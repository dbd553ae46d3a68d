// The spin kernels compiled for AVX-512 (this file's own target flags): the
// same four-double vectors as AVX2, with 32 registers, so that a synthesis
// walk takes two vectors at once.  The arithmetic of every lane is the
// AVX2 kernels' own, bit for bit.
#include "sht/spin_kernels.h"

#include <immintrin.h>

#include <cmath>
#include <cstring>

namespace sphaera::sht::detail {

namespace spin_avx512_set {
#define SPHAERA_KERNEL_FMA 1
#define SPHAERA_SPIN_SYNTHESIS_VECTORS 2
#include "sht/spin_kernels_impl.h"
#undef SPHAERA_SPIN_SYNTHESIS_VECTORS
#undef SPHAERA_KERNEL_FMA
}  // namespace spin_avx512_set

SpinKernelSet spin_avx512_kernels() {
  return {"avx512", spin_avx512_set::spin_analysis, spin_avx512_set::spin_synthesis};
}

}  // namespace sphaera::sht::detail
