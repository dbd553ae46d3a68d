/*
 * Reserves inaccessible address space with mmap and gives it back with munmap; where mappings are
 * unavailable, the size becomes zero and acquiring succeeds with nothing held.
 */
#include "parallel/address_reserve.h"

#if defined(__unix__) || defined(__APPLE__)
#include <sys/mman.h>
#define SPHAERA_HAVE_MMAP 1
#endif

namespace sphaera::parallel {

bool AddressReserve::acquire(std::size_t bytes) {
  bytes_ = bytes;
  p_ = nullptr;
  if (bytes == 0) return true;
#ifdef SPHAERA_HAVE_MMAP
  void* p = mmap(nullptr, bytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  // bytes_ keeps the requested size while p_ stays null, so held() turns false and a later lend()
  // tries for the same room again.
  if (p == MAP_FAILED) return false;
  p_ = p;
  return true;
#else
  // Without mappings of bare address space, nothing is held back.
  bytes_ = 0;
  return true;
#endif
}

void AddressReserve::release() {
#ifdef SPHAERA_HAVE_MMAP
  if (p_ != nullptr) munmap(p_, bytes_);
#endif
  p_ = nullptr;
}

std::size_t fft_execution_reserve_bytes(std::size_t n, std::size_t rows) {
  // For n = 1024 and rows = 4 this is 2 * 4 * 1032 * 16 + 262144 = 394240 bytes.
  return 2 * rows * (n + 8) * 16 + (std::size_t{1} << 18);
}

}  // namespace sphaera::parallel
