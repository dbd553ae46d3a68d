#include <atomic>
#include <cstring>

#include "sht/spin_kernels.h"

namespace sphaera::sht::detail {

namespace {

std::atomic<bool> avx512_allowed{true};

bool cpu_has_avx512() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512vl");
#else
  return false;
#endif
}

}  // namespace

// The spin kernels follow the spin-0 kernels' choice (kernels.h): the
// baseline where those are the baseline (the CPU's, or forced); otherwise
// AVX-512 where the CPU has it, else AVX2 with FMA.
// Each set is made on first use only (as the spin-0 sets are): the function
// that makes it is compiled for its own instructions.
const SpinKernelSet& spin_kernel_set() {
  static const bool has_avx512 = cpu_has_avx512();
  if (std::strcmp(kernel_set().name, "baseline") == 0) {
    static const SpinKernelSet baseline = spin_baseline_kernels();
    return baseline;
  }
  if (has_avx512 && avx512_allowed.load(std::memory_order_relaxed)) {
    static const SpinKernelSet avx512 = spin_avx512_kernels();
    return avx512;
  }
  static const SpinKernelSet avx2 = spin_avx2_kernels();
  return avx2;
}

void choose_spin_avx512(bool allowed) { avx512_allowed.store(allowed, std::memory_order_relaxed); }

}  // namespace sphaera::sht::detail
