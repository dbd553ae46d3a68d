#include "parallel/thread_pool.h"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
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

void take_all(Shared& s, const std::function<bool(std::size_t, unsigned)>& body, unsigned worker) {
  std::size_t item = 0;
  while (take(s, &item)) run_item(s, body, item, worker);
}

// The last access of a worker to its run: after it the caller may return.
void finish(Shared& s) {
  std::lock_guard<std::mutex> lock(s.mutex);
  if (--s.running == 0) s.finished.notify_one();
}

void work(Shared& s, const std::function<bool(std::size_t, unsigned)>& body, unsigned worker) {
  take_all(s, body, worker);
  finish(s);
}

// Threads kept between runs: starting a thread for every run cost more than
// the run itself for small transforms (a run of trivial items took 230 us
// on 8 threads, where kept threads take a few).  A run borrows the idle
// ones, starts more while the pool holds fewer than the CPUs, and starts
// threads of its own (joined before it returns) for the rest.  Runs from
// several threads at once, and runs inside an item, each borrow their own.
// The pool's threads wait on their own condition between runs and are
// stopped and joined when the library is unloaded or the process ends.
class Pool {
 public:
  using Body = std::function<bool(std::size_t, unsigned)>;

  ~Pool() {
    std::vector<std::unique_ptr<Worker>> all;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stopping_.store(true, std::memory_order_relaxed);
      for (const std::unique_ptr<Worker>& w : all_) w->wake.notify_one();
      all.swap(all_);
    }
    for (std::unique_ptr<Worker>& w : all)
      if (w->thread.joinable()) w->thread.join();
  }

  // Gives workers first .. first+count-1 of run s to kept threads; returns
  // how many it gave (each one counted in s.running already).
  unsigned lend(Shared& s, const Body& body, unsigned first, unsigned count) {
    Worker* asleep[64];
    unsigned sleepers = 0, given = 0;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (stopping_.load(std::memory_order_relaxed)) return 0;
      while (given < count && sleepers < 64) {
        Worker* w = nullptr;
        if (!idle_.empty()) {
          w = idle_.back();
          idle_.pop_back();
        } else if (all_.size() < limit()) {
          try {
            auto fresh = std::make_unique<Worker>();
            all_.reserve(all_.size() + 1);
            idle_.reserve(all_.size() + 1);  // a thread going idle never allocates
            fresh->thread = std::thread(&Pool::loop, this, fresh.get());
            w = fresh.get();
            all_.push_back(std::move(fresh));  // room reserved: cannot throw
          } catch (...) {
            break;  // no thread: the run starts its own or does without
          }
        } else {
          break;
        }
        w->body = &body;
        w->worker = first + given;
        {
          std::lock_guard<std::mutex> run_lock(s.mutex);
          ++s.running;
        }
        w->run.store(&s, std::memory_order_release);
        if (w->sleeping) asleep[sleepers++] = w;
        ++given;
      }
    }
    for (unsigned i = 0; i < sleepers; ++i) asleep[i]->wake.notify_one();
    return given;
  }

 private:
  struct Worker {
    std::thread thread;
    std::condition_variable wake;
    std::atomic<Shared*> run{nullptr};  // the run it works for, or null while idle
    const Body* body = nullptr;
    unsigned worker = 0;
    bool sleeping = false;  // waiting on `wake` (guarded by the pool's mutex)
  };

  static std::size_t limit() {
    static const std::size_t cpus = available_cpus();
    return std::max<std::size_t>(cpus, 2);
  }

  // How long an idle thread watches for its next run before it sleeps: the
  // runs of one transform follow one another within microseconds, and a
  // sleeping thread takes tens of them to wake.
  static constexpr std::chrono::microseconds watch{200};

  void loop(Worker* me) {
    for (;;) {
      Shared* s = me->run.load(std::memory_order_acquire);
      const auto until = std::chrono::steady_clock::now() + watch;
      for (unsigned k = 1; s == nullptr && !stopping_.load(std::memory_order_relaxed); ++k) {
        if (k % 64 == 0 && std::chrono::steady_clock::now() >= until) break;  // the clock costs more than a look
#if defined(__x86_64__) || defined(__i386__)
        __builtin_ia32_pause();
#endif
        s = me->run.load(std::memory_order_acquire);
      }
      if (s == nullptr) {
        std::unique_lock<std::mutex> lock(mutex_);
        me->sleeping = true;
        me->wake.wait(lock, [&] {
          return me->run.load(std::memory_order_relaxed) != nullptr || stopping_.load(std::memory_order_relaxed);
        });
        me->sleeping = false;
        s = me->run.load(std::memory_order_acquire);
        if (s == nullptr) return;
      }
      take_all(*s, *me->body, me->worker);
      {
        // Idle again before the run learns it is over, so that the
        // caller's next run finds this thread waiting.
        std::lock_guard<std::mutex> lock(mutex_);
        me->run.store(nullptr, std::memory_order_relaxed);
        idle_.push_back(me);
      }
      finish(*s);
    }
  }

  std::mutex mutex_;
  std::vector<std::unique_ptr<Worker>> all_;
  std::vector<Worker*> idle_;
  std::atomic<bool> stopping_{false};
};

Pool& pool() {
  static Pool p;
  return p;
}

}  // namespace

Outcome run(std::size_t n_items, unsigned nthreads, const std::function<bool(std::size_t, unsigned)>& body,
            Poll poll) {
  if (nthreads == 0) nthreads = 1;
  if (n_items < nthreads) nthreads = static_cast<unsigned>(n_items);
  Shared s(n_items);
  bool interrupted = false;

  const unsigned kept = nthreads > 1 ? pool().lend(s, body, 1, nthreads - 1) : 0;
  std::vector<std::thread> workers;
  try {
    workers.reserve(nthreads > 1 ? nthreads - 1 - kept : 0);
    for (unsigned w = 1 + kept; w < nthreads; ++w) {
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
