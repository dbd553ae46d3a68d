// How one call of the rotation and wavelet engines runs, and how it ends.
#pragma once

namespace sphaera::wigner {

enum class Status {
  ok,
  out_of_memory,  // a working buffer could not be had
  interrupted,    // the interrupt poll asked to stop; outputs unspecified
  invalid_size,   // B == 0, or beyond max_bandwidth (half_pi.h)
};

// `interrupt_pending` (may be null) is called on the calling thread only,
// between degrees; returning true ends the call with Status::interrupted
// once every worker has stopped.  Worker threads never call it.
struct Execution {
  unsigned nthreads = 1;  // worker threads, >= 1 (0 is taken as 1)
  bool (*interrupt_pending)(void* context) = nullptr;
  void* context = nullptr;
};

}  // namespace sphaera::wigner
