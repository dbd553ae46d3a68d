// Every gateway against one table of faults: a missing argument, an extra
// output, the wrong class, sparse, empty, the wrong size, NaN where a finite
// value is needed, an unknown option, an option without its value, an
// option given twice and an option name that is not text.  Each fault must
// come with the identifier sphaera:<function>:<fault> and a message that
// names the function, the argument and what was passed.  The same table
// runs in Octave (tests/octave/test_arguments_table.m).

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "tests/reliability/leak_check.h"
#include "tests/support/module_loader.h"

namespace {

using sphaera::testing::Module;
using sphaera::testing::views;
using substitute::Array;
using Args = std::vector<Array>;

// A function, a call it answers, and where its arguments sit.
struct Function {
  const char* name;
  std::function<Args()> good;  // a call that succeeds
  int required;                // the arguments before the options
  const char* last_required;   // the name of the last of them
  int results;                 // the results it gives
  int data;                    // the array argument the class and size rows change
  const char* data_name;
  std::size_t rows, cols;      // the data argument's size in the good call
  int finite;                  // a scalar that must be finite (-1: the option 'threads')
  const char* finite_name;
};

Args of(Array a) {
  Args v;
  v.push_back(std::move(a));
  return v;
}
Args and_then(Args v, Array a) {
  v.push_back(std::move(a));
  return v;
}

const std::vector<Function>& functions() {
  static const std::vector<Function> table = {
      {"ylm_analysis", [] { return of(substitute::make_double(4, 4)); }, 1, "F", 1, 0, "F", 4, 4, -1,
       "option 'threads'"},
      {"ylm_synthesis", [] { return of(substitute::make_double(2, 2)); }, 1, "C", 1, 0, "C", 2, 2, -1,
       "option 'threads'"},
      {"ylm_rotate",
       [] {
         Args a = of(substitute::make_double(2, 2));
         for (double v : {0.1, 0.2, 0.3}) a.push_back(substitute::make_scalar(v));
         return a;
       },
       4, "gamma", 1, 0, "C", 2, 2, 2, "beta"},
      {"wav_cwt",
       [] {
         return and_then(and_then(of(substitute::make_double(4, 4)), substitute::make_text("hat")),
                         substitute::make_scalar(0.5));
       },
       3, "a", 1, 0, "F", 4, 4, 2, "the scales a"},
      {"wav_coefficients",
       [] {
         return and_then(and_then(of(substitute::make_text("hat")), substitute::make_scalar(0.5)),
                         substitute::make_scalar(4));
       },
       3, "B", 3, 1, "the scales a", 1, 1, 2, "B"},
      {"wav_icwt",
       [] {
         return and_then(and_then(of(substitute::make_double(4, 4)), substitute::make_text("hat")),
                         substitute::make_scalar(0.5));
       },
       3, "a", 2, 0, "W", 4, 4, 2, "the scales a"},
      {"wav_frame",
       [] {
         return and_then(and_then(of(substitute::make_text("hat")), substitute::make_scalar(0.5)),
                         substitute::make_scalar(4));
       },
       3, "B", 3, 1, "the scales a", 1, 1, 2, "B"},
  };
  return table;
}

// One fault: how it turns the good call into a bad one, the identifier's
// fault, and the texts the message must hold.
struct Fault {
  const char* what;
  const char* fault;
  std::function<void(const Function&, Args&, int& nlhs)> make;
  std::function<std::vector<std::string>(const Function&, const Args& good)> says;
};

std::string position(std::size_t k) { return std::to_string(k + 1); }

// The functions that read maps of any nlat x nlon.
bool any_grid(const Function& f) {
  const std::string name = f.name;
  return name == "ylm_analysis" || name == "wav_cwt" || name == "wav_icwt";
}

const std::vector<Fault>& faults() {
  static const std::vector<Fault> table = {
      {"missing argument", "nargin",
       [](const Function& f, Args& a, int&) { a.resize(static_cast<std::size_t>(f.required - 1)); },
       [](const Function& f, const Args&) {
         return std::vector<std::string>{std::string(f.last_required) + " is missing (argument " +
                                             std::to_string(f.required) + ")",
                                         "usage: "};
       }},
      {"extra output", "nargout", [](const Function& f, Args&, int& nlhs) { nlhs = f.results + 1; },
       [](const Function& f, const Args&) {
         return std::vector<std::string>{"gives " + std::to_string(f.results) + " result",
                                         std::to_string(f.results + 1) + " were asked for"};
       }},
      {"wrong class", "class",
       [](const Function& f, Args& a, int&) { a[f.data] = substitute::make_cell(4, 4); },
       [](const Function& f, const Args&) {
         return std::vector<std::string>{std::string(f.data_name) + " must be ", "; it is a 4 x 4 cell"};
       }},
      {"sparse", "class",
       [](const Function& f, Args& a, int&) { a[f.data] = substitute::make_sparse(f.rows, f.cols, 1, false); },
       [](const Function& f, const Args&) {
         return std::vector<std::string>{std::string(f.data_name) + " must be ",
                                         " " + std::to_string(f.rows) + " x " + std::to_string(f.cols) +
                                             " sparse double"};
       }},
      {"empty", "size", [](const Function& f, Args& a, int&) { a[f.data] = substitute::make_empty(); },
       [](const Function& f, const Args&) {
         return std::vector<std::string>{std::string(f.data_name) + " must be ", "; it is a 0 x 0 double"};
       }},
      // ylm_analysis, wav_cwt and wav_icwt read maps of any nlat x nlon: a 4-D
      // array is their wrong size.
      {"wrong size", "size",
       [](const Function& f, Args& a, int&) {
         a[f.data] = any_grid(f) ? substitute::make_numeric(mxDOUBLE_CLASS, {2, 6, 2, 2}, false)
                                 : substitute::make_double(2, 6);
       },
       [](const Function& f, const Args&) {
         // wav_icwt reads W of any grid: its 2 x 6 x 2 x 2 has two scales
         // where a has one.
         const bool scales = std::string(f.name) == "wav_icwt";
         return std::vector<std::string>{std::string(f.data_name) + (scales ? " must " : " must be "),
                                         any_grid(f) ? "; it is a 2 x 6 x 2 x 2 double" : "; it is a 2 x 6 double"};
       }},
      {"NaN", "value",
       [](const Function& f, Args& a, int&) {
         if (f.finite >= 0) {
           a[f.finite] = substitute::make_scalar(std::nan(""));
         } else {
           a.push_back(substitute::make_text("threads"));
           a.push_back(substitute::make_scalar(std::nan("")));
         }
       },
       [](const Function& f, const Args&) {
         return std::vector<std::string>{std::string(f.finite_name) + " must be ", "; it is NaN"};
       }},
      {"unknown option", "option",
       [](const Function&, Args& a, int&) {
         a.push_back(substitute::make_text("bogus"));
         a.push_back(substitute::make_scalar(1));
       },
       [](const Function&, const Args& good) {
         return std::vector<std::string>{"unknown option 'bogus' (argument " + position(good.size()) + ")",
                                         "; the options are ", "'threads'"};
       }},
      {"option without value", "option",
       [](const Function&, Args& a, int&) { a.push_back(substitute::make_text("Threads")); },
       [](const Function&, const Args& good) {
         return std::vector<std::string>{"option 'threads' (argument " + position(good.size()) +
                                         ") needs a value after it"};
       }},
      {"repeated option", "option",
       [](const Function&, Args& a, int&) {
         for (const char* name : {"threads", "THREADS"}) {
           a.push_back(substitute::make_text(name));
           a.push_back(substitute::make_scalar(1));
         }
       },
       [](const Function&, const Args& good) {
         return std::vector<std::string>{"option 'threads' is given twice (arguments " + position(good.size()) +
                                         " and " + position(good.size() + 2) + ")"};
       }},
      {"non-text name", "option",
       [](const Function&, Args& a, int&) {
         a.push_back(substitute::make_scalar(3));
         a.push_back(substitute::make_scalar(1));
       },
       [](const Function&, const Args& good) {
         return std::vector<std::string>{"argument " + position(good.size()) + " must be an option name (",
                                         "; it is a 1 x 1 double"};
       }},
  };
  return table;
}

TEST(ArgumentTable, EveryFunctionSaysEachFaultWithItsIdentifier) {
  for (const Function& f : functions()) {
    const Module module(f.name);
    {
      const Args good = f.good();
      const substitute::CallOutcome out = module.call(views(good), f.results);
      ASSERT_FALSE(out.raised) << f.name << ": the good call fails: " << out.error;
    }
    for (const Fault& fault : faults()) {
      SCOPED_TRACE(std::string(f.name) + ", " + fault.what);
      const Args good = f.good();
      Args args = f.good();
      int nlhs = 1;
      fault.make(f, args, nlhs);
      const std::size_t arrays = substitute::live_arrays();
      const substitute::CallOutcome out = module.call(views(args), nlhs);
      ASSERT_TRUE(out.raised);
      EXPECT_EQ(out.error_id, std::string("sphaera:") + f.name + ":" + fault.fault) << out.error;
      EXPECT_EQ(out.error.rfind(std::string(f.name) + ": ", 0), 0u) << out.error;
      for (const std::string& text : fault.says(f, good))
        EXPECT_NE(out.error.find(text), std::string::npos) << "'" << text << "' not in: " << out.error;
      for (const Array& o : out.outputs) EXPECT_EQ(o, nullptr);
      EXPECT_EQ(substitute::live_arrays(), arrays);
      EXPECT_EQ(substitute::live_host_blocks(), 0u);
    }
    // What the module keeps between calls goes with its exit handler, and
    // nothing else of any call stays.
    module.clear();
    EXPECT_TRUE(sphaera::testing::nothing_leaked()) << f.name;
  }
}

}  // namespace
