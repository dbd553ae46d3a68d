// Reading a gateway's arguments: one set of checks and one set of words for
// every function.  Each reader checks in full before anything reads the
// data, and reports the first fault as a Problem (host/errors.h) whose
// message names the function, the argument and what was passed:
//
//   "<function>: <argument> must be <requirement>; it is <what was passed>"
//
// <what was passed> is the class and size ("a 3 x 4 double", "a 1 x 1
// complex single", "a 4 x 4 sparse double") for class and size faults, and
// the value itself ("NaN", "2.5", "-3", "'fejer'") for value and range
// faults.  The same argument gives the same <requirement> whatever its fault,
// so that the help can list one message per argument.
//
// Pieces:
//   check_call       too few arguments, too many results (nargin, nargout)
//   Argument, Kind   what a scalar, text or small argument may hold; read by
//                    read_argument (positional) and host/options.h (options)
//   read_square_stack  a square matrix or a stack of them (maps, coefficients)
//
// A new kind of value: add it to Kind, give it a requirement in
// requirement() and its checks in read_argument(); both the positional and
// the option readers then take it.
#pragma once

#include "host/errors.h"
#include "host/host.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace sphaera::host {

// ---------------------------------------------------------------- words

// "4 x 6", "2 x 2 x 0 x 3": the dimensions of a host array as users read them.
inline std::string size_text(const mxArray* a) {
  const mwSize* d = mxGetDimensions(a);
  std::string s;
  for (mwSize i = 0; i < mxGetNumberOfDimensions(a); ++i) {
    if (i > 0) s += " x ";
    s += std::to_string(static_cast<unsigned long long>(d[i]));
  }
  return s;
}

// "a" or "an" before a number read aloud (an 8, an 11, an 18, an 80 ...).
inline const char* article_for(unsigned long long n) {
  while (n >= 1000) n /= 1000;
  const bool vowel = n == 8 || n == 11 || n == 18 || (n >= 80 && n <= 89) || (n >= 800 && n <= 899);
  return vowel ? "an" : "a";
}

// The class of a host array as users name it.  Read from its class id: the
// host's own name for an argument is kept by the host past the call.
inline const char* class_text(const mxArray* a) {
  switch (mxGetClassID(a)) {
    case mxCELL_CLASS: return "cell";
    case mxSTRUCT_CLASS: return "struct";
    case mxLOGICAL_CLASS: return "logical";
    case mxCHAR_CLASS: return "char";
    case mxDOUBLE_CLASS: return "double";
    case mxSINGLE_CLASS: return "single";
    case mxINT8_CLASS: return "int8";
    case mxUINT8_CLASS: return "uint8";
    case mxINT16_CLASS: return "int16";
    case mxUINT16_CLASS: return "uint16";
    case mxINT32_CLASS: return "int32";
    case mxUINT32_CLASS: return "uint32";
    case mxINT64_CLASS: return "int64";
    case mxUINT64_CLASS: return "uint64";
    case mxFUNCTION_CLASS: return "function_handle";
    default: return "object";
  }
}

// What was passed, by class and size: "a 3 x 4 double", "a 1 x 1 complex
// single", "a 4 x 4 sparse double", "an 8 x 8 int32", "a 1 x 5 char".
inline std::string describe(const mxArray* a) {
  std::string s = article_for(static_cast<unsigned long long>(mxGetDimensions(a)[0]));
  s += " " + size_text(a) + " ";
  if (mxIsSparse(a)) s += "sparse ";
  if (mxIsComplex(a)) s += "complex ";
  return s + class_text(a);
}

// A number as users typed it: "2.5", "-3", "NaN", "Inf", "1e+300"; the
// shortest of 15 or 17 digits that gives it back.
inline std::string number_text(double v) {
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v > 0 ? "Inf" : "-Inf";
  char text[40];
  std::snprintf(text, sizeof text, "%.15g", v);
  if (std::strtod(text, nullptr) != v) std::snprintf(text, sizeof text, "%.17g", v);
  return text;
}

// ---------------------------------------------------------------- the call

// How a function is called, for its nargin and nargout faults.
struct Signature {
  const char* usage;                 // "G = ylm_rotate (C, alpha, beta, gamma, 'threads', T)"
  const char* const* inputs;         // the required arguments' names, null-terminated
  const char* const* outputs;        // the results' names, null-terminated
};

// Too few arguments, or more results asked for than there are:
//   "ylm_rotate: gamma is missing (argument 4); usage: G = ylm_rotate (...)"
//   "ylm_rotate: gives 1 result (G); 2 were asked for"
//   "wav_coefficients: gives 2 results (P and lost); 3 were asked for"
inline Problem check_call(const char* function, const Signature& s, int nlhs, int nrhs) {
  int required = 0;
  while (s.inputs[required] != nullptr) ++required;
  if (nrhs < required)
    return problem(function, Fault::nargin,
                   std::string(s.inputs[nrhs]) + " is missing (argument " + std::to_string(nrhs + 1) +
                       "); usage: " + s.usage);
  int results = 0;
  std::string names;
  while (s.outputs[results] != nullptr) {
    if (results > 0) names += s.outputs[results + 1] == nullptr ? " and " : ", ";
    names += s.outputs[results++];
  }
  if (nlhs > results && nlhs > 1)
    return problem(function, Fault::nargout,
                   "gives " + std::to_string(results) + (results == 1 ? " result (" : " results (") + names +
                       "); " + std::to_string(nlhs) + " were asked for");
  return {};
}

// ---------------------------------------------------------------- values

enum class Kind {
  count,    // a positive integer scalar, at most `largest`      -> count
  flag,     // true or false: a logical or real scalar, not NaN  -> flag
  real,     // a finite real scalar, within [least, most]        -> real
  integer,  // an integer scalar of either sign, within [least, most] -> integer
  choice,   // text, one of `choices` (in any case unless exact_case) -> choice
  pair,     // two positive integers, each at most `largest`     -> pair
  cell,     // a cell array (its elements are the caller's to read) -> array
  vector,   // a nonempty real vector of finite values within [least, most],
            // above `least` when `above_least`                   -> vector
};

// One argument: what it may hold, and what the call gave.  Numbers are read
// from a real, full scalar (or vector) of any numeric class (double, single,
// int8 ... uint64); logical values only for a flag; char never counts as a
// number.  Build one with the helpers below, or as an aggregate.
struct Argument {
  const char* name;  // an option's name in lower case, as the help spells it;
                     // a positional argument's name as the help writes it
  Kind kind;
  std::size_t largest = 0;  // count, pair: the largest value accepted (0: none)
  double least = -std::numeric_limits<double>::infinity();  // real, integer, vector
  double most = std::numeric_limits<double>::infinity();
  bool above_least = false;              // real, vector: least itself refused
  const char* const* choices = nullptr;  // choice: the texts, null-terminated
  bool exact_case = false;               // choice: matched as spelt, not in any case

  // What the call gave; untouched (the caller's defaults) when not given.
  bool given = false;
  std::size_t count = 0;
  bool flag = false;
  double real = 0.0;
  long long integer = 0;
  std::size_t choice = 0;      // index into choices
  std::size_t pair[2] = {0, 0};
  const mxArray* array = nullptr;  // cell: the array; every kind: what was read
  std::vector<double> vector{};
};

inline Argument count_argument(const char* name, std::size_t largest, std::size_t default_count = 0) {
  Argument a{name, Kind::count, largest};
  a.count = default_count;
  return a;
}
inline Argument flag_argument(const char* name, bool default_flag = false) {
  Argument a{name, Kind::flag};
  a.flag = default_flag;
  return a;
}
inline Argument real_argument(const char* name, double default_value = 0.0,
                              double least = -std::numeric_limits<double>::infinity(),
                              double most = std::numeric_limits<double>::infinity()) {
  Argument a{name, Kind::real};
  a.real = default_value;
  a.least = least;
  a.most = most;
  return a;
}
inline Argument integer_argument(const char* name, long long default_value = 0,
                                 double least = -9007199254740992.0, double most = 9007199254740992.0) {
  Argument a{name, Kind::integer};
  a.integer = default_value;
  a.least = least;
  a.most = most;
  return a;
}
inline Argument choice_argument(const char* name, const char* const* choices, std::size_t default_choice = 0) {
  Argument a{name, Kind::choice};
  a.choices = choices;
  a.choice = default_choice;
  return a;
}
inline Argument pair_argument(const char* name, std::size_t largest) {
  return Argument{name, Kind::pair, largest};
}
inline Argument cell_argument(const char* name) { return Argument{name, Kind::cell}; }
// A vector of values above 0 when `positive`, else of any finite values.
inline Argument vector_argument(const char* name, bool positive) {
  Argument a{name, Kind::vector};
  if (positive) {
    a.least = 0.0;
    a.above_least = true;
  }
  return a;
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

// "'a', 'b' and 'c'" (joined by `last`, "and" or "or").
inline std::string quoted_list(const char* const* names, std::size_t n, const char* last) {
  std::string s;
  for (std::size_t i = 0; i < n; ++i) {
    if (i > 0) s += (i + 1 == n) ? std::string(" ") + last + " " : ", ";
    s += std::string("'") + names[i] + "'";
  }
  return s;
}

// Element i of a real numeric array of any class, as a double.
inline double element(const mxArray* a, std::size_t i) {
  const void* data = mxGetData(a);
  switch (mxGetClassID(a)) {
    case mxDOUBLE_CLASS: return static_cast<const double*>(data)[i];
    case mxSINGLE_CLASS: return static_cast<const float*>(data)[i];
    case mxINT8_CLASS: return static_cast<const std::int8_t*>(data)[i];
    case mxUINT8_CLASS: return static_cast<const std::uint8_t*>(data)[i];
    case mxINT16_CLASS: return static_cast<const std::int16_t*>(data)[i];
    case mxUINT16_CLASS: return static_cast<const std::uint16_t*>(data)[i];
    case mxINT32_CLASS: return static_cast<const std::int32_t*>(data)[i];
    case mxUINT32_CLASS: return static_cast<const std::uint32_t*>(data)[i];
    case mxINT64_CLASS: return static_cast<double>(static_cast<const std::int64_t*>(data)[i]);
    case mxUINT64_CLASS: return static_cast<double>(static_cast<const std::uint64_t*>(data)[i]);
    case mxLOGICAL_CLASS: return static_cast<const unsigned char*>(data)[i] != 0 ? 1.0 : 0.0;
    default: return std::nan("");
  }
}

inline std::size_t list_length(const char* const* names) {
  std::size_t n = 0;
  while (names != nullptr && names[n] != nullptr) ++n;
  return n;
}

// " from -3 to 3", " at least 0", " above 0", " at most 10", "".
inline std::string bounds_text(const Argument& a) {
  const bool low = std::isfinite(a.least), high = std::isfinite(a.most);
  if (low && high && !a.above_least) return " from " + number_text(a.least) + " to " + number_text(a.most);
  std::string s;
  if (low) s += (a.above_least ? " above " : " at least ") + number_text(a.least);
  if (low && high) s += " and";
  if (high) s += " at most " + number_text(a.most);
  return s;
}

inline bool within(const Argument& a, double v) {
  return (a.above_least ? v > a.least : v >= a.least) && v <= a.most;
}

// Whether `text` is a char row (or empty char), and its text when it is.
// Texts holding a NUL or longer than `longest` come back cut, flagged.
inline bool read_text(const mxArray* a, std::string* text, bool* cut, std::size_t longest = 256) {
  if (!mxIsChar(a) || mxGetNumberOfDimensions(a) > 2 || (mxGetM(a) > 1)) return false;
  const std::size_t n = mxGetNumberOfElements(a);
  std::vector<char> buf(std::min(n, longest) + 1);
  *cut = mxGetString(a, buf.data(), buf.size()) != 0;
  text->assign(buf.data());
  if (text->size() != std::min(n, longest)) *cut = true;
  return true;
}

}  // namespace detail

// What the argument must be, as every message about it says it:
// "a positive integer at most 1024", "a finite real scalar", "one of
// 'fejer1', 'gauss' or 'driscoll_healy'", ...
inline std::string requirement(const Argument& a) {
  const std::string most =
      a.largest != 0 ? " at most " + std::to_string(static_cast<unsigned long long>(a.largest)) : "";
  switch (a.kind) {
    case Kind::count: return "a positive integer" + most;
    case Kind::flag: return "true or false (a logical or real scalar)";
    case Kind::real: return "a finite real scalar" + detail::bounds_text(a);
    case Kind::integer: return "an integer" + detail::bounds_text(a);
    case Kind::choice:
      return "one of " + detail::quoted_list(a.choices, detail::list_length(a.choices), "or");
    case Kind::pair: return "a pair of positive integers" + (a.largest != 0 ? ", each" + most : std::string());
    case Kind::cell: return "a cell array";
    case Kind::vector: {
      const std::string b = detail::bounds_text(a);
      return "a nonempty real vector of finite values" + b;
    }
  }
  return "";
}

// Reads `value` into `arg` (setting `given`).  `subject` is how messages
// name it: "alpha", "option 'threads'".  Returns the fault, if any.
inline Problem read_argument(const char* function, const std::string& subject, const mxArray* value,
                             Argument* arg) {
  const std::string must = subject + " must be " + requirement(*arg) + "; ";
  auto fault = [&](Fault f, const std::string& what) { return problem(function, f, must + "it is " + what); };
  // An element of a vector: "...; element 2 is NaN".
  auto element_fault = [&](Fault f, std::size_t i, double v) {
    return problem(function, f, must + "element " + std::to_string(i + 1) + " is " + number_text(v));
  };
  const bool numeric = mxIsNumeric(value) || (arg->kind == Kind::flag && mxIsLogical(value));
  const std::size_t n = mxGetNumberOfElements(value);

  if (arg->kind == Kind::cell) {
    if (!mxIsCell(value)) return fault(Fault::class_, describe(value));
    arg->array = value;
    arg->given = true;
    return {};
  }
  if (arg->kind == Kind::choice) {
    std::string text;
    bool cut = false;
    if (!detail::read_text(value, &text, &cut)) {
      if (mxIsChar(value)) return fault(Fault::size, describe(value));
      return fault(Fault::class_, describe(value));
    }
    const std::size_t count = detail::list_length(arg->choices);
    for (std::size_t i = 0; i < count && !cut; ++i)
      if (arg->exact_case ? text == arg->choices[i] : detail::same_name(text.c_str(), arg->choices[i])) {
        arg->choice = i;
        arg->array = value;
        arg->given = true;
        return {};
      }
    return fault(Fault::value, "'" + text + (cut ? "...'" : "'"));
  }

  // Every other kind holds numbers: a real, full array of a numeric class.
  if (!numeric || mxIsComplex(value) || mxIsSparse(value)) return fault(Fault::class_, describe(value));
  if (arg->kind == Kind::vector || arg->kind == Kind::pair) {
    const bool vector_shape = mxGetNumberOfDimensions(value) == 2 && (mxGetM(value) == 1 || mxGetN(value) == 1);
    if (!vector_shape || n == 0 || (arg->kind == Kind::pair && n != 2))
      return fault(Fault::size, describe(value));
    std::vector<double> v(n);
    for (std::size_t i = 0; i < n; ++i) v[i] = detail::element(value, i);
    auto bad = [&](Fault f, std::size_t i) {
      return n > 1 ? element_fault(f, i, v[i]) : fault(f, number_text(v[i]));
    };
    for (std::size_t i = 0; i < n; ++i) {
      if (arg->kind == Kind::pair) {
        if (!std::isfinite(v[i]) || v[i] != std::floor(v[i])) return bad(Fault::value, i);
        if (v[i] < 1.0 || (arg->largest != 0 && v[i] > static_cast<double>(arg->largest)))
          return bad(Fault::range, i);
      } else {
        if (!std::isfinite(v[i])) return bad(Fault::value, i);
        if (!detail::within(*arg, v[i])) return bad(Fault::range, i);
      }
    }
    if (arg->kind == Kind::pair) {
      arg->pair[0] = static_cast<std::size_t>(v[0]);
      arg->pair[1] = static_cast<std::size_t>(v[1]);
    } else {
      arg->vector = std::move(v);
    }
    arg->array = value;
    arg->given = true;
    return {};
  }

  // Scalars.
  if (n != 1) return fault(Fault::size, describe(value));
  const double v = detail::element(value, 0);
  switch (arg->kind) {
    case Kind::flag:
      if (std::isnan(v)) return fault(Fault::value, number_text(v));
      arg->flag = v != 0.0;
      break;
    case Kind::count:
      if (!std::isfinite(v) || v != std::floor(v)) return fault(Fault::value, number_text(v));
      if (v < 1.0 || (arg->largest != 0 && v > static_cast<double>(arg->largest)))
        return fault(Fault::range, number_text(v));
      if (v > 9007199254740992.0) return fault(Fault::range, number_text(v));
      arg->count = static_cast<std::size_t>(v);
      break;
    case Kind::real:
      if (!std::isfinite(v)) return fault(Fault::value, number_text(v));
      if (!detail::within(*arg, v)) return fault(Fault::range, number_text(v));
      arg->real = v;
      break;
    case Kind::integer:
      if (!std::isfinite(v) || v != std::floor(v)) return fault(Fault::value, number_text(v));
      if (!detail::within(*arg, v) || std::fabs(v) > 9007199254740992.0) return fault(Fault::range, number_text(v));
      arg->integer = static_cast<long long>(v);
      break;
    default: break;
  }
  arg->array = value;
  arg->given = true;
  return {};
}

// Positional argument `position` (1-based) under its own name.
inline Problem read_argument(const char* function, const mxArray* value, Argument* arg) {
  return read_argument(function, std::string(arg->name), value, arg);
}

// ---------------------------------------------------------------- stacks

// side x side x count doubles, count >= 1, each matrix after the other in
// the host's column-major order; im is null for a real array.
struct SquareStack {
  std::size_t side = 0;
  std::size_t count = 0;
  const double* re = nullptr;
  const double* im = nullptr;  // null: a real array
  std::size_t step = 1;        // doubles from one element to the next (host.h's DoubleParts)
};

// A new result array (create_double_array) and its parts; the call ends
// with the host's memory error when the host has no room for it.
inline DoubleParts create_result(const char* function, mwSize ndims, const mwSize* dims, bool complex,
                                 mxArray** result) {
  *result = create_double_array(ndims, dims, complex);
  if (*result == nullptr)
    raise_error(function, Fault::memory, std::string(function) + ": out of memory for the result");
  return double_parts(*result);
}

// Reads `a` as a stack of square matrices (`stack`) or as one (otherwise).
// `name` is the argument's name in the help ("F"), `side` how the help
// writes the side ("2B"); with `even` the side must be even.  `largest`,
// when not 0, is the largest side accepted.  Messages, for F of ylm_analysis:
//   class  "F must be a 2B x 2B double matrix or a 2B x 2B x K double array (real or complex); it is a 4 x 4 single"
//          sparse arrays and non-double classes alike
//   size   the same requirement; it is "a 4 x 6 double", "a 0 x 0 double", "a 3 x 3 double" (odd side)
//   range  "... with 2B at most 4096; it is a 8192 x 8192 double"
inline Problem read_square_stack(const char* function, const char* name, const char* side, bool even,
                                 const mxArray* a, SquareStack* out, bool stack = true, std::size_t largest = 0) {
  std::string shape = std::string("a ") + side + " x " + side + " double matrix";
  if (stack) shape += std::string(" or a ") + side + " x " + side + " x K double array";
  shape += " (real or complex)";
  if (even) shape += std::string(" of even side ") + side;
  if (largest != 0) shape += std::string(", ") + side + " at most " + std::to_string(largest);
  const std::string must = std::string(name) + " must be " + shape + "; it is " + describe(a);
  if (!mxIsDouble(a) || mxIsSparse(a)) return problem(function, Fault::class_, must);
  const std::size_t dims = mxGetNumberOfDimensions(a);
  const mwSize* d = mxGetDimensions(a);
  if (dims > (stack ? 3u : 2u) || mxIsEmpty(a) || d[0] != d[1] || (even && d[0] % 2 != 0))
    return problem(function, Fault::size, must);
  if (largest != 0 && static_cast<std::size_t>(d[0]) > largest) return problem(function, Fault::range, must);
  out->side = d[0];
  out->count = dims == 3 ? d[2] : 1;
  const DoubleParts parts = double_parts(a);
  out->re = parts.re;
  out->im = parts.im;
  out->step = parts.step;
  return {};
}

}  // namespace sphaera::host
