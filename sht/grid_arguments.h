// The grid options of ylm_analysis and ylm_synthesis, read through the one
// argument reader (host/arguments.h, host/options.h):
//
//   'grid'  one of 'fejer1' (default), 'clenshaw_curtis', 'gauss',
//           'driscoll_healy'                      (geometry.h)
//   'phi0'  the longitude of the first column, a finite real scalar
//   'size'  [nlat nlon] (synthesis)
//   'bandwidth'  B (analysis), at most the grid's largest exact bandwidth
//
// and the maps of any nlat x nlon (x K) that analysis reads.  Messages
// (identifiers sphaera:<function>:<fault>):
//   "ylm_analysis: F must be an nlat x nlon double matrix or an nlat x nlon x K
//    double array (real or complex); it is a 0 x 0 double"          class, size
//   "ylm_analysis: a 'clenshaw_curtis' grid needs at least 2 rows; F has 1"   size
//   "ylm_synthesis: a 'driscoll_healy' grid needs an even number of rows;
//    option 'size' gives 7"                                                   size
//   "ylm_analysis: option 'bandwidth' must be at most 90, the largest exact
//    bandwidth of the 180 x 360 'fejer1' grid; it is 100"                     range
#pragma once

#include <cstddef>
#include <string>

#include "core/sample_grid.h"
#include "host/arguments.h"
#include "host/errors.h"
#include "host/host.h"
#include "sht/geometry.h"

namespace sphaera::sht {

// The names of the rules in the order of Rule.
inline const char* const* rule_names() {
  static const char* const names[] = {"fejer1", "clenshaw_curtis", "gauss", "driscoll_healy", nullptr};
  return names;
}

inline Rule rule_at(std::size_t choice) {
  Rule r = Rule::fejer1;
  rule_of_name(rule_names()[choice], &r);
  return r;
}

inline host::Argument grid_option() { return host::choice_argument("grid", rule_names(), 0); }
inline host::Argument phi0_option() { return host::real_argument("phi0", 0.0); }

// The largest side a grid may have: rows and columns each, so that every
// ring and sample count of the engine stays in an int.
inline constexpr std::size_t largest_side = std::size_t{1} << 24;

inline host::Argument size_option() { return host::pair_argument("size", largest_side); }
inline host::Argument bandwidth_option() {
  return host::count_argument("bandwidth", static_cast<std::size_t>(max_bandwidth));
}

// nlat x nlon x count doubles, count >= 1, each map after the other in the
// host's column-major order; im is null for a real array.
struct MapStack {
  std::size_t nlat = 0, nlon = 0, count = 0;
  const double* re = nullptr;
  const double* im = nullptr;  // null: real maps
  std::size_t step = 1;        // doubles from one element to the next (host/host.h)
};

inline host::Problem read_map_stack(const char* function, const char* name, const mxArray* a, MapStack* out) {
  const std::string must = std::string(name) +
                           " must be an nlat x nlon double matrix or an nlat x nlon x K double array (real or "
                           "complex); it is " +
                           host::describe(a);
  if (!mxIsDouble(a) || mxIsSparse(a)) return host::problem(function, host::Fault::class_, must);
  const std::size_t dims = mxGetNumberOfDimensions(a);
  const mwSize* d = mxGetDimensions(a);
  if (dims > 3 || mxIsEmpty(a)) return host::problem(function, host::Fault::size, must);
  if (static_cast<std::size_t>(d[0]) > largest_side || static_cast<std::size_t>(d[1]) > largest_side)
    return host::problem(function, host::Fault::range,
                         std::string(name) + " must have at most " + std::to_string(largest_side) +
                             " rows and columns; it is " + host::describe(a));
  out->nlat = d[0];
  out->nlon = d[1];
  out->count = dims == 3 ? d[2] : 1;
  const host::DoubleParts parts = host::double_parts(a);
  out->re = parts.re;
  out->im = parts.im;
  out->step = parts.step;
  return {};
}

// Whether the rule takes the grid's rows; `rows_from` says where they came
// from ("F has", "option 'size' gives").
inline host::Problem check_rows(const char* function, const Grid& grid, const std::string& rows_from) {
  const std::string rule = std::string("'") + rule_name(grid.rule) + "'";
  if (grid.nlat < fewest_rows(grid.rule))
    return host::problem(function, host::Fault::size,
                         "a " + rule + " grid needs at least " + std::to_string(fewest_rows(grid.rule)) + " rows; " +
                             rows_from + " " + std::to_string(grid.nlat));
  if (grid.rule == Rule::driscoll_healy && grid.nlat % 2 != 0)
    return host::problem(function, host::Fault::size,
                         "a " + rule + " grid needs an even number of rows; " + rows_from + " " +
                             std::to_string(grid.nlat));
  return {};
}

// The bandwidth of an analysis: the grid's largest exact one, or the one
// asked for when it is not larger.
inline host::Problem analysis_bandwidth(const char* function, const Grid& grid, const host::Argument& asked,
                                        std::size_t* B) {
  std::size_t exact = largest_exact_bandwidth(grid);
  if (exact > static_cast<std::size_t>(max_bandwidth)) exact = static_cast<std::size_t>(max_bandwidth);
  if (!asked.given) {
    *B = exact;
    return {};
  }
  if (asked.count > exact)
    return host::problem(function, host::Fault::range,
                         "option 'bandwidth' must be at most " + std::to_string(exact) +
                             ", the largest exact bandwidth of the " + std::to_string(grid.nlat) + " x " +
                             std::to_string(grid.nlon) + " '" + rule_name(grid.rule) + "' grid; it is " +
                             std::to_string(asked.count));
  *B = asked.count;
  return {};
}

}  // namespace sphaera::sht
