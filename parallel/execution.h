// How one call of an engine runs, and how it ends: the status every engine
// returns and the execution every engine is given (its threads and the
// caller's interrupt poll).  The transforms, the rotations and the wavelet
// transform all speak these two types, so that one engine hands its caller's
// execution to another and passes its status back unchanged.
#pragma once

#include "parallel/thread_pool.h"

namespace sphaera::parallel {

enum class Status {
  ok,
  out_of_memory,     // a working buffer (or an FFTW plan) could not be had
  interrupted,       // the caller's interrupt poll asked to stop; outputs unspecified
  invalid_size,      // a size the engine cannot take: B == 0, a batch of 0, beyond what it counts
  invalid_argument,  // an argument other than a size the engine cannot take
};

// `interrupt_pending` (may be null) is called on the calling thread only,
// between items of work, a few times a second at least; returning true ends
// the call with Status::interrupted after every worker has stopped and every
// buffer is released.  Worker threads never call it.
struct Execution {
  unsigned nthreads = 1;  // worker threads, >= 1 (0 is taken as 1)
  bool (*interrupt_pending)(void* context) = nullptr;
  void* context = nullptr;

  // The poll as run() takes it.
  Poll poll() const { return Poll{interrupt_pending, context}; }
  // nthreads, at least 1.
  unsigned threads() const { return nthreads == 0 ? 1u : nthreads; }
};

// The status of a run whose items fail only when they cannot have their memory.
inline Status status_of(Outcome o) {
  switch (o) {
    case Outcome::done: return Status::ok;
    case Outcome::interrupted: return Status::interrupted;
    case Outcome::failed: return Status::out_of_memory;
  }
  return Status::out_of_memory;
}

}  // namespace sphaera::parallel
