// The body shared by the fuzz targets of ylm_analysis and ylm_synthesis: one
// module, one stack of square matrices and name-value options, or any
// argument list at all.
//
// Input layout (missing bytes read as zero):
//   flags | call settings | interrupt | arguments...
// With the "well formed" flag the call has a dense double stack (maps of
// any nlat x nlon, square coefficients, sides up to the family's limit, 1
// to 3 of them) and up to four valid option pairs (a repeat is skipped)
// and now and then a spin weight,
// a grid the rule takes with a bandwidth it resolves or a size, so that the
// transform itself runs on every kind of value, every rule and every
// option; it must then succeed, unless an allocation limit or an interrupt
// stops it.  Otherwise up to seven arguments of any kind: a call may fail,
// but only with a message that names the function.
#pragma once

#include "tests/fuzz/fuzz_arguments.h"
#include "tests/support/module_loader.h"

#include <fftw3.h>

#include <algorithm>
#include <cstdint>
#include <string>

namespace sphaera::fuzz {

struct FastTransformEntry {
  const char* module;
  std::size_t max_side;  // the sides of the argument the harness builds
  bool takes_grid;       // maps in, coefficients out; else the reverse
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
  // The result's rows and columns a successful call must give (0: not
  // known, the call had options the harness did not make).
  std::size_t rows = 0, cols = 0;
  auto push_text = [&](const char* text) {
    args.owned.push_back(substitute::make_text(text));
    args.inputs.push_back(args.owned.back().get());
  };
  auto push_value = [&](substitute::Array v) {
    args.owned.push_back(std::move(v));
    args.inputs.push_back(args.owned.back().get());
  };
  if (well_formed) {
    // Maps of any nlat x nlon (analysis), square coefficients (synthesis).
    const std::size_t side = 1 + read_byte(r) % entry.max_side;
    const std::size_t other = entry.takes_grid ? 1 + read_byte(r) % entry.max_side : side;
    const std::size_t count = 1 + read_byte(r) % 3;
    const Kind kind = read_byte(r) & 1 ? Kind::complex_double : Kind::dense_double;
    add_argument(r, limits, args, kind, count > 1 ? std::vector<std::size_t>{side, other, count}
                                                  : std::vector<std::size_t>{side, other});
    // The grid: a rule that takes the rows, a phi0, and for analysis a
    // bandwidth at most the grid's exact one, for synthesis a size.
    static const char* const rules[] = {"fejer1", "clenshaw_curtis", "gauss", "driscoll_healy"};
    const std::uint8_t grid_byte = read_byte(r);
    const bool with_grid = grid_byte & 1;
    std::size_t rule = (grid_byte >> 1) % 4;
    std::size_t nlat = side, nlon = other;
    if (!entry.takes_grid) {
      nlat = 1 + read_byte(r) % (2 * entry.max_side);
      nlon = 1 + read_byte(r) % (2 * entry.max_side);
    }
    if (rule == 1 && nlat < 2) rule = 0;
    if (rule == 3 && nlat % 2 != 0) rule = 2;
    if (!with_grid) rule = 0;
    std::size_t exact_rows = (rule == 2) ? nlat : (rule == 3 ? nlat / 2 : (nlat + 1) / 2);
    const std::size_t exact = std::min(exact_rows, (nlon + 1) / 2);
    const int pairs = read_byte(r) % 5;
    bool given[5] = {false, false, false, false, false};  // an option given twice is refused: each at most once
    bool size_given = false;
    std::size_t bandwidth = exact;
    for (int p = 0; p < pairs; ++p) {
      const std::uint8_t choice = read_byte(r);
      const std::size_t which = choice % 5;  // threads, real (synthesis) or bandwidth (analysis), grid, phi0, size
      if (which == 4 && entry.takes_grid) continue;
      if (given[which]) continue;
      given[which] = true;
      static const char* const names[5][3] = {{"threads", "THREADS", "Threads"},
                                              {"real", "REAL", "Real"},
                                              {"grid", "GRID", "Grid"},
                                              {"phi0", "PHI0", "Phi0"},
                                              {"size", "SIZE", "Size"}};
      const std::size_t spelling = (choice >> 3) % 3;
      const std::uint8_t value = read_byte(r);
      if (which == 1 && entry.takes_grid) {
        push_text(spelling == 0 ? "bandwidth" : (spelling == 1 ? "BANDWIDTH" : "Bandwidth"));
        bandwidth = 1 + value % exact;
        push_value(substitute::make_scalar(static_cast<double>(bandwidth)));
        continue;
      }
      push_text(names[which][spelling]);
      switch (which) {
        case 0: push_value(substitute::make_scalar(1 + value % 8)); break;
        case 1:
          real_map = value & 1;
          push_value(substitute::make_scalar(real_map ? 1.0 : 0.0));
          break;
        case 2: push_value(substitute::make_text(rules[rule])); break;
        case 3: push_value(substitute::make_scalar((static_cast<double>(value) - 128.0) / 16.0)); break;
        case 4:
          size_given = true;
          push_value(substitute::make_double(1, 2, {static_cast<double>(nlat), static_cast<double>(nlon)}));
          break;
      }
    }
    if (!given[2] && rule != 0) {
      // The rule chosen must be given for the shapes above to hold.
      push_text("grid");
      push_value(substitute::make_text(rules[rule]));
    }
    // Now and then a spin weight, |S| below the bandwidth (for synthesis not
    // beside 'real', true, which it does not combine with).
    const std::uint8_t spin_byte = read_byte(r);
    const std::size_t spin_band = entry.takes_grid ? bandwidth : side;
    if ((spin_byte & 1) != 0 && !(real_map && !entry.takes_grid)) {
      const long band = static_cast<long>(spin_band);
      const long spin = static_cast<long>(spin_byte >> 1) % (2 * band - 1) - (band - 1);
      push_text("spin");
      push_value(substitute::make_scalar(static_cast<double>(spin)));
    }
    if (entry.takes_grid) {
      rows = cols = bandwidth;
    } else if (size_given) {
      rows = nlat;
      cols = nlon;
    } else {
      rows = rule == 2 ? side : 2 * side;
      cols = 2 * side;
    }
  } else {
    const int count = read_byte(r) % 8;
    for (int i = 0; i < count; ++i) add_argument(r, limits, args);
    if (args.inputs.size() == 1 && mxGetNumberOfDimensions(args.inputs[0]) >= 2) {
      const mwSize* d = mxGetDimensions(args.inputs[0]);
      // The default grid: fejer1, B the exact bandwidth of the map's size,
      // or the 2B x 2B map of B x B coefficients.
      rows = entry.takes_grid ? std::min<std::size_t>((d[0] + 1) / 2, (d[1] + 1) / 2) : 2 * d[0];
      cols = rows;
    }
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
  const std::size_t count = mxGetNumberOfDimensions(a) == 3 ? mxGetDimensions(a)[2] : 1;
  const std::size_t result_count =
      mxGetNumberOfDimensions(result) == 3 ? mxGetDimensions(result)[2] : 1;
  if (!mxIsDouble(a) || mxIsSparse(a) || mxIsEmpty(a) || mxGetNumberOfDimensions(a) > 3 ||
      (!entry.takes_grid && mxGetDimensions(a)[1] != mxGetM(a)))
    violated(entry.takes_grid ? "an argument that is no stack of maps was accepted"
                              : "an argument that is no stack of square matrices was accepted",
             out);
  if (!mxIsDouble(result) || mxIsSparse(result) || mxIsComplex(result) == real_map ||
      mxGetNumberOfDimensions(result) > 3 || result_count != count ||
      (rows != 0 && (mxGetM(result) != rows || mxGetDimensions(result)[1] != cols)))
    violated("the result is not a stack of the expected shape", out);
  if (all_moderate(a) &&
      (!all_finite(substitute::real_part(result)) || !all_finite(substitute::imag_part(result))))
    violated("finite data of modest size gave a non-finite result", out);
  return 0;
}

}  // namespace sphaera::fuzz
