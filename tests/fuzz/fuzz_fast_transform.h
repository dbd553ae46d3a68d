// The body shared by the fuzz targets of ylm_analysis and ylm_synthesis: one
// module, one stack of square matrices and name-value options, or any
// argument list at all.
//
// Input layout (missing bytes read as zero):
//   flags | call settings | interrupt | arguments...
// With the "well formed" flag the call has a dense double stack (side up to
// the family's limit, 1 to 3 matrices) and up to three valid option pairs (a repeat is skipped),
// so that the transform itself runs on every kind of value and every
// option; it must then succeed, unless an allocation limit or an interrupt
// stops it.  Otherwise up to seven arguments of any kind: a call may fail,
// but only with a message that names the function.
#pragma once

#include "tests/fuzz/fuzz_arguments.h"
#include "tests/support/module_loader.h"

#include <fftw3.h>

#include <cstdint>
#include <string>

namespace sphaera::fuzz {

struct FastTransformEntry {
  const char* module;
  std::size_t max_side;  // the sides of the argument the harness builds
  bool takes_grid;       // maps in (even sides), coefficients out; else the reverse
};

inline int run_fast_transform_input(const FastTransformEntry& entry, const testing::Module& module,
                                    const std::uint8_t* data, std::size_t size) {
  ByteReader r{data, size, 0};
  const std::uint8_t head = read_byte(r);
  const bool well_formed = head & 1;
  const CallSettings settings = read_settings(r);
  // For one value in four, an interrupt at one of the first polls.
  const std::uint8_t interrupt = read_byte(r);
  const std::size_t interrupt_at = interrupt % 4 == 0 ? 1 + (interrupt >> 2) % 8 : 0;
  const Limits limits{entry.max_side, entry.max_side * entry.max_side * 3};

  ArgumentList args;
  bool real_map = false;
  if (well_formed) {
    std::size_t side = 1 + read_byte(r) % entry.max_side;
    if (entry.takes_grid) side += side % 2;
    const std::size_t count = 1 + read_byte(r) % 3;
    const Kind kind = read_byte(r) & 1 ? Kind::complex_double : Kind::dense_double;
    add_argument(r, limits, args, kind, count > 1 ? std::vector<std::size_t>{side, side, count}
                                                  : std::vector<std::size_t>{side, side});
    const int pairs = read_byte(r) % 4;
    bool given[2] = {false, false};  // an option given twice is refused: each at most once
    for (int p = 0; p < pairs; ++p) {
      const std::uint8_t choice = read_byte(r);
      const bool real_option = !entry.takes_grid && (choice & 1);
      if (given[real_option ? 1 : 0]) continue;
      given[real_option ? 1 : 0] = true;
      static const char* const thread_names[] = {"threads", "THREADS", "Threads"};
      static const char* const real_names[] = {"real", "REAL", "Real"};
      const std::size_t spelling = (choice >> 1) % 3;
      args.owned.push_back(substitute::make_text(real_option ? real_names[spelling] : thread_names[spelling]));
      args.inputs.push_back(args.owned.back().get());
      if (real_option) {
        real_map = (choice >> 3) & 1;
        args.owned.push_back(substitute::make_scalar(real_map ? 1.0 : 0.0));
      } else {
        args.owned.push_back(substitute::make_scalar(1 + (choice >> 3) % 8));
      }
      args.inputs.push_back(args.owned.back().get());
    }
  } else {
    const int count = read_byte(r) % 8;
    for (int i = 0; i < count; ++i) add_argument(r, limits, args);
  }

  substitute::request_interrupt_after(interrupt_at);
  const substitute::CallOutcome out = checked_call(module, args, settings);
  substitute::request_interrupt_after(0);
  // The module's cached plans go first, then FFTW's planner memory, which a
  // host that runs many calls keeps: any plan a call failed to destroy is
  // then left as a leak.
  module.clear();
  fftw_cleanup();

  if (out.interrupted) {
    if (interrupt_at == 0) violated("interrupted without an interrupt", out);
    for (const substitute::Array& o : out.outputs)
      if (o) violated("an interrupted call left a result", out);
    return 0;
  }
  if (out.raised) {
    check_identifier(entry.module, out);
    const std::string prefix = std::string(entry.module) + ": ";
    if (out.error.compare(0, prefix.size(), prefix) != 0 && out.error.find("out of memory") == std::string::npos)
      violated("an error that names neither the function nor memory", out);
    if (well_formed && settings.nlhs <= 1 && settings.allocation_limit == 0)
      violated("a well-formed call was refused", out);
    if (!out.printed.empty()) violated("a refused call printed", out);
    return 0;
  }
  if (!out.printed.empty()) violated("a successful call printed", out);
  if (args.inputs.empty()) violated("a call without arguments succeeded", out);
  const mxArray* a = args.inputs[0];
  const mxArray* result = out.outputs.empty() ? nullptr : out.outputs[0].get();
  if (settings.nlhs == 0 && result == nullptr) return 0;
  if (result == nullptr) violated("no result and no error", out);
  const std::size_t side = mxGetM(a);
  const std::size_t expected = entry.takes_grid ? side / 2 : 2 * side;
  const std::size_t count = mxGetNumberOfDimensions(a) == 3 ? mxGetDimensions(a)[2] : 1;
  const std::size_t result_count =
      mxGetNumberOfDimensions(result) == 3 ? mxGetDimensions(result)[2] : 1;
  if (!mxIsDouble(a) || mxIsSparse(a) || mxIsEmpty(a) || mxGetNumberOfDimensions(a) > 3 ||
      mxGetDimensions(a)[1] != side || (entry.takes_grid && side % 2 != 0))
    violated("an argument that is no stack of square matrices was accepted", out);
  if (!mxIsDouble(result) || mxIsSparse(result) || mxIsComplex(result) == real_map ||
      mxGetNumberOfDimensions(result) > 3 || mxGetM(result) != expected ||
      mxGetDimensions(result)[1] != expected || result_count != count)
    violated("the result is not a stack of the expected shape", out);
  if (all_moderate(a) &&
      (!all_finite(substitute::real_part(result)) || !all_finite(substitute::imag_part(result))))
    violated("finite data of modest size gave a non-finite result", out);
  return 0;
}

}  // namespace sphaera::fuzz
