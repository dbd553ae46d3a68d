// FFTW's planner keeps memory for the life of the process, as it does in a
// host that has FFTW loaded.  A test program that includes this file hands
// it back when all its tests are done, so that the leak checker reports only
// what a module itself fails to release (a plan, a table of its own).
#pragma once

#include <fftw3.h>
#include <gtest/gtest.h>

namespace sphaera::testing {

class ReleasePlannerMemory : public ::testing::Environment {
 public:
  void TearDown() override { fftw_cleanup(); }
};

inline ::testing::Environment* const release_planner_memory =
    ::testing::AddGlobalTestEnvironment(new ReleasePlannerMemory);

}  // namespace sphaera::testing
