// The Legendre kernels compiled for AVX2 with FMA (this file's own target flags).
#include "sht/kernels.h"

#include <immintrin.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>

namespace sphaera::sht::detail {

namespace avx2_set {
#define SPHAERA_KERNEL_LANES 4
#define SPHAERA_KERNEL_FMA 256
#include "sht/kernels_impl.h"
#include "sht/ring_kernels_impl.h"
#undef SPHAERA_KERNEL_FMA
#undef SPHAERA_KERNEL_LANES
}  // namespace avx2_set

KernelSet avx2_kernels() {
  return {"avx2", avx2_set::analysis, avx2_set::synthesis, avx2_set::block_to_rows, avx2_set::rows_to_block,
          avx2_set::fold_bins, avx2_set::unfold_bins};
}

}  // namespace sphaera::sht::detail
