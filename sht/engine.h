// What the engine's stages share: aligned buffers, running work items over
// the call's threads, and how many threads a transform is worth.
#pragma once

#include <sys/mman.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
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

inline constexpr std::size_t huge_page = std::size_t{1} << 21;

// Asks for huge pages behind the whole 2 MB pages of a large buffer (from
// 4 MB on) that has not been written yet: its first touch then costs a few
// page faults instead of thousands, which threads writing the same pages
// would otherwise wait on one another for.  The caller's results are such
// buffers (a host gives fresh memory for each), and so are the rings'
// Fourier coefficients the stages hand on.
// Only a hint: where the system declines, nothing changes.
inline void advise_huge_pages(void* p, std::size_t bytes) {
#ifdef MADV_HUGEPAGE
  if (p == nullptr || bytes < 2 * huge_page) return;
  const std::uintptr_t at = reinterpret_cast<std::uintptr_t>(p);
  const std::uintptr_t first = (at + huge_page - 1) & ~(std::uintptr_t{huge_page} - 1);
  const std::uintptr_t last = (at + bytes) & ~(std::uintptr_t{huge_page} - 1);
  if (last > first) madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
#else
  (void)p;
  (void)bytes;
#endif
}

// The same for `count` elements of a caller's result in either layout.
inline void advise_huge_pages(const parallel::OutParts& to, std::size_t count) {
  if (to.step == 2) {
    advise_huge_pages(to.re, 2 * count * sizeof(double));
    return;
  }
  advise_huge_pages(to.re, count * sizeof(double));
  advise_huge_pages(to.im, count * sizeof(double));
}

// Buffers aligned for the vectors (and alike for every FFTW plan and its
// arrays); the large ones on huge pages.
inline Doubles allocate(std::size_t n) {
  if (n > std::numeric_limits<std::size_t>::max() / sizeof(double) - huge_page) return Doubles();
  const std::size_t bytes = std::max<std::size_t>(n, 1) * sizeof(double);
  const bool large = bytes >= 2 * huge_page;
  void* p = nullptr;
  if (posix_memalign(&p, large ? huge_page : 64, bytes) != 0) return Doubles();
  advise_huge_pages(p, bytes);
  return Doubles(static_cast<double*>(p));
}

// The spectra a call hands from one stage to the other, its largest buffer
// (67 MB for a complex or spin map at B = 1024).  Fresh memory for them
// cost its page faults at every call, 11% of a spin analysis at B = 1024
// on 8 threads, so one such buffer of at most kept_spectra_bytes is kept
// between calls (cache.cpp; release_cache() drops it).  A lease takes it
// when it is large enough and no other call holds it, else allocates one
// (null when out of memory), and gives it back when it ends.  A call
// writes every value of the spectra it reads, so what an earlier call left
// there never shows.
inline constexpr std::size_t kept_spectra_bytes = std::size_t(80) << 20;

class SpectraLease {
 public:
  SpectraLease() = default;
  explicit SpectraLease(std::size_t doubles);
  SpectraLease(SpectraLease&& o) noexcept : buffer_(std::move(o.buffer_)), doubles_(o.doubles_) { o.doubles_ = 0; }
  SpectraLease& operator=(SpectraLease&& o) noexcept {
    if (this != &o) {
      give_back();
      buffer_ = std::move(o.buffer_);
      doubles_ = o.doubles_;
      o.doubles_ = 0;
    }
    return *this;
  }
  ~SpectraLease() { give_back(); }
  double* get() const { return buffer_.get(); }
  explicit operator bool() const { return static_cast<bool>(buffer_); }

 private:
  void give_back() noexcept;
  Doubles buffer_;
  std::size_t doubles_ = 0;
};

// The threads worth starting for a transform of `work` Legendre values (or
// samples): one per 4096, and from 4096 on at least four (one per 1024
// below 16384: with the threads kept between calls, B = 64 on four threads
// takes half the time of one); small transforms are over before a thread
// would have started.
inline unsigned threads_for(std::size_t work, unsigned asked) {
  if (asked == 0) asked = 1;
  const std::size_t useful = std::max<std::size_t>(1, std::min(work / 1024, std::max<std::size_t>(4, work / 4096)));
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

// The positions of the run of order m (degrees |m| .. B-1) in a B x B
// coefficient matrix, the packed sequence read row by row, so each step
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

// A tile's rows of B columns are this many doubles apart: B + 8, so that
// a column's cells do not all fall on the same cache sets (B is often a
// power of two).
inline std::size_t tile_row(std::size_t B) { return B + 8; }

// The same run in a tile of rows r0 .. r0 + R - 1 of the matrix stored row
// by row (PackedStretch): consecutive positions but at the end of a row.
class TileRun {
 public:
  TileRun(int m, int l0, int B, std::size_t r0) : B_(static_cast<std::size_t>(B)) {
    const std::size_t p = static_cast<std::size_t>(packed_index(l0, m, B));
    col_ = p % B_;
    at_ = (p / B_ - r0) * tile_row(B_) + col_;
  }
  std::size_t at() const { return at_; }
  void next() {
    ++at_;
    if (++col_ == B_) {
      col_ = 0;
      at_ += tile_row(B_) - B_;
    }
  }

 private:
  std::size_t B_, col_ = 0, at_ = 0;
};

// The runs of a group of consecutive orders u0 .. u1-1 (0 <= u0 < u1 <= B),
// or of their negatives (u0 >= 1), degrees |m| .. B-1: one stretch
// [first, last) of the packed sequence, so rows r0 .. r0 + R - 1 of the
// B x B matrix.  The orders' values go through a tile of those rows stored
// row by row, so each order's run is consecutive there (run() gives the
// positions); moving the tile to or from the matrix column by column
// writes or reads each column's few rows together, where order by order
// every value is a cache line (and a page) of its own.
class PackedStretch {
 public:
  PackedStretch() = default;
  PackedStretch(int u0, int u1, bool negative, int B) : B_(static_cast<std::size_t>(B)) {
    if (negative) {
      first_ = static_cast<std::size_t>(packed_index(u1 - 1, -(u1 - 1), B));
      last_ = static_cast<std::size_t>(packed_index(u0, -u0, B)) + static_cast<std::size_t>(B - u0);
    } else {
      first_ = static_cast<std::size_t>(packed_index(u0, u0, B));
      last_ = static_cast<std::size_t>(packed_index(u1 - 1, u1 - 1, B)) + static_cast<std::size_t>(B - u1 + 1);
    }
    r0_ = first_ / B_;
    R_ = (last_ - 1) / B_ - r0_ + 1;
  }
  // Doubles of the tile: at most (u1 - u0 + 2) tile_row(B).
  std::size_t size() const { return R_ * tile_row(B_); }
  // Order m's run in the tile, from degree l0 >= |m| on.
  TileRun run(int m, int l0) const { return TileRun(m, l0, static_cast<int>(B_), r0_); }
  std::size_t columns() const { return B_; }
  // f(matrix position, tile position) for the cells of column c.
  template <class F>
  void column(std::size_t c, F&& f) const {
    if (R_ == 0) return;
    // Rows whose column c lies in the stretch: all but perhaps the first
    // and the last.
    const std::size_t lo = r0_ * B_ + c >= first_ ? 0 : 1;
    const std::size_t hi = (r0_ + R_ - 1) * B_ + c < last_ ? R_ : R_ - 1;
    const std::size_t row = tile_row(B_);
    for (std::size_t r = lo; r < hi; ++r) f(r0_ + r + B_ * c, r * row + c);
  }
  // Asks for column c's cells of a matrix (elements `step` doubles apart)
  // ahead of their use.
  void fetch(const double* matrix, std::size_t step, std::size_t c, bool write) const {
    if (R_ == 0 || c >= B_) return;
    const double* at = matrix + (r0_ + B_ * c) * step;
    const double* end = at + (R_ - 1) * step;
    if (write) {
      __builtin_prefetch(at, 1);
      __builtin_prefetch(end, 1);
    } else {
      __builtin_prefetch(at, 0);
      __builtin_prefetch(end, 0);
    }
  }

 private:
  std::size_t B_ = 0, first_ = 0, last_ = 0, r0_ = 0, R_ = 0;
};

// The stretches of an order stage's work item: orders u0 .. u1-1 of
// G (orders_per_item) and their negatives, with their tiles, real and
// imaginary parts of each map, in one stage of stage_doubles(G, B, maps).
struct ItemStretches {
  int u0 = 0, u1 = 0;
  PackedStretch plus, minus;
  double *plus_re = nullptr, *plus_im = nullptr, *minus_re = nullptr, *minus_im = nullptr;
  ItemStretches(std::size_t item, int G, int B, std::size_t maps, double* stage)
      : u0(static_cast<int>(item) * G), u1(std::min(B, u0 + G)), plus(u0, u1, false, B) {
    if (u1 > 1) minus = PackedStretch(std::max(u0, 1), u1, true, B);
    plus_re = stage;
    plus_im = plus_re + maps * plus.size();
    minus_re = plus_im + maps * plus.size();
    minus_im = minus_re + maps * minus.size();
  }
  std::size_t doubles(std::size_t maps) const { return 2 * maps * (plus.size() + minus.size()); }
  // Map k's tiles to its matrices, or back (a real `from`: imaginary parts
  // of zero), one pass over the columns for all four: each column's rows are
  // a page away from the last column's, and the columns a few steps ahead
  // are fetched while this one moves.
  void scatter(std::size_t k, const parallel::OutParts& to) const {
    if (to.step == 1)
      scatter<1>(k, to.re, to.im);
    else
      scatter<2>(k, to.re, to.im);
  }
  void gather(std::size_t k, const parallel::InParts& from) const {
    if (from.step == 1)
      gather<1>(k, from.re, from.im);
    else
      gather<2>(k, from.re, from.im);
  }

 private:
  static constexpr std::size_t ahead = 8;
  template <std::size_t S>
  void scatter(std::size_t k, double* re, double* im) const {
    const double *pr = plus_re + k * plus.size(), *pi = plus_im + k * plus.size();
    const double *mr = minus_re + k * minus.size(), *mi = minus_im + k * minus.size();
    for (std::size_t c = 0; c < plus.columns(); ++c) {
      fetch(re, im, S, c + ahead, true);
      plus.column(c, [&](std::size_t at, std::size_t t) {
        re[S * at] = pr[t];
        im[S * at] = pi[t];
      });
      minus.column(c, [&](std::size_t at, std::size_t t) {
        re[S * at] = mr[t];
        im[S * at] = mi[t];
      });
    }
  }
  template <std::size_t S>
  void gather(std::size_t k, const double* re, const double* im) const {
    double *pr = plus_re + k * plus.size(), *pi = plus_im + k * plus.size();
    double *mr = minus_re + k * minus.size(), *mi = minus_im + k * minus.size();
    for (std::size_t c = 0; c < plus.columns(); ++c) {
      fetch(re, im, S, c + ahead, false);
      plus.column(c, [&](std::size_t at, std::size_t t) {
        pr[t] = re[S * at];
        pi[t] = im != nullptr ? im[S * at] : 0.0;
      });
      minus.column(c, [&](std::size_t at, std::size_t t) {
        mr[t] = re[S * at];
        mi[t] = im != nullptr ? im[S * at] : 0.0;
      });
    }
  }
  // Interleaved parts share their cache lines: the real parts' are enough.
  void fetch(const double* re, const double* im, std::size_t step, std::size_t c, bool write) const {
    plus.fetch(re, step, c, write);
    minus.fetch(re, step, c, write);
    if (im == nullptr || step == 2) return;
    plus.fetch(im, step, c, write);
    minus.fetch(im, step, c, write);
  }
};

inline std::size_t stage_doubles(int G, int B, std::size_t maps) {
  return 4 * static_cast<std::size_t>(G + 2) * tile_row(static_cast<std::size_t>(B)) * maps;
}

// Orders per work item of the transforms' order stage: enough for the
// stretches' columns to fill a cache line or two, while the tiles
// (4 (G + 2) B doubles per map) stay small.  A tile moves column by
// column, so a small item costs a pass over all B columns for a cell or two
// each: small bandwidths take B / 8 orders an item.
inline int orders_per_item(int B, std::size_t maps) {
  if (B < 128) return std::max(1, B / 8);
  const std::size_t per_order = 4 * static_cast<std::size_t>(B) * maps * sizeof(double);
  return static_cast<int>(std::clamp<std::size_t>((std::size_t{4} << 20) / per_order, 1, 14));
}

// One chunk's spectra.
struct Spectra {
  double* data = nullptr;
  std::size_t run = 0;   // doubles of one slot of one map: blocks * block_doubles
  std::size_t maps = 0;  // maps in the chunk
  double* at(std::size_t slot, std::size_t k) const { return data + (slot * maps + k) * run; }
};

}  // namespace sphaera::sht::detail
