// Keeping FFTW plans on the calling thread.
//
// A host may have configured FFTW's planner for several threads (GNU Octave
// does), and every plan created in its process inherits that setting.  The
// transforms do all their arithmetic on the calling thread, so they plan with
// one thread and then give the planner back the setting they found.
#pragma once

namespace sphaera {

// The planner's thread setting as found, to be handed back afterwards.
struct PlannerThreads {
  int previous = 1;
  bool changed = false;
};

// Sets FFTW's planner to one thread if the process has FFTW's threads library
// loaded, and remembers what it was.  Harmless without the threads library.
PlannerThreads plan_single_threaded();

// Restores the setting that plan_single_threaded found.
void restore_planner_threads(const PlannerThreads& saved);

}  // namespace sphaera
