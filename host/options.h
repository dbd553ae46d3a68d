// Name-value options of a gateway, read as Octave and MATLAB users write
// them:  f(x, 'threads', 4, 'Real', true).
//
// Names are matched without regard to case; a later pair of the same name
// wins over an earlier one.  Every value is checked before anything is
// computed, and the first problem comes back as a message that names the
// function and the option, for the gateway to raise once it has released
// whatever it holds (nothing, usually: options are read first).
#pragma once

#include "host/host.h"

#include <cmath>
#include <cstddef>
#include <cstring>
#include <string>

namespace sphaera::host {

enum class OptionKind {
  count,  // a positive integer scalar of any numeric class, at most `largest`
  flag,   // a logical or real numeric scalar, true when nonzero
};

struct Option {
  const char* name;  // lower case, as the help spells it
  OptionKind kind;
  std::size_t largest = 0;  // count: the largest value accepted

  // What the call gave; untouched (the caller's defaults) when not given.
  bool given = false;
  std::size_t count = 0;
  bool flag = false;
};

// The most worker threads a "threads" option accepts.
constexpr std::size_t largest_thread_count = 1024;

// The "threads" option and its default, which the engines set to the CPUs
// the process may run on (parallel::available_cpus()).
inline Option threads_option(std::size_t default_count) {
  Option o{"threads", OptionKind::count, largest_thread_count};
  o.count = default_count;
  return o;
}

namespace detail {

inline bool same_name(const char* a, const char* b) {
  for (; *a != '\0' && *b != '\0'; ++a, ++b) {
    const char x = (*a >= 'A' && *a <= 'Z') ? static_cast<char>(*a - 'A' + 'a') : *a;
    const char y = (*b >= 'A' && *b <= 'Z') ? static_cast<char>(*b - 'A' + 'a') : *b;
    if (x != y) return false;
  }
  return *a == *b;
}

// A real, full scalar of a numeric class, or of the logical class too.
inline bool is_plain_scalar(const mxArray* a, bool logical_too) {
  const bool numeric = mxIsNumeric(a) || (logical_too && mxIsLogical(a));
  return numeric && !mxIsComplex(a) && !mxIsSparse(a) && mxGetNumberOfElements(a) == 1;
}

inline std::string known_names(const Option* options, std::size_t n) {
  std::string s;
  for (std::size_t i = 0; i < n; ++i) {
    if (i > 0) s += (i + 1 == n) ? (n > 2 ? ", and " : " and ") : ", ";
    s += std::string("'") + options[i].name + "'";
  }
  return s;
}

}  // namespace detail

// Reads the pairs args[0 .. n-1] into options[0 .. option_count-1].
// `position` is the argument number (1-based, as users count) of args[0], for
// the messages.  Returns "" when every pair is right, else the message.
inline std::string read_options(const char* function, const mxArray* const* args, int n, int position,
                                Option* options, std::size_t option_count) {
  const std::string f = std::string(function) + ": ";
  for (int k = 0; k < n; k += 2) {
    const mxArray* name_array = args[k];
    const int where = position + k;
    if (!mxIsChar(name_array) || mxGetM(name_array) > 1 || mxGetNumberOfDimensions(name_array) > 2)
      return f + "argument " + std::to_string(where) + " must be the name of an option (" +
             detail::known_names(options, option_count) + "), not " +
             (mxIsChar(name_array) ? "a char matrix" : std::string("a value of class ") +
                                                           mxGetClassName(name_array));
    // Names longer than this are not any option's, nor are names holding a
    // NUL (the C string would end there); both are shown cut short.
    char name[64];
    const bool cut = mxGetString(name_array, name, sizeof name) != 0 ||
                     std::strlen(name) != mxGetNumberOfElements(name_array);
    Option* option = nullptr;
    for (std::size_t i = 0; i < option_count && !cut; ++i)
      if (detail::same_name(name, options[i].name)) option = &options[i];
    if (option == nullptr)
      return f + "unknown option '" + name + (cut ? "...'" : "'") + "; the options are " +
             detail::known_names(options, option_count);
    if (k + 1 >= n) return f + "option '" + option->name + "' needs a value after it";

    const mxArray* value = args[k + 1];
    if (option->kind == OptionKind::count) {
      const std::string wrong = f + "option '" + option->name + "' must be a positive integer scalar (at most " +
                                std::to_string(option->largest) + ")";
      if (!detail::is_plain_scalar(value, false)) return wrong;
      const double v = mxGetScalar(value);
      if (!(v >= 1.0) || !(v <= static_cast<double>(option->largest)) || v != std::floor(v)) return wrong;
      option->count = static_cast<std::size_t>(v);
    } else {
      if (!detail::is_plain_scalar(value, true) || std::isnan(mxGetScalar(value)))
        return f + "option '" + option->name + "' must be true or false (a logical or numeric scalar)";
      option->flag = mxGetScalar(value) != 0.0;
    }
    option->given = true;
  }
  return "";
}

template <std::size_t N>
std::string read_options(const char* function, const mxArray* const* args, int n, int position,
                         Option (&options)[N]) {
  return read_options(function, args, n, position, options, N);
}

}  // namespace sphaera::host
