// Turning fuzz input bytes into the argument list of a gateway call through
// the substitute host, and the checks every call must pass whatever it was
// given: nothing of the host left behind, arguments untouched, a result of
// the promised shape or a raised error, never both and never neither.
#pragma once

#include "host/substitute/substitute_host.h"
#include "tests/support/module_loader.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace sphaera::fuzz {

// Reads the fuzz input front to back; past its end every read gives zero, so
// any prefix of an input is an input too.
struct ByteReader {
  const std::uint8_t* data = nullptr;
  std::size_t size = 0;
  std::size_t pos = 0;
};

std::uint8_t read_byte(ByteReader& r);
std::uint64_t read_u64(ByteReader& r);  // eight bytes, little end first

// A double chosen from the values that break arithmetic (NaN, the infinities,
// signed zeros, subnormals, the largest finite value, the antipode distance 4)
// or taken bit for bit from the input.
double read_value(ByteReader& r);

// Bounds of the arrays a family builds: every dimension at most max_dim and
// at most max_elements elements, so that one execution stays fast.
struct Limits {
  std::size_t max_dim = 64;
  std::size_t max_elements = 4096;
};

// What an argument is made of.
enum class Kind : std::uint8_t {
  dense_double,
  complex_double,
  scalar,
  empty_double,
  sparse,
  single,
  int32,
  text,
  logical,
  cell,
  alias,  // the very same array as an earlier argument
  count_
};

// An argument list owned by the harness.  `inputs` is what the gateway gets
// (an alias repeats a pointer); `owned` holds each distinct array once.
struct ArgumentList {
  std::vector<substitute::Array> owned;
  std::vector<const mxArray*> inputs;
};

// Builds one argument of the kind the input asks for (or `forced` when it is
// not count_) and appends it.  `shape`, when non-empty, gives its dimensions
// instead of the input.
void add_argument(ByteReader& r, const Limits& limits, ArgumentList& args, Kind forced = Kind::count_,
                  const std::vector<std::size_t>& shape = {});

std::vector<std::size_t> read_dims(ByteReader& r, const Limits& limits);

// A byte-for-byte record of an argument (class, complexity, dimensions, data
// and, for cells, the same of every element) to prove the call left it alone.
std::string fingerprint(const mxArray* a);

// True when every element of the argument's data is finite and of modest
// size, so that a transform of it must be finite too.
bool all_moderate(const mxArray* a);
bool all_finite(const std::vector<double>& values);

// Stops the process with a message (the fuzzer keeps the input that did it).
[[noreturn]] void violated(const std::string& what, const substitute::CallOutcome& out);

// A raised error's identifier: sphaera:<function>:<fault> with a fault of the
// shared list, or none for the host's own errors (out of memory, a value it
// cannot convert).
void check_identifier(const char* function, const substitute::CallOutcome& out);

// How a call is made: the outputs asked for, the allocation limit (0 for
// none) and whether errors unwind the module's frames or jump past them.
struct CallSettings {
  int nlhs = 1;
  std::size_t allocation_limit = 0;
  bool unwind = true;
};

// Reads the settings from two to four bytes of the input: for one value in
// eight an allocation limit (small limits make each allocation of a call
// fail in turn).
CallSettings read_settings(ByteReader& r);

// Runs one call with everything the host must see balanced: no host block or
// temporary array outlives it, the arguments are unchanged, a raised call
// has no outputs and a message.
substitute::CallOutcome checked_call(const testing::Module& module, const ArgumentList& args,
                                     const CallSettings& settings);


// The contract of a call of a module that gives double arrays: an interrupt
// only when one was asked for, and then no result; an error with the
// module's identifier that names the function (or memory), never for a
// well-formed call asking for at most `most_outputs` results with memory to
// spare; a success that printed nothing and gave a double result, finite
// when the first argument is moderate.
void check_contract(const char* function, const ArgumentList& args, const substitute::CallOutcome& out,
                    const CallSettings& settings, std::size_t interrupt_at, bool well_formed, int most_outputs);

}  // namespace sphaera::fuzz
