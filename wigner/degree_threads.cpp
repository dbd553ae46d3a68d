#include "wigner/degree_threads.h"

#include <atomic>
#include <system_error>
#include <thread>
#include <vector>

namespace sphaera::wigner {

unsigned worker_count(std::size_t B, const Execution& exec) {
  unsigned n = exec.nthreads == 0 ? 1u : exec.nthreads;
  if (B < n) n = static_cast<unsigned>(B == 0 ? 1 : B);
  return n;
}

bool for_each_degree(std::size_t B, unsigned workers, const Execution& exec,
                     const std::function<void(std::size_t, unsigned)>& work) {
  std::atomic<std::size_t> next{0};
  std::atomic<bool> stop{false};
  auto run = [&](unsigned worker) {
    for (;;) {
      if (stop.load(std::memory_order_relaxed)) return;
      const std::size_t i = next.fetch_add(1, std::memory_order_relaxed);
      if (i >= B) return;
      work(B - 1 - i, worker);
      if (worker == 0 && exec.interrupt_pending != nullptr &&
          exec.interrupt_pending(exec.context))
        stop.store(true, std::memory_order_relaxed);
    }
  };
  std::vector<std::thread> threads;
  try {
    threads.reserve(workers > 0 ? workers - 1 : 0);
    for (unsigned w = 1; w < workers; ++w) threads.emplace_back(run, w);
  } catch (const std::system_error&) {
    // Fewer threads than asked for: the results are the same.
  } catch (const std::bad_alloc&) {
  }
  run(0);
  for (std::thread& t : threads) t.join();
  return !stop.load();
}

}  // namespace sphaera::wigner
