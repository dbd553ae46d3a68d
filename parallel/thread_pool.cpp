#include "parallel/thread_pool.h"

#include <sched.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace sphaera::parallel {

namespace {

// What the threads of one run share.
struct Shared {
  explicit Shared(std::size_t n) : n_items(n) {}
  const std::size_t n_items;
  std::atomic<std::size_t> next{0};
  std::atomic<bool> stop{false};
  std::atomic<bool> failed{false};
  // Workers still running, guarded by `mutex`; the last one out wakes the
  // calling thread.
  std::mutex mutex;
  std::condition_variable finished;
  unsigned running = 0;
};

// Takes the next item, or returns false when there are none or the run stops.
bool take(Shared& s, std::size_t* item) {
  if (s.stop.load(std::memory_order_relaxed)) return false;
  const std::size_t i = s.next.fetch_add(1, std::memory_order_relaxed);
  if (i >= s.n_items) return false;
  *item = i;
  return true;
}

// Runs one item, turning an exception into a failure: nothing may escape a
// worker thread.
void run_item(Shared& s, const std::function<bool(std::size_t, unsigned)>& body, std::size_t item,
              unsigned worker) {
  bool ok = false;
  try {
    ok = body(item, worker);
  } catch (...) {
    ok = false;
  }
  if (!ok) {
    s.failed.store(true, std::memory_order_relaxed);
    s.stop.store(true, std::memory_order_relaxed);
  }
}

void work(Shared& s, const std::function<bool(std::size_t, unsigned)>& body, unsigned worker) {
  std::size_t item = 0;
  while (take(s, &item)) run_item(s, body, item, worker);
  std::lock_guard<std::mutex> lock(s.mutex);
  if (--s.running == 0) s.finished.notify_one();
}

}  // namespace

Outcome run(std::size_t n_items, unsigned nthreads, const std::function<bool(std::size_t, unsigned)>& body,
            Poll poll) {
  if (nthreads == 0) nthreads = 1;
  if (n_items < nthreads) nthreads = static_cast<unsigned>(n_items);
  Shared s(n_items);
  bool interrupted = false;

  std::vector<std::thread> workers;
  try {
    workers.reserve(nthreads > 0 ? nthreads - 1 : 0);
    for (unsigned w = 1; w < nthreads; ++w) {
      {
        std::lock_guard<std::mutex> lock(s.mutex);
        ++s.running;
      }
      try {
        workers.emplace_back(work, std::ref(s), std::cref(body), w);
      } catch (...) {
        std::lock_guard<std::mutex> lock(s.mutex);
        --s.running;
        throw;
      }
    }
  } catch (...) {
    // Fewer threads than asked for: the ones that started (and this one)
    // share every item all the same.
  }

  // The calling thread works too, asking the poll between its items.
  std::size_t item = 0;
  for (;;) {
    if (poll.pending != nullptr && !s.stop.load(std::memory_order_relaxed) && poll.pending(poll.context)) {
      interrupted = true;
      s.stop.store(true, std::memory_order_relaxed);
    }
    if (!take(s, &item)) break;
    run_item(s, body, item, 0);
  }
  // The last items may still run on the workers: keep polling while waiting
  // for them, so that a stop request is seen a few times a second.
  {
    std::unique_lock<std::mutex> lock(s.mutex);
    while (s.running > 0) {
      if (s.finished.wait_for(lock, std::chrono::milliseconds(50), [&] { return s.running == 0; })) break;
      if (poll.pending == nullptr || s.stop.load(std::memory_order_relaxed)) continue;
      lock.unlock();
      if (poll.pending(poll.context)) {
        interrupted = true;
        s.stop.store(true, std::memory_order_relaxed);
      }
      lock.lock();
    }
  }
  for (std::thread& t : workers) t.join();

  if (s.failed.load()) return Outcome::failed;
  if (interrupted) return Outcome::interrupted;
  return Outcome::done;
}

unsigned available_cpus() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof(set), &set) == 0) {
    const int n = CPU_COUNT(&set);
    if (n > 0) return static_cast<unsigned>(n);
  }
  const unsigned h = std::thread::hardware_concurrency();
  return h > 0 ? h : 1;
}

}  // namespace sphaera::parallel
