// Raising a gateway's error so that users read "function: what went wrong"
// on every host, with an identifier a script can test:
//
//   sphaera:<function>:<fault>
//
// where <fault> is one of a short fixed list shared by every function:
//
//   nargin       an argument is missing, or there are too many
//   nargout      more results asked for than the function gives
//   class        wrong class, complexity or sparsity
//   size         wrong dimensions, or empty
//   value        NaN, Inf, not an integer, not one of the allowed choices
//   range        a number outside its allowed range
//   option       unknown option, option without a value, repeated option,
//                option name that is not text
//   memory       the working memory cannot be had
//   interrupted  the user interrupted the call (Ctrl-C)
//
// Warnings carry identifiers of the same form, sphaera:<function>:<what>.
//
// Readers report a fault as a value (Problem) and never raise: the gateway
// raises it once everything it owns has been released.
#pragma once

#include "host/host.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

namespace sphaera::host {

enum class Fault { none, nargin, nargout, class_, size, value, range, option, memory, interrupted };

// The fault's name as identifiers spell it.
inline const char* fault_name(Fault fault) {
  switch (fault) {
    case Fault::nargin: return "nargin";
    case Fault::nargout: return "nargout";
    case Fault::class_: return "class";
    case Fault::size: return "size";
    case Fault::value: return "value";
    case Fault::range: return "range";
    case Fault::option: return "option";
    case Fault::memory: return "memory";
    case Fault::interrupted: return "interrupted";
    default: return "none";
  }
}

// "sphaera:ylm_rotate:class"
inline std::string identifier(const char* function, Fault fault) {
  return std::string("sphaera:") + function + ":" + fault_name(fault);
}

// A fault found by a reader: its kind and the whole message, which begins
// with the function's name and ": ".  Converts to true when there is one.
struct Problem {
  Fault fault = Fault::none;
  std::string message;
  explicit operator bool() const { return fault != Fault::none; }
};

// The problem `fault` of `function` with the message "function: text".
inline Problem problem(const char* function, Fault fault, const std::string& text) {
  return Problem{fault, std::string(function) + ": " + text};
}

namespace detail {

// The texts of the error being raised live here, in the module, not with
// the caller (the next error replaces them): a host without unwinding jumps
// straight out of the call, past every destructor, so they must not live in
// memory the call was to release.
struct RaisedTexts {
  std::string id;
  std::string message;
};
inline RaisedTexts& raised_texts() {
  static RaisedTexts kept;
  return kept;
}

// Takes the caller's strings over (they are left empty: the earlier texts
// are freed here, not left behind with the caller).
inline void keep(std::string&& id, std::string&& message) {
  RaisedTexts& kept = raised_texts();
  std::string taken_id(std::move(id)), taken_message(std::move(message));
  kept.id.swap(taken_id);
  kept.message.swap(taken_message);
}

}  // namespace detail

// Raises `message`, which begins with the function's name and ": " (as every
// Problem's does), under the identifier sphaera:<function>:<fault>.  GNU
// Octave puts the module's name in front of every error a module raises, so
// there it is not given twice.  The caller's string is left empty.
[[noreturn]] inline void raise_error(const char* function, Fault fault, std::string&& message) {
  detail::keep(identifier(function, fault), std::move(message));
  const detail::RaisedTexts& kept = detail::raised_texts();
  std::size_t skip = 0;
#if !defined(SPHAERA_HOST_SUBSTITUTE) && !defined(MATLAB_MEX_FILE)
  const std::size_t n = std::strlen(function);
  if (kept.message.compare(0, n, function) == 0 && kept.message.compare(n, 2, ": ") == 0) skip = n + 2;
#endif
  mexErrMsgIdAndTxt(kept.id.c_str(), "%s", kept.message.c_str() + skip);
  std::abort();  // not reached: the host's error ends the call
}

[[noreturn]] inline void raise(const char* function, Problem&& p) {
  raise_error(function, p.fault, std::move(p.message));
}

// Raises `text` exactly as given (the host adds what it adds to any module
// error, as for mexErrMsgTxt) under sphaera:<function>:<fault>: for modules
// whose texts are fixed.  `text` must outlive the call (a literal, or a
// buffer on the caller's frame).
[[noreturn]] inline void raise_text(const char* function, Fault fault, const char* text) {
  detail::keep(identifier(function, fault), std::string());
  mexErrMsgIdAndTxt(detail::raised_texts().id.c_str(), "%s", text);
  std::abort();  // not reached
}

// A warning under sphaera:<function>:<what>; `text` without the function's
// name (the hosts show it).
inline void warn(const char* function, const char* what, const std::string& text) {
  const std::string id = std::string("sphaera:") + function + ":" + what;
  mexWarnMsgIdAndTxt(id.c_str(), "%s", text.c_str());
}

}  // namespace sphaera::host
