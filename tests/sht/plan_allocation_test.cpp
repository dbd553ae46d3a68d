// The ring stage lends its address reserve only to plans that may allocate
// while they run: a plan said not to must not allocate, for every length
// of ring the grids have.  The test counts the allocations FFTW makes while
// the engine's own plans run on arrays of their layout.

#include <fftw3.h>
#include <gtest/gtest.h>

#include <cstddef>
#include <memory>

#include "sht/cache.h"
#include "sht/engine.h"
#include "sht/rings.h"

#include "tests/support/sanitizer.h"

namespace {
int counting = 0;
std::size_t allocations = 0;
}  // namespace

#if !defined(SPHAERA_ADDRESS_SANITIZER)
// FFTW takes its memory through malloc and memalign; these count the calls
// and hand them to the C library's allocator.
extern "C" void* __libc_malloc(std::size_t);
extern "C" void* __libc_memalign(std::size_t, std::size_t);
extern "C" void* malloc(std::size_t n) {
  if (counting) ++allocations;
  return __libc_malloc(n);
}
extern "C" void* memalign(std::size_t a, std::size_t n) {
  if (counting) ++allocations;
  return __libc_memalign(a, n);
}
#endif

namespace {

using namespace sphaera::sht;
using namespace sphaera::sht::detail;

template <class F>
std::size_t allocations_of(F&& f) {
  allocations = 0;
  counting = 1;
  f();
  counting = 0;
  return allocations;
}

TEST(PlanAllocation, PlansSaidNotToAllocateDoNot) {
#if defined(SPHAERA_ADDRESS_SANITIZER)
  GTEST_SKIP() << "the sanitizer's allocator takes every malloc itself";
#endif
  // Square grids' rows (2B), the grids users hold (360, 1440, 2048), odd
  // lengths, primes FFTW does by Rader's or Bluestein's algorithm, and
  // lengths with a large prime factor.
  const int lengths[] = {1, 2, 3, 4, 6, 17, 34, 128, 179, 180, 181, 360, 722, 1018, 1031, 1440, 2048, 4099, 8192};
  int allocating = 0;
  for (const int n : lengths) {
    for (const bool real : {true, false}) {
      std::shared_ptr<Entry> entry = entry_for(Grid{Rule::fejer1, 2, static_cast<std::size_t>(n), 0.0}, 1);
      ASSERT_TRUE(entry);
      RingStage stage;
      ASSERT_EQ(stage.begin(entry, 1, real, 1), Status::ok);
      const RingPlans& p = entry->plans;
      const bool said = real ? p.real_allocates : p.complex_allocates;
      const std::size_t rows = static_cast<std::size_t>(fft_rows) * 2 * static_cast<std::size_t>(complex_row(n) + real_row(n));
      Doubles a = allocate(rows), b = allocate(rows);
      ASSERT_TRUE(a && b);
      for (std::size_t i = 0; i < rows; ++i) a[i] = b[i] = 0.25;
      const std::size_t taken = allocations_of([&] {
        if (real && p.real_by_half) {  // complex plans of half the length
          fftw_execute_dft(p.real_forward, reinterpret_cast<fftw_complex*>(a.get()), reinterpret_cast<fftw_complex*>(b.get()));
          fftw_execute_dft(p.real_backward, reinterpret_cast<fftw_complex*>(b.get()), reinterpret_cast<fftw_complex*>(a.get()));
        } else if (real) {
          fftw_execute_dft_r2c(p.real_forward, a.get(), reinterpret_cast<fftw_complex*>(b.get()));
          fftw_execute_dft_c2r(p.real_backward, reinterpret_cast<fftw_complex*>(b.get()), a.get());
        } else {
          fftw_execute_dft(p.forward, reinterpret_cast<fftw_complex*>(a.get()), reinterpret_cast<fftw_complex*>(a.get()));
          fftw_execute_dft(p.backward, reinterpret_cast<fftw_complex*>(a.get()), reinterpret_cast<fftw_complex*>(a.get()));
        }
      });
      if (!said) {
        EXPECT_EQ(taken, 0u) << "rows of " << n << (real ? ", real" : ", complex");
      } else if (taken > 0) {
        ++allocating;
      }
    }
  }
  // The lengths include plans that do allocate, and they are told apart.
  EXPECT_GT(allocating, 0);
}

}  // namespace
