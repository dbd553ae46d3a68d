// What the engine's stages share: aligned buffers, running work items over
// the call's threads, and how many threads a transform is worth.
#pragma once

#include <sys/mman.h>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <limits>
#include <memory>
#include <new>
#include <vector>

#include "parallel/thread_pool.h"
#include "sht/sht.h"

#include "core/sample_grid.h"

namespace sphaera::sht::detail {

struct FreeDoubles {
  void operator()(double* p) const { std::free(p); }
};
using Doubles = std::unique_ptr<double[], FreeDoubles>;

// Buffers aligned for the vectors (and alike for every FFTW plan and its
// arrays).  The large ones, the spectra, ask for huge pages: their first
// touch then costs a few hundred page faults instead of a few thousand.
inline Doubles allocate(std::size_t n) {
  if (n > std::numeric_limits<std::size_t>::max() / sizeof(double) - (std::size_t{1} << 21)) return Doubles();
  const std::size_t bytes = std::max<std::size_t>(n, 1) * sizeof(double);
  constexpr std::size_t huge = std::size_t{1} << 21;
  const bool large = bytes >= 2 * huge;
  void* p = nullptr;
  if (posix_memalign(&p, large ? huge : 64, bytes) != 0) return Doubles();
#ifdef MADV_HUGEPAGE
  if (large) madvise(p, bytes, MADV_HUGEPAGE);
#endif
  return Doubles(static_cast<double*>(p));
}

// The threads worth starting for a transform of `work` Legendre values (or
// samples): small transforms are over before a thread would have started.
inline unsigned threads_for(std::size_t work, unsigned asked) {
  if (asked == 0) asked = 1;
  const std::size_t useful = std::max<std::size_t>(1, work / 4096);
  return static_cast<unsigned>(std::min<std::size_t>(asked, useful));
}

// Runs items 0 .. n-1 over at most `threads` threads, each worker with its
// own element of `scratch` (grown as needed); `item(i, scratch)` returns
// false when it could not have its memory.
template <class Scratch, class Item>
Status run_items(std::size_t n, unsigned threads, const Execution& exec, std::vector<Scratch>& scratch, Item&& item) {
  threads = std::max<unsigned>(1, std::min<unsigned>(threads, static_cast<unsigned>(std::max<std::size_t>(n, 1))));
  if (scratch.size() < threads) {
    try {
      scratch.resize(threads);
    } catch (const std::bad_alloc&) {
      return Status::out_of_memory;
    }
  }
  const parallel::Outcome o = parallel::run(
      n, threads, [&](std::size_t i, unsigned worker) { return item(i, scratch[worker]); },
      parallel::Poll{exec.interrupt_pending, exec.context});
  return parallel::status_of(o);
}

// The host positions of the run of order m (degrees |m| .. B-1) in the B x B
// coefficient matrix: the packed sequence read row by row, so each step
// moves one column right, or to the start of the next row.
class HostRun {
 public:
  // From degree l0 >= |m| on.  packed_index counts in int, which holds
  // every position up to the largest bandwidth the engine accepts.
  HostRun(int m, int l0, int B) : B_(static_cast<std::size_t>(B)) {
    const std::size_t p = static_cast<std::size_t>(packed_index(l0, m, B));
    row_ = p / B_;
    col_ = p % B_;
  }
  std::size_t at() const { return row_ + B_ * col_; }
  void next() {
    if (++col_ == B_) {
      col_ = 0;
      ++row_;
    }
  }

 private:
  std::size_t B_, row_ = 0, col_ = 0;
};

// One chunk's spectra.
struct Spectra {
  double* data = nullptr;
  std::size_t run = 0;   // doubles of one slot of one map: blocks * block_doubles
  std::size_t maps = 0;  // maps in the chunk
  double* at(std::size_t slot, std::size_t k) const { return data + (slot * maps + k) * run; }
};

}  // namespace sphaera::sht::detail
