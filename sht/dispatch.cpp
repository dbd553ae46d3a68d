#include <atomic>

#include "sht/kernels.h"

namespace sphaera::sht::detail {

namespace {

bool cpu_has_avx2_fma() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
#else
  return false;
#endif
}

std::atomic<bool> forced_baseline{false};

}  // namespace

const KernelSet& kernel_set() {
  static const KernelSet best = cpu_has_avx2_fma() ? avx2_kernels() : baseline_kernels();
  static const KernelSet baseline = baseline_kernels();
  return forced_baseline.load(std::memory_order_relaxed) ? baseline : best;
}

void choose_kernels(KernelChoice choice) {
  forced_baseline.store(choice == KernelChoice::baseline, std::memory_order_relaxed);
}

}  // namespace sphaera::sht::detail
