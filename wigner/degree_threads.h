// Work spread over threads one degree at a time.  Each degree is done whole
// by one thread, so results never depend on the thread count.
#pragma once

#include <cstddef>
#include <functional>

#include "wigner/execution.h"

namespace sphaera::wigner {

// Calls work(l, worker) once for every l < B, on `workers` threads (the
// calling thread is worker 0; fewer run when the system gives no more),
// highest degrees first so that the costly ones do not come last.  Polls
// the interrupt on the calling thread between its degrees; returns false
// when it asked to stop (some degrees are then left undone).
bool for_each_degree(std::size_t B, unsigned workers, const Execution& exec,
                     const std::function<void(std::size_t l, unsigned worker)>& work);

// The worker count for_each_degree uses: exec.nthreads, at least 1, at most B.
unsigned worker_count(std::size_t B, const Execution& exec);

}  // namespace sphaera::wigner
