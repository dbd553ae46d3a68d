// ylmforward in a process whose FFTW planner runs several threads, as GNU
// Octave configures it: the module's plans run on the calling thread alone,
// and the planner's setting is the host's again after the call.

#include <gtest/gtest.h>

#include <fftw3.h>

#include <cmath>
#include <cstddef>
#include <vector>

#include "tests/support/module_loader.h"

namespace {

// FFTW hands the parallel parts of threaded plans to this callback; it runs
// them one after the other and counts them.
int parallel_runs = 0;
void count_parallel_work(void* (*work)(char*), char* jobdata, std::size_t elsize, int njobs, void*) {
  ++parallel_runs;
  for (int i = 0; i < njobs; ++i) work(jobdata + elsize * static_cast<std::size_t>(i));
}

class ThreadedHost : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(fftw_init_threads(), 0);
    fftw_threads_set_callback(count_parallel_work, nullptr);
    fftw_plan_with_nthreads(4);
  }
  void TearDown() override {
    fftw_plan_with_nthreads(1);
    fftw_cleanup_threads();
  }
};

TEST_F(ThreadedHost, PlansRunOnTheCallingThreadAndTheSettingIsGivenBack) {
  // The callback sees the work of a threaded plan of this size ...
  const int side = 64;
  std::vector<double> re(side * side, 1.0), im(side * side, 0.0), ore(side * side), oim(side * side);
  fftw_iodim dims = {side, 1, side};
  fftw_iodim howmany = {side, side, 1};
  fftw_plan threaded = fftw_plan_guru_split_dft(1, &dims, 1, &howmany, re.data(), im.data(), ore.data(),
                                                oim.data(), FFTW_ESTIMATE);
  ASSERT_NE(threaded, nullptr);
  parallel_runs = 0;
  fftw_execute(threaded);
  fftw_destroy_plan(threaded);
  ASSERT_GT(parallel_runs, 0) << "FFTW did not split the control transform";

  // ... but none of ylmforward's, on a grid of the same side.
  const sphaera::testing::Module module("ylmforward");
  const substitute::Array grid = substitute::make_double(side, side, re);
  parallel_runs = 0;
  const substitute::CallOutcome out = module.call({grid.get()});
  ASSERT_FALSE(out.raised) << out.error;
  EXPECT_EQ(parallel_runs, 0);
  EXPECT_EQ(fftw_planner_nthreads(), 4);
  const std::vector<double> f = substitute::real_part(out.outputs[0].get());
  EXPECT_NEAR(f[0], std::sqrt(4 * M_PI), 1e-13);
}

}  // namespace
