// The Legendre kernels compiled for AVX-512 F with FMA, eight doubles a
// vector (this file's own target flags).
#include "sht/kernels.h"

#include <immintrin.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>

namespace sphaera::sht::detail {

namespace avx512_set {
#define SPHAERA_KERNEL_LANES 8
#define SPHAERA_KERNEL_FMA 512
#include "sht/kernels_impl.h"
#include "sht/ring_kernels_impl.h"
#undef SPHAERA_KERNEL_FMA
#undef SPHAERA_KERNEL_LANES
}  // namespace avx512_set

KernelSet avx512_kernels() {
  return {"avx512", avx512_set::analysis, avx512_set::synthesis, avx512_set::block_to_rows, avx512_set::rows_to_block,
          avx512_set::fold_bins, avx512_set::unfold_bins};
}

}  // namespace sphaera::sht::detail
