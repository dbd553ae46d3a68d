// The thread pool: every item once, results independent of the thread
// count, a stop on the caller's interrupt, failures as values.

#include "parallel/execution.h"
#include "parallel/thread_pool.h"

#include <gtest/gtest.h>
#include <sched.h>

#include <atomic>
#include <cmath>
#include <new>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

using sphaera::parallel::Outcome;

// A deterministic amount of floating-point work per item, so that threads
// really interleave.
double item_value(std::size_t item) {
  double s = 0.0;
  for (std::size_t k = 1; k <= 2000 + 37 * (item % 11); ++k) s += std::sin(static_cast<double>(k * (item + 1))) / k;
  return s;
}

TEST(ThreadPool, EveryItemOnceAndTheSameBitsForEveryThreadCount) {
  const std::size_t n = 203;
  std::vector<double> first;
  for (unsigned threads : {1u, 2u, 7u, 0u}) {
    std::vector<double> out(n, 0.0);
    std::vector<std::atomic<int>> runs(n);
    std::vector<std::atomic<unsigned>> worker_of(n);
    const Outcome o = sphaera::parallel::run(n, threads, [&](std::size_t i, unsigned w) {
      out[i] = item_value(i);
      runs[i].fetch_add(1);
      worker_of[i].store(w);
      return true;
    });
    ASSERT_EQ(o, Outcome::done) << threads;
    for (std::size_t i = 0; i < n; ++i) {
      EXPECT_EQ(runs[i].load(), 1) << "item " << i << " threads " << threads;
      EXPECT_LT(worker_of[i].load(), std::max(threads, 1u));
    }
    if (first.empty())
      first = out;
    else
      EXPECT_EQ(out, first) << threads;  // bit for bit
  }
}

TEST(ThreadPool, NoItemsAndMoreThreadsThanItems) {
  int calls = 0;
  EXPECT_EQ(sphaera::parallel::run(0, 4, [&](std::size_t, unsigned) { return ++calls > 0; }), Outcome::done);
  EXPECT_EQ(calls, 0);
  std::atomic<int> seen{0};
  EXPECT_EQ(sphaera::parallel::run(3, 64, [&](std::size_t, unsigned w) { return w < 3 && ++seen > 0; }), Outcome::done);
  EXPECT_EQ(seen.load(), 3);
}

// The poll says stop on its third question: the run ends early, on every
// thread count, and the poll was only asked on the calling thread.
TEST(ThreadPool, StopsWhenThePollSaysSo) {
  struct Poll {
    int asked = 0;
    std::thread::id caller = std::this_thread::get_id();
    bool foreign = false;
  };
  for (unsigned threads : {1u, 2u, 7u}) {
    Poll p;
    std::atomic<std::size_t> done{0};
    const Outcome o = sphaera::parallel::run(
        100000, threads,
        [&](std::size_t, unsigned) {
          done.fetch_add(1);
          volatile double s = 0;
          for (int k = 0; k < 20000; ++k) s = s + k;
          return true;
        },
        {[](void* c) {
           Poll& q = *static_cast<Poll*>(c);
           if (std::this_thread::get_id() != q.caller) q.foreign = true;
           return ++q.asked >= 3;
         },
         &p});
    EXPECT_EQ(o, Outcome::interrupted) << threads;
    EXPECT_LT(done.load(), 100000u) << threads;
    EXPECT_FALSE(p.foreign);
  }
}

// A failing item (false or an exception) stops the others and comes back as
// a failure, never as an exception or a crash.
TEST(ThreadPool, FailuresComeBackAsValues) {
  for (unsigned threads : {1u, 2u, 7u})
    for (bool throws : {false, true}) {
      std::atomic<std::size_t> done{0};
      const Outcome o = sphaera::parallel::run(100000, threads, [&](std::size_t i, unsigned) {
        done.fetch_add(1);
        if (i == 5) {
          if (throws) throw std::bad_alloc();
          return false;
        }
        volatile double s = 0;
        for (int k = 0; k < 20000; ++k) s = s + k;
        return true;
      });
      EXPECT_EQ(o, Outcome::failed) << threads << " " << throws;
      EXPECT_LT(done.load(), 100000u);
    }
}

// Threads are kept between runs, and a run borrows what is idle: runs from
// several threads at once, runs inside items and runs of more threads than
// the CPUs (more than are kept) each take every item once, with worker
// numbers below their thread count.
TEST(ThreadPool, ConcurrentNestedAndWideRunsEachTakeEveryItemOnce) {
  const unsigned wide = 4 * sphaera::parallel::available_cpus() + 3;
  for (int round = 0; round < 3; ++round) {
    std::atomic<int> inner{0}, bad{0};
    std::vector<std::thread> callers;
    for (int c = 0; c < 3; ++c)
      callers.emplace_back([&] {
        const Outcome o = sphaera::parallel::run(40, 4, [&](std::size_t, unsigned w) {
          if (w >= 4) ++bad;
          const Outcome in = sphaera::parallel::run(8, 3, [&](std::size_t, unsigned v) {
            if (v >= 3) ++bad;
            ++inner;
            return true;
          });
          return in == Outcome::done;
        });
        if (o != Outcome::done) ++bad;
      });
    for (std::thread& t : callers) t.join();
    EXPECT_EQ(inner.load(), 3 * 40 * 8) << round;
    EXPECT_EQ(bad.load(), 0) << round;
    std::vector<std::atomic<int>> runs(500);
    EXPECT_EQ(sphaera::parallel::run(runs.size(), wide, [&](std::size_t i, unsigned w) {
      runs[i].fetch_add(1);
      return w < wide;
    }), Outcome::done);
    for (const std::atomic<int>& r : runs) EXPECT_EQ(r.load(), 1);
  }
}

TEST(ThreadPool, AvailableCpusIsTheAffinityMask) {
  cpu_set_t set;
  CPU_ZERO(&set);
  ASSERT_EQ(sched_getaffinity(0, sizeof(set), &set), 0);
  EXPECT_EQ(sphaera::parallel::available_cpus(), static_cast<unsigned>(CPU_COUNT(&set)));
  EXPECT_GE(sphaera::parallel::available_cpus(), 1u);
}

// An engine's execution drives a run: its poll stops it, and the outcomes
// come back as the statuses every engine returns.
TEST(Execution, PollAndThreadsDriveARunAndOutcomesBecomeStatuses) {
  using sphaera::parallel::Execution;
  using sphaera::parallel::Status;
  EXPECT_EQ(Execution{}.threads(), 1u);
  Execution none;
  none.nthreads = 0;
  EXPECT_EQ(none.threads(), 1u);
  EXPECT_EQ(none.poll().pending, nullptr);

  int asked = 0;
  Execution e;
  e.nthreads = 3;
  e.context = &asked;
  e.interrupt_pending = [](void* c) { return ++*static_cast<int*>(c) >= 2; };
  const Outcome o = sphaera::parallel::run(
      100000, e.threads(),
      [](std::size_t, unsigned) {
        volatile double s = 0;
        for (int k = 0; k < 20000; ++k) s = s + k;
        return true;
      },
      e.poll());
  EXPECT_EQ(o, Outcome::interrupted);
  EXPECT_GE(asked, 2);

  const struct {
    Outcome outcome;
    Status status;
  } cases[] = {{Outcome::done, Status::ok},
               {Outcome::interrupted, Status::interrupted},
               {Outcome::failed, Status::out_of_memory}};
  for (const auto& c : cases) EXPECT_EQ(sphaera::parallel::status_of(c.outcome), c.status);
}

}  // namespace
