// The constants and FFTW plans kept between calls, per geometry and
// bandwidth.
//
// A call takes a shared reference to its entry; release_cache() drops the
// cache's own references (an entry still in use lives until its call ends).
// The few most recently used entries are kept.  The key is the rule, nlat,
// nlon and B; the longitude origin phi0 is a phase applied per call, so the
// entry's geometry has phi0 = 0.
#pragma once

#include <fftw3.h>

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <vector>

#include "sht/tables.h"

namespace sphaera::sht::detail {

// Rings are transformed in groups of fft_rows: the northern and the
// southern rings of one block of ring pairs, each ring a contiguous row of
// nlon samples (complex, interleaved) or, for real maps, nlon reals and
// nlon/2 + 1 complex bins.  The plans are made once per entry on buffers of
// the engine's own (so of FFTW's alignment) and then run on any such buffers.
inline constexpr int fft_rows = 16;

// Row lengths of a group, padded so that its 16 rows do not all fall on the
// same cache sets (nlon is often a power of two): complex rows (complex
// elements), real rows (doubles) and half spectra (complex elements).
inline int complex_row(int n) { return n + 4; }
inline int real_row(int n) { return n + 8; }
inline int half_row(int n) { return n / 2 + 4; }

// The longitudes a group's copy loops take at a time: eight rings' samples
// of one longitude are adjacent in the host's layout, eight longitudes of a
// row are adjacent in the group.
inline constexpr int copy_columns = 8;

// The host's rows a group's rings occupy, as runs of adjacent rows (on a
// grid: its northern rings and its southern ones), for the copy loops to
// prefetch the longitudes they will reach next: a longitude's runs are a
// column stride apart, too far for the hardware to see them coming.
struct GroupRows {
  std::size_t first[fft_rows], last[fft_rows];
  int runs = 0;
};

// From ring[r], the host row of row r of the group (-1: none).
inline GroupRows group_rows(const std::ptrdiff_t* ring) {
  std::size_t rows[fft_rows];
  int n = 0;
  for (int r = 0; r < fft_rows; ++r)
    if (ring[r] >= 0) rows[n++] = static_cast<std::size_t>(ring[r]);
  std::sort(rows, rows + n);
  GroupRows g;
  for (int i = 0; i < n; ++i) {
    if (g.runs > 0 && rows[i] <= g.last[g.runs - 1] + 1) {
      g.last[g.runs - 1] = rows[i];
      continue;
    }
    g.first[g.runs] = g.last[g.runs] = rows[i];
    ++g.runs;
  }
  return g;
}

// The Fourier coefficient of a ring of n samples that order m lands on:
// m mod n, in 0 .. n-1.
inline std::size_t fourier_bin(int m, std::size_t n) {
  const long long nl = static_cast<long long>(n);
  return static_cast<std::size_t>(((m % nl) + nl) % nl);
}

// The longitudes a copy loop prefetches ahead of the ones it copies.
inline constexpr std::size_t prefetch_columns = 2 * copy_columns;

// Before a copy loop copies longitudes [j0, j1) of the group's rows of a
// map of nlat rows and nlon longitudes (re, and im unless it is null;
// elements `step` doubles apart),
// prefetches every cache line of each run of those rows prefetch_columns
// longitudes further on, for reading (write false) or writing.
inline void prefetch_ahead(const double* re, const double* im, std::size_t step, std::size_t nlat, std::size_t nlon,
                           const GroupRows& g, std::size_t j0, std::size_t j1, bool write) {
  // Interleaved parts share their cache lines: the real parts' are enough.
  const double* parts[2] = {re, step == 2 ? nullptr : im};
  for (const double* map : parts) {
    if (map == nullptr) continue;
    for (std::size_t j = j0 + prefetch_columns; j < j1 + prefetch_columns && j < nlon; ++j)
      for (int k = 0; k < g.runs; ++k) {
        const double* column = map + nlat * j * step;
        const std::size_t last = g.last[k] * step;
        for (std::size_t at = g.first[k] * step; at < last + 8; at += 8) {
          const double* line = column + std::min(at, last);
          if (write)
            __builtin_prefetch(line, 1);
          else
            __builtin_prefetch(line, 0);
        }
      }
  }
}

struct RingPlans {
  fftw_plan forward = nullptr;   // complex rows, in place, sign -1
  fftw_plan backward = nullptr;  // complex rows, in place, sign +1
  fftw_plan real_forward = nullptr;   // real rows -> half-spectrum rows
  fftw_plan real_backward = nullptr;  // half-spectrum rows -> real rows (overwrites its input)
  // Real rows of the lengths n = 2h where FFTW's estimated real plans are
  // slow (real_rows_by_half): the two real plans are then complex plans of
  // h, from the rows read as h complex samples to the half-spectrum rows
  // and back, and the half spectrum is split from (merged into) their
  // result in place, with half_twiddle[2k], [2k+1] = cos, sin (2 pi k / n),
  // k = 0 .. h/2.
  bool real_by_half = false;
  std::vector<double> half_twiddle;
  // Whether running the complex (real) pair of plans may allocate.
  bool complex_allocates = true, real_allocates = true;
};

// Whether running the plan may make FFTW allocate memory (and end the
// process when it cannot): true when any of its steps is one whose run takes
// buffers (the buffered and generic solvers, Rader's and Bluestein's
// algorithms, the in-place transposes, real transforms done by way of
// complex ones), and when the plan cannot be described.  The other steps
// work in the caller's arrays and on the stack.  Estimated plans are the same
// from one session to the next, and so is the answer.
bool allocates_when_run(fftw_plan p);

struct Entry {
  Entry(std::shared_ptr<const Geometry> g, int B)
      : shared_geometry(std::move(g)), geometry(*shared_geometry), tables(make_tables(geometry, B)) {}
  ~Entry();
  Entry(const Entry&) = delete;
  Entry& operator=(const Entry&) = delete;
  const std::shared_ptr<const Geometry> shared_geometry;
  const Geometry& geometry;
  const Tables tables;
  RingPlans plans;  // guarded by planner_mutex()
};

// The entry of a valid grid (geometry.h) and bandwidth B, made if needed;
// null when out of memory.
std::shared_ptr<Entry> entry_for(const Grid& grid, int B);

// The geometry of a valid grid (its phi0 ignored: the geometry's is 0),
// made if needed and shared by every bandwidth's entry and every kernel set
// (a Gauss grid's nodes cost O(nlat^2)); null when out of memory.
std::shared_ptr<const Geometry> geometry_for(const Grid& grid);

// The room a worker lends to each run of a plan (parallel/address_reserve.h):
// none when the plan does not allocate, else enough for `rows` rows of n.
std::size_t run_reserve_bytes(bool allocates, std::size_t n, std::size_t rows);

// What the engine keeps between calls is held in lists with the most
// recently used last: the first element that `match` accepts, moved to the
// end (the others keep their order), or null.  Never throws.
template <class E, class Match>
E* move_recent(std::vector<E>& list, Match&& match) {
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (!match(list[i])) continue;
    std::rotate(list.begin() + static_cast<std::ptrdiff_t>(i), list.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                list.end());
    return &list.back();
  }
  return nullptr;
}

// The same for lists of shared objects, `match` given the object.
template <class T, class Match>
std::shared_ptr<T> take_recent(std::vector<std::shared_ptr<T>>& list, Match&& match) {
  std::shared_ptr<T>* v = move_recent(list, [&](const std::shared_ptr<T>& e) { return match(*e); });
  return v != nullptr ? *v : nullptr;
}

// FFTW's planner is not thread-safe: every planning and destruction of a
// plan holds this lock.
std::mutex& planner_mutex();

}  // namespace sphaera::sht::detail
