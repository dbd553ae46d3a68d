// ylminverse in a process whose FFTW planner runs several threads, as GNU
// Octave configures it: every plan of the call (its own two and those the
// table builder makes per order) runs on the calling thread, and the
// planner's setting is the host's again afterwards.

#include "tests/support/module_loader.h"

#include <gtest/gtest.h>

#include <fftw3.h>

#include <cmath>
#include <cstddef>
#include <vector>

namespace {

// FFTW hands the parallel parts of threaded plans to this callback, which
// runs them one after the other and counts them.
int parallel_runs = 0;
void count_parallel_work(void* (*work)(char*), char* jobdata, std::size_t elsize, int njobs, void*) {
  ++parallel_runs;
  for (int i = 0; i < njobs; ++i) work(jobdata + elsize * static_cast<std::size_t>(i));
}

TEST(YlminverseThreads, PlansRunOnTheCallingThreadAndTheSettingIsGivenBack) {
  ASSERT_NE(fftw_init_threads(), 0);
  fftw_threads_set_callback(count_parallel_work, nullptr);
  fftw_plan_with_nthreads(4);

  // A batched transform of the module's shape is split by a threaded planner ...
  const int B = 32;
  const int side = 2 * B;
  std::vector<double> re(side * side, 1.0), im(side * side, 0.0), ore(side * side), oim(side * side);
  fftw_iodim transform = {side, side, 1};
  fftw_iodim batch = {side, 1, side};
  fftw_plan threaded = fftw_plan_guru_split_dft(1, &transform, 1, &batch, re.data(), im.data(),
                                                ore.data(), oim.data(), FFTW_ESTIMATE);
  ASSERT_NE(threaded, nullptr);
  parallel_runs = 0;
  fftw_execute(threaded);
  fftw_destroy_plan(threaded);
  ASSERT_GT(parallel_runs, 0) << "FFTW did not split the control transform";

  // ... but nothing of ylminverse's at the same bandwidth.
  const sphaera::testing::Module module("ylminverse");
  std::vector<double> coeffs(B * B, 0.0);
  coeffs[0] = 1.0;  // f(0, 0): every sample is 1 / sqrt(4 pi)
  const substitute::Array argument = substitute::make_double(B, B, coeffs);
  parallel_runs = 0;
  const substitute::CallOutcome out = module.call({argument.get()});
  ASSERT_FALSE(out.raised) << out.error;
  EXPECT_EQ(parallel_runs, 0);
  EXPECT_EQ(fftw_planner_nthreads(), 4);
  const std::vector<double> samples = substitute::real_part(out.outputs[0].get());
  EXPECT_NEAR(samples[0], 1.0 / std::sqrt(4.0 * 3.141592653589793), 1e-14);

  fftw_plan_with_nthreads(1);
  fftw_cleanup_threads();
}

}  // namespace
