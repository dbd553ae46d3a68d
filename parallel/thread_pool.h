// Running a fixed set of independent work items over worker threads.
//
// The engines split a transform into work items (for instance one pair of
// orders each) whose results do not depend on one another.  Each item is
// computed entirely by one thread, in its own fixed order of operations, so
// the results are bit-identical for every thread count.  Which thread takes
// which item is left to a shared counter and does not matter.
//
// Up to as many threads as the CPUs are kept between runs (they watch for
// the next run a fraction of a millisecond, then sleep), so that the short
// runs of small transforms do not pay for starting threads; a run wider
// than what is idle starts threads of its own for the rest.
//
// The calling thread takes items too, and between its items it asks the
// caller's interrupt poll whether to stop; on a yes it raises a stop flag that
// every worker checks before its next item.  Nothing here calls the host:
// the poll is the caller's function, and it runs on the calling thread only.
#pragma once

#include <cstddef>
#include <functional>

namespace sphaera::parallel {

enum class Outcome {
  done,         // every item ran and succeeded
  interrupted,  // the poll asked to stop; some items did not run
  failed,       // an item reported failure (or threw); the others were stopped
};

struct Poll {
  bool (*pending)(void* context) = nullptr;  // may be null: never interrupted
  void* context = nullptr;
};

// body(item, worker) computes item `item` (0 <= item < n_items) on worker
// number `worker` (0 <= worker < the threads used; the calling thread is
// worker 0), returning false on failure, for instance when it cannot have its
// memory.  Items run on min(nthreads, n_items) threads (nthreads 0 is taken
// as 1); when the system refuses a thread, fewer threads run them.  Returns
// after every thread has finished.
Outcome run(std::size_t n_items, unsigned nthreads, const std::function<bool(std::size_t, unsigned)>& body,
            Poll poll = {});

// The number of CPUs this process may run on (its affinity mask), at least 1.
unsigned available_cpus();

}  // namespace sphaera::parallel
