// The shared gateway pieces of host/ through the substitute host: options
// read as users write them and refused with messages that name the function
// and the option; stacks of square matrices; an interrupt handed back to the
// host after every owner has let go; the exit handler a module registers.

#include "host/arguments.h"
#include "host/interrupt.h"
#include "host/options.h"
#include "tests/support/module_loader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using substitute::Array;
using sphaera::host::Option;
using sphaera::host::OptionKind;

struct Read {
  std::string problem;
  Option threads{"threads", OptionKind::count, 1024};
  Option real{"real", OptionKind::flag};
};

Read read(const std::vector<const mxArray*>& args) {
  Read r;
  r.threads.count = 3;  // the caller's default
  Option options[] = {r.threads, r.real};
  r.problem = sphaera::host::read_options("f", args.data(), static_cast<int>(args.size()), 2, options);
  r.threads = options[0];
  r.real = options[1];
  return r;
}

Array logical_scalar(bool v) {
  Array a = substitute::make_numeric(mxLOGICAL_CLASS, {1, 1}, false);
  *reinterpret_cast<unsigned char*>(mxGetPr(a.get())) = v ? 1 : 0;
  return a;
}

Array int32_scalar(int v) {
  Array a = substitute::make_numeric(mxINT32_CLASS, {1, 1}, false);
  *reinterpret_cast<int*>(mxGetPr(a.get())) = v;
  return a;
}

TEST(Options, AcceptedPairs) {
  const Array threads = substitute::make_text("threads"), Threads = substitute::make_text("THReads");
  const Array real = substitute::make_text("Real");
  const Array four = substitute::make_scalar(4), seven = int32_scalar(7), top = substitute::make_scalar(1024);
  const Array yes = logical_scalar(true), no = logical_scalar(false), zero = substitute::make_scalar(0);
  const Array half = substitute::make_scalar(0.5);
  struct Case {
    std::vector<const mxArray*> args;
    bool threads_given;
    std::size_t threads;
    bool real_given, real;
  };
  const Case cases[] = {
      {{}, false, 3, false, false},
      {{threads.get(), four.get()}, true, 4, false, false},
      {{Threads.get(), seven.get()}, true, 7, false, false},
      {{threads.get(), top.get()}, true, 1024, false, false},
      {{real.get(), yes.get()}, false, 3, true, true},
      {{real.get(), half.get()}, false, 3, true, true},
      {{real.get(), yes.get(), threads.get(), four.get(), real.get(), no.get()}, true, 4, true, false},
      {{real.get(), zero.get()}, false, 3, true, false},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    const Read r = read(c.args);
    EXPECT_EQ(r.problem, "") << "case " << i;
    EXPECT_EQ(r.threads.given, c.threads_given) << "case " << i;
    EXPECT_EQ(r.threads.count, c.threads) << "case " << i;
    EXPECT_EQ(r.real.given, c.real_given) << "case " << i;
    EXPECT_EQ(r.real.flag, c.real) << "case " << i;
  }
}

TEST(Options, RefusedPairsNameTheFunctionAndTheOption) {
  const Array threads = substitute::make_text("threads"), real = substitute::make_text("real");
  const Array unknown = substitute::make_text("thread"), empty_name = substitute::make_text("");
  const Array long_name = substitute::make_text(std::string(80, 'x'));
  const Array char_matrix = substitute::make_numeric(mxCHAR_CLASS, {2, 3}, false);
  const std::string count_error = "f: option 'threads' must be a positive integer scalar (at most 1024)";
  const std::string flag_error = "f: option 'real' must be true or false (a logical or numeric scalar)";
  std::vector<Array> values;
  auto keep = [&values](Array a) {
    values.push_back(std::move(a));
    return values.back().get();
  };
  const mxArray* nan = keep(substitute::make_scalar(NAN));
  struct Case {
    std::vector<const mxArray*> args;
    std::string problem;
  };
  const std::vector<Case> cases = {
      {{threads.get()}, "f: option 'threads' needs a value after it"},
      {{real.get(), keep(substitute::make_scalar(1)), threads.get()}, "f: option 'threads' needs a value after it"},
      {{unknown.get(), keep(substitute::make_scalar(1))},
       "f: unknown option 'thread'; the options are 'threads' and 'real'"},
      {{empty_name.get(), keep(substitute::make_scalar(1))},
       "f: unknown option ''; the options are 'threads' and 'real'"},
      {{long_name.get(), keep(substitute::make_scalar(1))},
       "f: unknown option '" + std::string(63, 'x') + "...'; the options are 'threads' and 'real'"},
      {{keep(substitute::make_scalar(4)), keep(substitute::make_scalar(4))},
       "f: argument 2 must be the name of an option ('threads' and 'real'), not a value of class double"},
      {{real.get(), keep(logical_scalar(true)), keep(substitute::make_cell(1, 1)), threads.get()},
       "f: argument 4 must be the name of an option ('threads' and 'real'), not a value of class cell"},
      {{char_matrix.get(), keep(substitute::make_scalar(1))},
       "f: argument 2 must be the name of an option ('threads' and 'real'), not a char matrix"},
      {{threads.get(), keep(substitute::make_scalar(0))}, count_error},
      {{threads.get(), keep(substitute::make_scalar(-2))}, count_error},
      {{threads.get(), keep(substitute::make_scalar(2.5))}, count_error},
      {{threads.get(), keep(substitute::make_scalar(1025))}, count_error},
      {{threads.get(), nan}, count_error},
      {{threads.get(), keep(substitute::make_scalar(INFINITY))}, count_error},
      {{threads.get(), keep(substitute::make_double(1, 2, {2, 2}))}, count_error},
      {{threads.get(), keep(substitute::make_empty())}, count_error},
      {{threads.get(), keep(substitute::make_double(1, 1, {2}, {0}))}, count_error},
      {{threads.get(), keep(substitute::make_sparse(1, 1, 1, false))}, count_error},
      {{threads.get(), keep(logical_scalar(true))}, count_error},
      {{threads.get(), keep(substitute::make_text("4"))}, count_error},
      {{real.get(), nan}, flag_error},
      {{real.get(), keep(substitute::make_text("yes"))}, flag_error},
      {{real.get(), keep(substitute::make_empty())}, flag_error},
      {{real.get(), keep(substitute::make_double(1, 2, {1, 1}))}, flag_error},
      {{real.get(), keep(substitute::make_double(1, 1, {1}, {1}))}, flag_error},
      {{real.get(), keep(substitute::make_cell(1, 1))}, flag_error},
  };
  for (const Case& c : cases) EXPECT_EQ(read(c.args).problem, c.problem);
}

TEST(Options, TheThreadsOptionKeepsItsDefaultUntilGiven) {
  const Option o = sphaera::host::threads_option(5);
  EXPECT_STREQ(o.name, "threads");
  EXPECT_EQ(o.count, 5u);
  EXPECT_FALSE(o.given);
  EXPECT_EQ(o.largest, sphaera::host::largest_thread_count);
}

TEST(SquareStack, ShapesAcceptedAndRefused) {
  const std::string f = "f: F";
  const std::string shape = " must be a 2B x 2B matrix or a 2B x 2B x K array; it is ";
  struct Case {
    Array a;
    bool even;
    std::string problem;
    std::size_t side = 0, count = 0;
    bool complex = false;
  };
  std::vector<Case> cases;
  cases.push_back({substitute::make_double(4, 4), true, "", 4, 1});
  cases.push_back({substitute::make_double(3, 3, {}, std::vector<double>(9, 1.0)), false, "", 3, 1, true});
  cases.push_back({substitute::make_numeric(mxDOUBLE_CLASS, {2, 2, 5}, true), true, "", 2, 5, true});
  cases.push_back({substitute::make_double(3, 3), true, f + " must have an even side 2B; it is 3 x 3"});
  cases.push_back({substitute::make_double(4, 6), true, f + shape + "4 x 6"});
  cases.push_back({substitute::make_double(1, 0), false, f + " must not be empty; it is 1 x 0"});
  cases.push_back({substitute::make_numeric(mxDOUBLE_CLASS, {2, 2, 0}, false), true,
                   f + " must not be empty; it is 2 x 2 x 0"});
  cases.push_back({substitute::make_numeric(mxDOUBLE_CLASS, {2, 2, 2, 2}, false), true,
                   f + shape + "2 x 2 x 2 x 2"});
  cases.push_back({substitute::make_numeric(mxDOUBLE_CLASS, {4, 2, 2}, false), true, f + shape + "4 x 2 x 2"});
  cases.push_back({substitute::make_sparse(4, 4, 2, false), true, f + " must be a full array, not a sparse one"});
  cases.push_back({substitute::make_numeric(mxSINGLE_CLASS, {4, 4}, false), true,
                   f + " must be an array of doubles (real or complex), not of class single"});
  cases.push_back({substitute::make_cell(4, 4), true,
                   f + " must be an array of doubles (real or complex), not of class cell"});
  for (const Case& c : cases) {
    sphaera::host::SquareStack s;
    const std::string problem = sphaera::host::read_square_stack("f", "F", "2B", c.even, c.a.get(), &s);
    EXPECT_EQ(problem, c.problem);
    if (!c.problem.empty()) continue;
    EXPECT_EQ(s.side, c.side);
    EXPECT_EQ(s.count, c.count);
    EXPECT_EQ(s.re, mxGetPr(c.a.get()));
    EXPECT_EQ(s.im != nullptr, c.complex);
  }
}

// A gateway that works in blocks, polling for an interrupt between them, as
// a long computation does: its first argument is the number of blocks.  It
// holds a host block and a result while it works, and lets go of the result
// before it hands the interrupt back.
int blocks_done = 0;
int exit_handler_runs = 0;
void count_exit() { ++exit_handler_runs; }

void working_gateway(int, mxArray* plhs[], int, const mxArray* prhs[]) {
  mexAtExit(count_exit);
  const int blocks = static_cast<int>(mxGetScalar(prhs[0]));
  void* scratch = mxMalloc(64);
  plhs[0] = mxCreateDoubleScalar(0);
  for (blocks_done = 0; blocks_done < blocks; ++blocks_done) {
    if (sphaera::host::interrupt_pending()) {
      mxDestroyArray(plhs[0]);
      plhs[0] = nullptr;
      mxFree(scratch);
      sphaera::host::raise_interrupt("work");
    }
  }
  *mxGetPr(plhs[0]) = blocks_done;
  mxFree(scratch);
}

TEST(Interrupt, ThePollAfterTheRequestedCountEndsTheCallAndNothingStays) {
  const Array ten = substitute::make_scalar(10);
  const std::size_t arrays = substitute::live_arrays(), blocks = substitute::live_host_blocks();
  for (bool unwind : {true, false}) {
    substitute::set_error_unwinding(unwind);
    for (std::size_t after : {1u, 4u, 10u}) {
      substitute::request_interrupt_after(after);
      const substitute::CallOutcome out = substitute::call(working_gateway, {ten.get()});
      EXPECT_TRUE(out.interrupted) << after;
      EXPECT_FALSE(out.raised);
      EXPECT_EQ(out.outputs[0], nullptr);
      EXPECT_EQ(blocks_done, static_cast<int>(after) - 1);
      EXPECT_EQ(substitute::interrupt_polls(), after);
    }
    // Raised once, the interrupt is gone: the next call runs to its end.
    const substitute::CallOutcome out = substitute::call(working_gateway, {ten.get()});
    EXPECT_FALSE(out.interrupted);
    ASSERT_NE(out.outputs[0], nullptr);
    EXPECT_EQ(substitute::real_part(out.outputs[0].get())[0], 10.0);
    // A request beyond the call's polls never fires.
    substitute::request_interrupt_after(11);
    EXPECT_FALSE(substitute::call(working_gateway, {ten.get()}).interrupted);
    substitute::request_interrupt_after(0);
  }
  substitute::set_error_unwinding(true);
  EXPECT_EQ(substitute::live_arrays(), arrays);
  EXPECT_EQ(substitute::live_host_blocks(), blocks);
}

TEST(ExitHandler, RunsOnceWhenTheHostUnloadsTheModule) {
  const Array one = substitute::make_scalar(1);
  exit_handler_runs = 0;
  substitute::call(working_gateway, {one.get()});
  substitute::call(working_gateway, {one.get()});
  EXPECT_EQ(exit_handler_runs, 0);
  substitute::unload(working_gateway);
  EXPECT_EQ(exit_handler_runs, 1);
  substitute::unload(working_gateway);
  EXPECT_EQ(exit_handler_runs, 1);
}

}  // namespace
