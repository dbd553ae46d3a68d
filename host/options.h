// Name-value options of a gateway, read as Octave and MATLAB users write
// them:  f(x, 'threads', 4, 'Real', true, 'grid', 'gauss').
//
// Each option is an Argument (host/arguments.h) of any kind: count, flag,
// real, integer, choice, pair, cell, vector.  Names are matched without
// regard to case.  Every value is checked before anything is computed, and
// the first fault comes back as a Problem naming the function and the
// option, for the gateway to raise once it has released whatever it holds
// (nothing, usually: options are read first).  Faults and their words
// (identifier sphaera:<function>:option unless said otherwise):
//
//   "f: argument 3 must be an option name ('threads' or 'real'); it is a 1 x 1 double"
//   "f: unknown option 'thread' (argument 3); the options are 'threads' and 'real'"
//   "f: option 'threads' (argument 3) needs a value after it"
//   "f: option 'threads' is given twice (arguments 2 and 4)"
//   a value that is not what the option takes: read_argument's words with
//   the subject "option 'threads'", and its fault (class, size, value, range):
//   "f: option 'threads' must be a positive integer at most 1024; it is 2.5"
//
// Usage:
//   host::Argument options[] = {host::threads_option(parallel::available_cpus()),
//                               host::flag_argument("real")};
//   if (host::Problem p = host::read_options(function, prhs + 1, nrhs - 1, 2, options))
//     host::raise(function, std::move(p));
//   ... options[0].count, options[1].flag
#pragma once

#include "host/arguments.h"
#include "host/errors.h"
#include "host/host.h"

#include <cstddef>
#include <string>
#include <vector>

namespace sphaera::host {

// The names the earlier option reader used; the same types.
using Option = Argument;
using OptionKind = Kind;

// The most worker threads a "threads" option accepts.
constexpr std::size_t largest_thread_count = 1024;

// The "threads" option and its default, which the engines set to the CPUs
// the process may run on (parallel::available_cpus()).
inline Argument threads_option(std::size_t default_count) {
  return count_argument("threads", largest_thread_count, default_count);
}

// Reads the pairs args[0 .. n-1] into options[0 .. option_count-1].
// `position` is the argument number (1-based, as users count) of args[0],
// for the messages.
inline Problem read_options(const char* function, const mxArray* const* args, int n, int position,
                            Argument* options, std::size_t option_count) {
  std::vector<const char*> names(option_count + 1, nullptr);
  for (std::size_t i = 0; i < option_count; ++i) names[i] = options[i].name;
  const std::string known = detail::quoted_list(names.data(), option_count, "and");
  std::vector<int> where_given(option_count, 0);
  for (int k = 0; k < n; k += 2) {
    const int where = position + k;
    std::string name;
    bool cut = false;
    if (!detail::read_text(args[k], &name, &cut, 63))
      return problem(function, Fault::option,
                     "argument " + std::to_string(where) + " must be an option name (" +
                         detail::quoted_list(names.data(), option_count, "or") + "); it is " + describe(args[k]));
    std::size_t found = option_count;
    for (std::size_t i = 0; i < option_count && !cut; ++i)
      if (detail::same_name(name.c_str(), options[i].name)) found = i;
    if (found == option_count)
      return problem(function, Fault::option,
                     "unknown option '" + name + (cut ? "...'" : "'") + " (argument " + std::to_string(where) +
                         "); the options are " + known);
    Argument& option = options[found];
    const std::string subject = std::string("option '") + option.name + "'";
    if (k + 1 >= n)
      return problem(function, Fault::option,
                     subject + " (argument " + std::to_string(where) + ") needs a value after it");
    if (where_given[found] != 0)
      return problem(function, Fault::option,
                     subject + " is given twice (arguments " + std::to_string(where_given[found]) + " and " +
                         std::to_string(where) + ")");
    where_given[found] = where;
    if (Problem p = read_argument(function, subject, args[k + 1], &option)) return p;
  }
  return {};
}

template <std::size_t N>
Problem read_options(const char* function, const mxArray* const* args, int n, int position,
                     Argument (&options)[N]) {
  return read_options(function, args, n, position, options, N);
}

}  // namespace sphaera::host
