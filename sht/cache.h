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

#include <memory>
#include <mutex>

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

struct RingPlans {
  fftw_plan forward = nullptr;   // complex rows, in place, sign -1
  fftw_plan backward = nullptr;  // complex rows, in place, sign +1
  fftw_plan real_forward = nullptr;   // real rows -> half-spectrum rows
  fftw_plan real_backward = nullptr;  // half-spectrum rows -> real rows (overwrites its input)
};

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

// FFTW's planner is not thread-safe: every planning and destruction of a
// plan holds this lock.
std::mutex& planner_mutex();

}  // namespace sphaera::sht::detail
