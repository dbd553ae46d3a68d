// The shared gateway pieces of host/ through the substitute host: arguments
// and options read as users write them and refused with one set of words
// naming the function, the argument and what was passed, each under its
// fault's identifier; stacks of square matrices; an interrupt handed back to
// the host after every owner has let go; the exit handler a module registers.

#include "host/arguments.h"
#include "host/errors.h"
#include "host/interrupt.h"
#include "host/options.h"
#include "tests/support/module_loader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

using substitute::Array;
using sphaera::host::Argument;
using sphaera::host::Fault;
using sphaera::host::Problem;
namespace host = sphaera::host;

// Arrays made for a table, kept alive with it.
struct Arrays {
  // Growth of this vector moves the handles and must leave the arrays where they are: one argument
  // list takes several pointers from keep, and the earlier ones are still read after later arrays
  // are added. The pointers last as long as this object.
  std::vector<Array> kept;
  // The pointer is taken from the stored handle, since the parameter has been moved from by then.
  const mxArray* keep(Array a) {
    kept.push_back(std::move(a));
    return kept.back().get();
  }
  const mxArray* text(const std::string& t) { return keep(substitute::make_text(t)); }
  const mxArray* number(double v) { return keep(substitute::make_scalar(v)); }
  // A real scalar or row of class `cls` holding `values`.
  const mxArray* of_class(mxClassID cls, const std::vector<double>& values) {
    // The array is 1 x n, so one value gives the 1 x 1 scalar that the scalar options want, and
    // {4, 100} gives a 1 x 2 row.
    Array a = substitute::make_numeric(cls, {1, values.size()}, false);
    void* d = mxGetData(a.get());
    for (std::size_t i = 0; i < values.size(); ++i) {
      const double v = values[i];
      // The elements differ in width, so the write must go through the class's own type: storing
      // doubles in an int8 array would run past its end. Values must fit the class, because
      // converting a double that is out of an integer type's range is undefined in C++. The
      // largest ones used here do fit: 100 in int8, whose top is 127, and 1e19 in uint64, whose
      // top is about 1.8e19.
      switch (cls) {
        case mxSINGLE_CLASS: static_cast<float*>(d)[i] = static_cast<float>(v); break;
        case mxINT8_CLASS: static_cast<std::int8_t*>(d)[i] = static_cast<std::int8_t>(v); break;
        case mxUINT8_CLASS: static_cast<std::uint8_t*>(d)[i] = static_cast<std::uint8_t>(v); break;
        case mxINT16_CLASS: static_cast<std::int16_t*>(d)[i] = static_cast<std::int16_t>(v); break;
        case mxUINT16_CLASS: static_cast<std::uint16_t*>(d)[i] = static_cast<std::uint16_t>(v); break;
        case mxINT32_CLASS: static_cast<std::int32_t*>(d)[i] = static_cast<std::int32_t>(v); break;
        case mxUINT32_CLASS: static_cast<std::uint32_t*>(d)[i] = static_cast<std::uint32_t>(v); break;
        case mxINT64_CLASS: static_cast<std::int64_t*>(d)[i] = static_cast<std::int64_t>(v); break;
        case mxUINT64_CLASS: static_cast<std::uint64_t*>(d)[i] = static_cast<std::uint64_t>(v); break;
        case mxLOGICAL_CLASS: static_cast<unsigned char*>(d)[i] = v != 0; break;
        // Doubles land here. A further class whose elements are narrower than a double needs a
        // case of its own above.
        default: static_cast<double*>(d)[i] = v; break;
      }
    }
    return keep(std::move(a));
  }
};

// The null pointer ends the list and is not a choice. An option's choice is an index into this
// array, so 'gauss' reads back as 2, and the refusal messages name the entries in this order.
const char* const rules[] = {"fejer1", "clenshaw_curtis", "gauss", nullptr};

// The options every case below reads: one of each kind.
struct Read {
  // A Problem tests as true when something was refused, which is why the cases that succeed assert
  // that it is false.
  Problem problem;
  // The tests address these by position (o[3] is 'spin'), and the messages list the names in the
  // same order. Adding or moving an entry means changing the indices and the expected texts below.
  // The first argument of threads_option is its default, 3.
  Argument o[8] = {host::threads_option(3),
                   host::flag_argument("real"),
                   host::real_argument("phi0", 0.0, -10.0, 10.0),
                   host::integer_argument("spin", 0, -4, 4),
                   host::choice_argument("grid", rules),
                   host::pair_argument("size", 100),
                   host::cell_argument("params"),
                   host::vector_argument("scales", true)};
};

Read read(const std::vector<const mxArray*>& args) {
  Read r;
  // The 2 is the position that the first element of args has in the imagined call, as if one
  // required argument came before it. So args[0] is reported as argument 2 and args[2] as argument
  // 4. An empty list passes a count of 0, and its data pointer may then be null.
  r.problem = host::read_options("f", args.data(), static_cast<int>(args.size()), 2, r.o);
  return r;
}

TEST(Options, EveryNumericClassAndAnyCaseOfTheName) {
  Arrays a;
  // Logical is left out because 'threads' refuses it; the flag's logical value has its own check
  // after the loop.
  const mxClassID classes[] = {mxDOUBLE_CLASS, mxSINGLE_CLASS, mxINT8_CLASS,  mxUINT8_CLASS, mxINT16_CLASS,
                               mxUINT16_CLASS, mxINT32_CLASS,  mxUINT32_CLASS, mxINT64_CLASS, mxUINT64_CLASS};
  for (mxClassID cls : classes) {
    // The values are chosen to fit all ten classes, int8 and the unsigned ones included. The 100
    // in 'size' is also the largest value that option allows, so the upper limit is shown to be
    // inclusive.
    const Read r = read({a.text("THReads"), a.of_class(cls, {7}), a.text("Real"), a.of_class(cls, {1}),
                         a.text("phi0"), a.of_class(cls, {2}), a.text("spin"), a.of_class(cls, {3}),
                         a.text("SIZE"), a.of_class(cls, {4, 100}), a.text("scales"), a.of_class(cls, {1, 2, 3})});
    ASSERT_FALSE(r.problem) << r.problem.message;
    EXPECT_EQ(r.o[0].count, 7u);
    EXPECT_TRUE(r.o[1].flag);
    EXPECT_EQ(r.o[2].real, 2.0);
    EXPECT_EQ(r.o[3].integer, 3);
    EXPECT_EQ(r.o[5].pair[0], 4u);
    EXPECT_EQ(r.o[5].pair[1], 100u);
    EXPECT_EQ(r.o[7].vector, (std::vector<double>{1, 2, 3}));
  }
  // These are the values the loop could not pass in every class: a logical, a negative integer at
  // the lower limit of 'spin', and a fraction. -2.5 is exact in single precision, so it can be
  // compared for equality once widened to double.
  const Read r = read({a.text("real"), a.of_class(mxLOGICAL_CLASS, {0}), a.text("grid"), a.text("Gauss"),
                       a.text("spin"), a.number(-4), a.text("params"), a.keep(substitute::make_cell(1, 2)),
                       a.text("phi0"), a.of_class(mxSINGLE_CLASS, {-2.5})});
  ASSERT_FALSE(r.problem) << r.problem.message;
  // The flag's value is false whether it was passed or left out, so 'given' is what tells the two
  // apart.
  EXPECT_TRUE(r.o[1].given);
  EXPECT_FALSE(r.o[1].flag);
  // Choices match in any letter case, as option names do: "Gauss" is the third entry of rules,
  // index 2.
  EXPECT_EQ(r.o[4].choice, 2u);
  EXPECT_EQ(r.o[3].integer, -4);
  EXPECT_TRUE(mxIsCell(r.o[6].array));
  EXPECT_EQ(r.o[2].real, -2.5);
  // Not given: the caller's defaults, untouched.
  const Read none = read({});
  EXPECT_FALSE(none.o[0].given);
  EXPECT_EQ(none.o[0].count, 3u);
  EXPECT_EQ(none.o[0].largest, host::largest_thread_count);
}

TEST(Options, RefusedWithTheirFaultAndWords) {
  Arrays a;
  const mxArray* threads = a.text("threads");
  // The shared openings of the messages; a case appends what was passed. A real numeric scalar of
  // the wrong value is shown as its number, anything else as its shape and class.
  const std::string count = "f: option 'threads' must be a positive integer at most 1024; it is ";
  const std::string flag = "f: option 'real' must be true or false (a logical or real scalar); it is ";
  // The same eight names are joined with 'and' when listed for an unknown option, and with 'or'
  // when the argument is not a name at all.
  const std::string known = "the options are 'threads', 'real', 'phi0', 'spin', 'grid', 'size', 'params' and 'scales'";
  const std::string names = "('threads', 'real', 'phi0', 'spin', 'grid', 'size', 'params' or 'scales')";
  struct Case {
    std::vector<const mxArray*> args;
    Fault fault;
    std::string message;
  };
  // Several rows break two rules at once and so fix the order of the checks. Class comes before
  // size: 'yes' for 'real' is a 1 x 3 char and is refused for its class. Finiteness comes before
  // range: -Inf threads is a value fault, while -2 is a range fault. An unknown name is cut for
  // the message, so 80 letters come out as 63 and three dots.
  const std::vector<Case> cases = {
      {{threads}, Fault::option, "f: option 'threads' (argument 2) needs a value after it"},
      {{a.text("real"), a.number(1), threads}, Fault::option, "f: option 'threads' (argument 4) needs a value after it"},
      {{threads, a.number(2), a.text("THREADS"), a.number(3)}, Fault::option,
       "f: option 'threads' is given twice (arguments 2 and 4)"},
      {{a.text("thread"), a.number(1)}, Fault::option, "f: unknown option 'thread' (argument 2); " + known},
      {{a.text(""), a.number(1)}, Fault::option, "f: unknown option '' (argument 2); " + known},
      {{a.text(std::string(80, 'x')), a.number(1)}, Fault::option,
       "f: unknown option '" + std::string(63, 'x') + "...' (argument 2); " + known},
      {{a.number(4), a.number(4)}, Fault::option, "f: argument 2 must be an option name " + names + "; it is a 1 x 1 double"},
      {{a.text("real"), a.number(1), a.keep(substitute::make_cell(1, 1)), threads}, Fault::option,
       "f: argument 4 must be an option name " + names + "; it is a 1 x 1 cell"},
      {{a.keep(substitute::make_numeric(mxCHAR_CLASS, {2, 3}, false)), a.number(1)}, Fault::option,
       "f: argument 2 must be an option name " + names + "; it is a 2 x 3 char"},
      {{threads, a.number(0)}, Fault::range, count + "0"},
      {{threads, a.number(-2)}, Fault::range, count + "-2"},
      {{threads, a.number(1025)}, Fault::range, count + "1025"},
      {{threads, a.of_class(mxUINT64_CLASS, {1e19})}, Fault::range, count + "1e+19"},
      {{threads, a.number(2.5)}, Fault::value, count + "2.5"},
      {{threads, a.number(NAN)}, Fault::value, count + "NaN"},
      {{threads, a.number(-INFINITY)}, Fault::value, count + "-Inf"},
      {{threads, a.keep(substitute::make_double(1, 2, {2, 2}))}, Fault::size, count + "a 1 x 2 double"},
      {{threads, a.keep(substitute::make_empty())}, Fault::size, count + "a 0 x 0 double"},
      {{threads, a.keep(substitute::make_double(1, 1, {2}, {0}))}, Fault::class_, count + "a 1 x 1 complex double"},
      {{threads, a.keep(substitute::make_sparse(1, 1, 1, false))}, Fault::class_, count + "a 1 x 1 sparse double"},
      {{threads, a.of_class(mxLOGICAL_CLASS, {1})}, Fault::class_, count + "a 1 x 1 logical"},
      {{threads, a.text("4")}, Fault::class_, count + "a 1 x 1 char"},
      {{threads, a.keep(substitute::make_numeric(mxSTRUCT_CLASS, {1, 1}, false))}, Fault::class_,
       count + "a 1 x 1 struct"},
      {{a.text("real"), a.number(NAN)}, Fault::value, flag + "NaN"},
      {{a.text("real"), a.text("yes")}, Fault::class_, flag + "a 1 x 3 char"},
      {{a.text("real"), a.keep(substitute::make_double(1, 2, {1, 1}))}, Fault::size, flag + "a 1 x 2 double"},
      {{a.text("phi0"), a.number(INFINITY)}, Fault::value,
       "f: option 'phi0' must be a finite real scalar from -10 to 10; it is Inf"},
      {{a.text("phi0"), a.number(10.5)}, Fault::range,
       "f: option 'phi0' must be a finite real scalar from -10 to 10; it is 10.5"},
      {{a.text("spin"), a.number(0.5)}, Fault::value, "f: option 'spin' must be an integer from -4 to 4; it is 0.5"},
      {{a.text("spin"), a.of_class(mxINT8_CLASS, {-5})}, Fault::range,
       "f: option 'spin' must be an integer from -4 to 4; it is -5"},
      {{a.text("grid"), a.text("fejer")}, Fault::value,
       "f: option 'grid' must be one of 'fejer1', 'clenshaw_curtis' or 'gauss'; it is 'fejer'"},
      {{a.text("grid"), a.number(1)}, Fault::class_,
       "f: option 'grid' must be one of 'fejer1', 'clenshaw_curtis' or 'gauss'; it is a 1 x 1 double"},
      {{a.text("grid"), a.keep(substitute::make_numeric(mxCHAR_CLASS, {2, 5}, false))}, Fault::size,
       "f: option 'grid' must be one of 'fejer1', 'clenshaw_curtis' or 'gauss'; it is a 2 x 5 char"},
      {{a.text("size"), a.number(4)}, Fault::size,
       "f: option 'size' must be a pair of positive integers, each at most 100; it is a 1 x 1 double"},
      {{a.text("size"), a.keep(substitute::make_double(1, 2, {4, 0}))}, Fault::range,
       "f: option 'size' must be a pair of positive integers, each at most 100; element 2 is 0"},
      {{a.text("size"), a.keep(substitute::make_double(1, 2, {4.5, 8}))}, Fault::value,
       "f: option 'size' must be a pair of positive integers, each at most 100; element 1 is 4.5"},
      {{a.text("params"), a.number(1)}, Fault::class_, "f: option 'params' must be a cell array; it is a 1 x 1 double"},
      {{a.text("scales"), a.keep(substitute::make_double(1, 3, {1, -1, 2}))}, Fault::range,
       "f: option 'scales' must be a nonempty real vector of finite values above 0; element 2 is -1"},
      {{a.text("scales"), a.keep(substitute::make_double(2, 2, {1, 1, 1, 1}))}, Fault::size,
       "f: option 'scales' must be a nonempty real vector of finite values above 0; it is a 2 x 2 double"},
  };
  // The argument pointers in the table belong to the Arrays object above, which has to outlive
  // this loop.
  for (const Case& c : cases) {
    const Read r = read(c.args);
    // The expected message is printed with a mismatch because it is what identifies the row.
    EXPECT_EQ(r.problem.fault, c.fault) << c.message;
    EXPECT_EQ(r.problem.message, c.message);
  }
}

TEST(Words, WhatWasPassed) {
  Arrays a;
  // The article follows how the first number is spoken: "an" before 8, 18 and 80000, "a" before 7
  // and 4.
  EXPECT_EQ(host::describe(a.keep(substitute::make_numeric(mxDOUBLE_CLASS, {8, 8}, true))), "an 8 x 8 complex double");
  EXPECT_EQ(host::describe(a.keep(substitute::make_numeric(mxINT32_CLASS, {18, 2, 3}, false))), "an 18 x 2 x 3 int32");
  EXPECT_EQ(host::describe(a.keep(substitute::make_numeric(mxSINGLE_CLASS, {80000, 1}, false))), "an 80000 x 1 single");
  EXPECT_EQ(host::describe(a.keep(substitute::make_double(7, 1))), "a 7 x 1 double");
  EXPECT_EQ(host::describe(a.keep(substitute::make_sparse(4, 4, 2, true))), "a 4 x 4 sparse complex double");
  // A fixed 17 digits would print 0.1 as 0.10000000000000001, so the short form is wanted where it
  // is enough. One third does need all 17 digits to read back as the same double.
  EXPECT_EQ(host::number_text(0.1), "0.1");
  EXPECT_EQ(host::number_text(1.0 / 3.0), "0.33333333333333331");
  EXPECT_EQ(host::number_text(-3), "-3");
}

TEST(Call, MissingArgumentsAndExtraResults) {
  const char* const inputs[] = {"C", "alpha", nullptr};
  const char* const outputs[] = {"P", "lost", nullptr};
  const host::Signature s{"[P, lost] = g (C, alpha)", inputs, outputs};
  // The third argument is the number of results asked for and the fourth the number of arguments
  // passed, the order of nlhs and nrhs in a gateway.
  EXPECT_FALSE(host::check_call("g", s, 2, 2));
  EXPECT_FALSE(host::check_call("g", s, 0, 3));  // extra arguments are the options' to judge
  const Problem missing = host::check_call("g", s, 1, 1);
  EXPECT_EQ(missing.fault, Fault::nargin);
  EXPECT_EQ(missing.message, "g: alpha is missing (argument 2); usage: [P, lost] = g (C, alpha)");
  const Problem extra = host::check_call("g", s, 3, 2);
  EXPECT_EQ(extra.fault, Fault::nargout);
  EXPECT_EQ(extra.message, "g: gives 2 results (P and lost); 3 were asked for");
  // The enumerator has a trailing underscore because class is a C++ keyword; the identifier must
  // come out without it.
  EXPECT_EQ(host::identifier("g", Fault::class_), "sphaera:g:class");
}

TEST(SquareStack, ShapesAcceptedAndRefused) {
  // The side is worded as 2B here, and it has to be even: 3 x 3 below is square and still refused.
  const std::string must = "f: F must be a 2B x 2B double matrix or a 2B x 2B x K double array (real or complex) of "
                           "even side 2B; it is ";
  // The side, count and complex fields matter only for accepted shapes, which are the rows with an
  // empty problem text.
  struct Case {
    Array a;
    Fault fault;
    std::string problem;
    std::size_t side = 0, count = 0;
    bool complex = false;
  };
  // The rows are pushed one by one so that their arrays are moved in; a braced list would have to
  // copy them.
  std::vector<Case> cases;
  cases.push_back({substitute::make_double(4, 4), Fault::none, "", 4, 1});
  // Five complex matrices of side 2: the third dimension becomes the count.
  cases.push_back({substitute::make_numeric(mxDOUBLE_CLASS, {2, 2, 5}, true), Fault::none, "", 2, 5, true});
  cases.push_back({substitute::make_double(3, 3), Fault::size, must + "a 3 x 3 double"});
  cases.push_back({substitute::make_double(4, 6), Fault::size, must + "a 4 x 6 double"});
  cases.push_back({substitute::make_double(1, 0), Fault::size, must + "a 1 x 0 double"});
  cases.push_back({substitute::make_numeric(mxDOUBLE_CLASS, {2, 2, 0}, false), Fault::size, must + "a 2 x 2 x 0 double"});
  cases.push_back({substitute::make_numeric(mxDOUBLE_CLASS, {2, 2, 2, 2}, false), Fault::size,
                   must + "a 2 x 2 x 2 x 2 double"});
  // mxGetN multiplies all dimensions after the first, so this array reports 4 rows and 4 columns,
  // just like a 4 x 4 matrix. It is refused only if the dimensions themselves are looked at.
  cases.push_back({substitute::make_numeric(mxDOUBLE_CLASS, {4, 2, 2}, false), Fault::size, must + "a 4 x 2 x 2 double"});
  cases.push_back({substitute::make_sparse(4, 4, 2, false), Fault::class_, must + "a 4 x 4 sparse double"});
  cases.push_back({substitute::make_numeric(mxSINGLE_CLASS, {4, 4}, false), Fault::class_, must + "a 4 x 4 single"});
  cases.push_back({substitute::make_cell(4, 4), Fault::class_, must + "a 4 x 4 cell"});
  for (const Case& c : cases) {
    host::SquareStack s;
    const Problem p = host::read_square_stack("f", "F", "2B", true, c.a.get(), &s);
    EXPECT_EQ(p.fault, c.fault) << c.problem;
    EXPECT_EQ(p.message, c.problem);
    // A refused array has no stack to look at, so the fields are compared for accepted ones alone.
    if (p) continue;
    EXPECT_EQ(s.side, c.side);
    EXPECT_EQ(s.count, c.count);
    // The stack points at the array's own data instead of a copy, so it must not be used after the
    // array is gone.
    EXPECT_EQ(s.re, mxGetPr(c.a.get()));
    EXPECT_EQ(s.im != nullptr, c.complex);
  }
  // One matrix only, and a largest side.
  host::SquareStack s;
  // Each array breaks one rule. The 6 x 6 matrix has a fitting shape but a side above 4, a range
  // fault; the 2 x 2 x 2 array has a small enough side but holds two matrices where one is wanted,
  // a size fault.
  const Array big = substitute::make_double(6, 6), stack = substitute::make_numeric(mxDOUBLE_CLASS, {2, 2, 2}, false);
  const std::string one = "f: C must be a B x B double matrix (real or complex), B at most 4; it is ";
  Problem p = host::read_square_stack("f", "C", "B", false, big.get(), &s, false, 4);
  EXPECT_EQ(p.fault, Fault::range);
  EXPECT_EQ(p.message, one + "a 6 x 6 double");
  p = host::read_square_stack("f", "C", "B", false, stack.get(), &s, false, 4);
  EXPECT_EQ(p.fault, Fault::size);
  EXPECT_EQ(p.message, one + "a 2 x 2 x 2 double");
}

// A gateway raising a Problem: the identifier and the text reach the host,
// and nothing of the message is left behind whichever way the host ends it.
// As every gateway does, the Problem is a local of the frame, its text built
// in a statement of its own: a temporary of the raising statement would be
// skipped by a host that jumps.
void raising_gateway(int, mxArray**, int, const mxArray**) {
  // A hundred characters exceed the in-place buffer of the common std::string implementations, so
  // the text has heap storage that could be left behind.
  host::Problem p = host::problem("g", Fault::range, std::string(100, 'r'));
  host::raise("g", std::move(p));
}

TEST(Raise, IdentifierAndTextReachTheHostInBothModes) {
  for (bool unwind : {true, false}) {
    // The mode is a setting of the substitute host that outlasts the call, so it is put back to
    // true after the loop for the tests that follow.
    substitute::set_error_unwinding(unwind);
    const substitute::CallOutcome out = substitute::call(raising_gateway, {});
    EXPECT_TRUE(out.raised);
    EXPECT_EQ(out.error_id, "sphaera:g:range");
    EXPECT_EQ(out.error, "g: " + std::string(100, 'r'));
  }
  substitute::set_error_unwinding(true);
}

// A gateway that works in blocks, polling for an interrupt between them, as
// a long computation does: its first argument is the number of blocks.  It
// holds a host block and a result while it works, and lets go of the result
// before it hands the interrupt back.
int blocks_done = 0;
// The counter is global because mexAtExit takes a plain function without arguments, which has no
// other way to report that it ran.
int exit_handler_runs = 0;
void count_exit() { ++exit_handler_runs; }

void working_gateway(int, mxArray* plhs[], int, const mxArray* prhs[]) {
  // This registers the handler again on every call. The host keeps one exit function per module,
  // so a repeat replaces the earlier registration instead of adding a second run.
  mexAtExit(count_exit);
  const int blocks = static_cast<int>(mxGetScalar(prhs[0]));
  // Nothing is written to the block; it is held so that a path that forgets to free it shows up in
  // the count of live host blocks.
  void* scratch = mxMalloc(64);
  plhs[0] = mxCreateDoubleScalar(0);
  // The global itself is the loop variable, so after an interrupted call it still holds the number
  // of blocks completed.
  for (blocks_done = 0; blocks_done < blocks; ++blocks_done) {
    // The poll comes before the block's work, so ten blocks poll ten times and an interrupt at the
    // first poll leaves none done.
    if (sphaera::host::interrupt_pending()) {
      mxDestroyArray(plhs[0]);
      // The slot must not keep pointing at the destroyed array, because the caller looks at the
      // outputs after the call has ended.
      plhs[0] = nullptr;
      mxFree(scratch);
      // Control must not come back from here: the loop would go on with the scratch block freed
      // and the result slot null.
      sphaera::host::raise_interrupt("work");
    }
  }
  *mxGetPr(plhs[0]) = blocks_done;
  mxFree(scratch);
}

TEST(Interrupt, ThePollAfterTheRequestedCountEndsTheCallAndNothingStays) {
  // The argument is made before the live arrays are counted, so it is part of both the first and
  // the last count.
  const Array ten = substitute::make_scalar(10);
  const std::size_t arrays = substitute::live_arrays(), blocks = substitute::live_host_blocks();
  for (bool unwind : {true, false}) {
    substitute::set_error_unwinding(unwind);
    // The first poll, one in the middle and the last one of a ten-block call.
    for (std::size_t after : {1u, 4u, 10u}) {
      substitute::request_interrupt_after(after);
      const substitute::CallOutcome out = substitute::call(working_gateway, {ten.get()});
      EXPECT_TRUE(out.interrupted) << after;
      // An interrupt is reported apart from errors, so the call counts as interrupted and not as
      // raised.
      EXPECT_FALSE(out.raised);
      EXPECT_EQ(out.outputs[0], nullptr);
      // Poll number n comes after n - 1 finished blocks: a request for 4 stops the call with 3
      // done.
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
    // Ten blocks make ten polls, one short of the eleventh that was asked for.
    EXPECT_FALSE(substitute::call(working_gateway, {ten.get()}).interrupted);
    // Zero withdraws the request that did not fire, so that it cannot reach a later call.
    substitute::request_interrupt_after(0);
  }
  substitute::set_error_unwinding(true);
  // The totals are compared after both modes, so an array or block left by either way of ending a
  // call would show.
  EXPECT_EQ(substitute::live_arrays(), arrays);
  EXPECT_EQ(substitute::live_host_blocks(), blocks);
}

TEST(ExitHandler, RunsOnceWhenTheHostUnloadsTheModule) {
  const Array one = substitute::make_scalar(1);
  // The counter is shared by the whole program, so it starts from zero here whatever ran before.
  exit_handler_runs = 0;
  substitute::call(working_gateway, {one.get()});
  substitute::call(working_gateway, {one.get()});
  // Returning from a call does not run the handler; it waits for the module to be unloaded.
  EXPECT_EQ(exit_handler_runs, 0);
  substitute::unload(working_gateway);
  EXPECT_EQ(exit_handler_runs, 1);
  // The first unload used up the registration, and with no call in between a second one has
  // nothing to run.
  substitute::unload(working_gateway);
  EXPECT_EQ(exit_handler_runs, 1);
}

}  // namespace
