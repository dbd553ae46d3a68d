// The body shared by the fuzz targets of the two transform entries: one
// module, one expected argument, any argument list.
//
// Input layout (missing bytes read as zero):
//   flags | call settings | argument count | arguments...
// With the "well formed" flag the call has one dense double argument, square
// of a side up to the family's limit, so that the transform itself runs on
// every kind of value.
#pragma once

#include "tests/fuzz/fuzz_arguments.h"
#include "tests/support/module_loader.h"

#include <fftw3.h>

#include <cstdint>
#include <memory>
#include <string>

namespace sphaera::fuzz {

struct TransformEntry {
  const char* module;
  const char* usage;               // printed before every argument error
  const char* not_square;          // the messages of the checks, in their order
  const char* odd_side;            // null when any side is accepted
  const char* not_double;
  std::size_t max_side;            // the argument sides the harness builds
  bool takes_grid;                 // grid in, coefficients out (else the reverse)
  std::size_t result_side(std::size_t side) const { return takes_grid ? side / 2 : 2 * side; }
};

inline bool is_allocation_error(const std::string& e) {
  return e == "Error in allocating memory" ||
         e == "out of memory or dimension too large for Octave's index type";
}

inline int run_transform_input(const TransformEntry& entry, const testing::Module& module,
                               const std::uint8_t* data, std::size_t size) {
  ByteReader r{data, size, 0};
  const std::uint8_t head = read_byte(r);
  const bool well_formed = head & 1;
  const CallSettings settings = read_settings(r);
  const int count = well_formed ? 1 : read_byte(r) % 13;
  const Limits limits{entry.max_side, entry.max_side * entry.max_side};

  ArgumentList args;
  for (int i = 0; i < count; ++i) {
    if (well_formed) {
      const std::size_t side = read_byte(r) % (entry.max_side + 1);
      const Kind kind = read_byte(r) & 1 ? Kind::complex_double : Kind::dense_double;
      add_argument(r, limits, args, kind, {side, side});
    } else {
      add_argument(r, limits, args);
    }
  }

  const substitute::CallOutcome out = checked_call(module, args, settings);
  // A host that runs many calls keeps FFTW's planner memory; handing it back
  // after each one leaves any plan a call failed to destroy as a leak.
  fftw_cleanup();

  check_identifier(entry.module, out);
  const std::string usage = entry.usage;
  if (count != 1) {
    if (out.raised || out.printed != usage) violated("a wrong argument count did not just print the usage", out);
    for (const substitute::Array& o : out.outputs)
      if (o) violated("a wrong argument count left a result", out);
    return 0;
  }
  const mxArray* a = args.inputs[0];
  const std::size_t side = mxGetM(a);
  auto expect_argument_error = [&](const char* message) {
    if (!out.raised || out.error != message || out.printed != usage)
      violated(std::string("expected the usage line and '") + message + "'", out);
  };
  if (mxGetN(a) != side) return expect_argument_error(entry.not_square), 0;
  if (entry.odd_side && side % 2 != 0) return expect_argument_error(entry.odd_side), 0;
  if (!mxIsDouble(a)) return expect_argument_error(entry.not_double), 0;

  const bool plain = !mxIsEmpty(a) && !mxIsSparse(a) && mxGetNumberOfDimensions(a) == 2;
  if (out.raised) {
    if (!plain) {
      if (out.printed != usage) violated("an argument error without the usage line", out);
      return 0;
    }
    if (settings.allocation_limit == 0) violated("a valid argument was refused", out);
    if (!is_allocation_error(out.error) || !out.printed.empty())
      violated("an allocation failure not reported as such", out);
    return 0;
  }
  if (!plain) violated("an empty, sparse or many-dimensional argument was accepted", out);
  const mxArray* result = out.outputs.empty() ? nullptr : out.outputs[0].get();
  if (result == nullptr) violated("no result and no error", out);
  const std::size_t expected = entry.result_side(side);
  if (!mxIsDouble(result) || mxIsSparse(result) || !mxIsComplex(result) ||
      mxGetNumberOfDimensions(result) != 2 || mxGetM(result) != expected || mxGetN(result) != expected)
    violated("the result is not a complex square of the expected side", out);
  if (!out.printed.empty()) violated("a successful call printed", out);
  if (all_moderate(a) &&
      (!all_finite(substitute::real_part(result)) || !all_finite(substitute::imag_part(result))))
    violated("finite data of modest size gave a non-finite result", out);
  return 0;
}

}  // namespace sphaera::fuzz
