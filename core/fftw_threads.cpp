#include "core/fftw_threads.h"

#include <dlfcn.h>

namespace sphaera {

namespace {

// FFTW's thread controls live in libfftw3_threads (or libfftw3_omp), which a
// module does not link: they are looked up in the process, where a host that
// uses threaded FFTW has already loaded them.  fftw_planner_nthreads exists
// from FFTW 3.3.9 on; without it the setting cannot be restored, so it is
// left alone.
using SetThreads = void (*)(int);
using GetThreads = int (*)();

struct ThreadControls {
  SetThreads set = nullptr;
  GetThreads get = nullptr;
};

ThreadControls find_thread_controls() {
  ThreadControls c;
  c.set = reinterpret_cast<SetThreads>(dlsym(RTLD_DEFAULT, "fftw_plan_with_nthreads"));
  c.get = reinterpret_cast<GetThreads>(dlsym(RTLD_DEFAULT, "fftw_planner_nthreads"));
  return c;
}

}  // namespace

PlannerThreads plan_single_threaded() {
  PlannerThreads saved;
  const ThreadControls c = find_thread_controls();
  if (c.set == nullptr || c.get == nullptr) return saved;
  saved.previous = c.get();
  if (saved.previous != 1) {
    c.set(1);
    saved.changed = true;
  }
  return saved;
}

void restore_planner_threads(const PlannerThreads& saved) {
  if (!saved.changed) return;
  const ThreadControls c = find_thread_controls();
  if (c.set != nullptr) c.set(saved.previous);
}

}  // namespace sphaera
