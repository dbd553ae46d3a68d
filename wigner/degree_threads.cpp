/*
 * Hands the degrees to the thread pool as items counted from the top down, and reports whether the
 * run finished.
 */
#include "wigner/degree_threads.h"

#include "parallel/thread_pool.h"

namespace sphaera::wigner {

unsigned worker_count(std::size_t B, const Execution& exec) {
  unsigned n = exec.threads();
  // B = 0 still gets one worker; the narrowing cast is exact because B < n.
  if (B < n) n = static_cast<unsigned>(B == 0 ? 1 : B);
  return n;
}

bool for_each_degree(std::size_t B, unsigned workers, const Execution& exec,
                     const std::function<void(std::size_t, unsigned)>& work) {
  const parallel::Outcome outcome = parallel::run(
      B, workers,
      [&](std::size_t item, unsigned worker) {
        // With B = 4, items 0, 1, 2, 3 are degrees 3, 2, 1, 0.
        work(B - 1 - item, worker);
        return true;
      },
      exec.poll());
  return outcome == parallel::Outcome::done;
}

}  // namespace sphaera::wigner
