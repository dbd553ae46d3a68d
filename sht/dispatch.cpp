// Which Legendre kernels run: the best set this CPU has, unless a test forces
// another it has.
#include <atomic>

#include "sht/kernels.h"

namespace sphaera::sht::detail {

namespace {

bool cpu_has(KernelChoice choice) {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_cpu_init();
  switch (choice) {
    case KernelChoice::best:
    case KernelChoice::baseline: return true;
    case KernelChoice::avx2: return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
    case KernelChoice::avx512:
      return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("fma");
  }
  return false;
#else
  return choice == KernelChoice::best || choice == KernelChoice::baseline;
#endif
}

// Each set is made on first use, and only then: the function that makes it
// is compiled for its own instructions, which a CPU without them cannot run.
const KernelSet& set_of(KernelChoice choice) {
  if (choice == KernelChoice::best)
    choice = cpu_has(KernelChoice::avx512) ? KernelChoice::avx512
             : cpu_has(KernelChoice::avx2) ? KernelChoice::avx2
                                            : KernelChoice::baseline;
  switch (choice) {
    case KernelChoice::avx512: {
      static const KernelSet avx512 = avx512_kernels();
      return avx512;
    }
    case KernelChoice::avx2: {
      static const KernelSet avx2 = avx2_kernels();
      return avx2;
    }
    default: {
      static const KernelSet baseline = baseline_kernels();
      return baseline;
    }
  }
}

std::atomic<KernelChoice> forced{KernelChoice::best};

}  // namespace

const KernelSet& kernel_set() { return set_of(forced.load(std::memory_order_relaxed)); }

// The kernels' working memory, for every set (vectors of up to 8 doubles,
// groups of up to 4 vectors; kernels_impl.h): a group's values of both
// chains at every step, then the synthesis' coefficients of every step
// (3 Q a map); the analysis' per-degree results (up to 4 a degree and map),
// then its lane sums of every step (3 Q vectors a map).
std::size_t order_scratch_doubles(int B, int maps) {
  const std::size_t steps = static_cast<std::size_t>(B) / 2 + 1;
  return 2 * (steps + 1) * 32 + steps * static_cast<std::size_t>(maps) * 3 * 4;
}

std::size_t order_sums_doubles(int B, int maps) {
  const std::size_t steps = static_cast<std::size_t>(B) / 2 + 1;
  return static_cast<std::size_t>(maps) * (4 * static_cast<std::size_t>(B) + steps * 3 * 4 * 8);
}

bool cpu_runs(KernelChoice choice) { return cpu_has(choice); }

bool choose_kernels(KernelChoice choice) {
  if (!cpu_has(choice)) return false;
  forced.store(choice, std::memory_order_relaxed);
  return true;
}

}  // namespace sphaera::sht::detail
