// The constants and FFTW plans kept between calls, per bandwidth.
//
// A call takes a shared reference to its bandwidth's entry; release_cache()
// drops the cache's own references (an entry still in use lives until its
// call ends).  The few most recently used bandwidths are kept.
#pragma once

#include <fftw3.h>

#include <memory>
#include <mutex>

#include "sht/tables.h"

namespace sphaera::sht::detail {

// The longitude transforms of one bandwidth, all 2B rings of a map at once,
// between the host layout (ring t's samples 2B apart) and the spectra
// (bin k of ring t at [k * 2B + t]).  Made on first use, unaligned so that
// they run on any arrays of their shape.
struct RingPlans {
  fftw_plan forward_complex = nullptr;  // split c2c, map -> bins 0 .. 2B-1
  fftw_plan forward_real = nullptr;     // split r2c, map -> bins 0 .. B
  fftw_plan backward_complex = nullptr; // split c2c (sign +1), bins -> map
  fftw_plan backward_real = nullptr;    // split c2r, bins 0 .. B -> map (destroys the bins)
};

struct Entry {
  explicit Entry(Tables t) : tables(std::move(t)) {}
  ~Entry();
  Entry(const Entry&) = delete;
  Entry& operator=(const Entry&) = delete;
  const Tables tables;
  RingPlans plans;  // guarded by planner_mutex()
};

// The entry of bandwidth B, made if needed; null when out of memory.
std::shared_ptr<Entry> entry_for(int B);

// FFTW's planner is not thread-safe: every planning and destruction of a
// plan holds this lock.
std::mutex& planner_mutex();

}  // namespace sphaera::sht::detail
