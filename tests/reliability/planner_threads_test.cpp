// The transforms in a process whose FFTW planner runs several threads, as
// GNU Octave configures it: every plan of a call (the entry's two and those
// the table builder makes per order) runs on the calling thread alone, and
// the planner's setting is the host's again after the call.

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

  // The callback sees the work of a threaded batch of 2B transforms of
  // length 2B with the given strides, the shape of the module's own.
  static void expect_control_is_split(int side, fftw_iodim transform, fftw_iodim batch) {
    std::vector<double> re(side * side, 1.0), im(side * side, 0.0), ore(side * side), oim(side * side);
    fftw_plan threaded = fftw_plan_guru_split_dft(1, &transform, 1, &batch, re.data(), im.data(),
                                                  ore.data(), oim.data(), FFTW_ESTIMATE);
    ASSERT_NE(threaded, nullptr);
    parallel_runs = 0;
    fftw_execute(threaded);
    fftw_destroy_plan(threaded);
    ASSERT_GT(parallel_runs, 0) << "FFTW did not split the control transform";
  }

  // Calls the module and returns the first real value of its result, after
  // checking that nothing ran threaded and the setting is given back.
  static double call_unthreaded(const char* name, const substitute::Array& argument) {
    const sphaera::testing::Module module(name);
    parallel_runs = 0;
    const substitute::CallOutcome out = module.call({argument.get()});
    EXPECT_FALSE(out.raised) << out.error;
    EXPECT_EQ(parallel_runs, 0);
    EXPECT_EQ(fftw_planner_nthreads(), 4);
    if (out.raised) return NAN;
    return substitute::real_part(out.outputs[0].get())[0];
  }
};

TEST_F(ThreadedHost, ForwardPlansRunOnTheCallingThreadAndTheSettingIsGivenBack) {
  const int side = 64;
  expect_control_is_split(side, {side, 1, side}, {side, side, 1});
  const substitute::Array grid =
      substitute::make_double(side, side, std::vector<double>(side * side, 1.0));
  EXPECT_NEAR(call_unthreaded("ylmforward", grid), std::sqrt(4 * M_PI), 1e-13);
}

TEST_F(ThreadedHost, InversePlansRunOnTheCallingThreadAndTheSettingIsGivenBack) {
  const int B = 32;
  const int side = 2 * B;
  expect_control_is_split(side, {side, side, 1}, {side, 1, side});
  std::vector<double> coeffs(B * B, 0.0);
  coeffs[0] = 1.0;  // f(0, 0): every sample is 1 / sqrt(4 pi)
  const substitute::Array argument = substitute::make_double(B, B, coeffs);
  EXPECT_NEAR(call_unthreaded("ylminverse", argument), 1.0 / std::sqrt(4.0 * 3.141592653589793), 1e-14);
}

}  // namespace
