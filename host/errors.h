// Raising a gateway's error so that users read "function: what went wrong"
// on every host.
#pragma once

#include "host/host.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

namespace sphaera::host {

// Raises `message`, which begins with the function's name and ": " (as the
// messages of options.h and arguments.h do).  GNU Octave puts the module's
// name in front of every error a module raises, so there it is not given
// twice.  The text is kept in the module (the next error replaces it): a
// host without unwinding jumps straight out of the call, past every
// destructor, so the message must not live in memory the call was to
// release.  The caller's string is left empty.
[[noreturn]] inline void raise_error(const char* function, std::string&& message) {
  static std::string kept;
  {
    // Taken over in a scope of its own: the earlier text goes to `taken`
    // and is freed here, not left with the caller's string.
    std::string taken(std::move(message));
    kept.swap(taken);
  }
  std::size_t skip = 0;
#if !defined(SPHAERA_HOST_SUBSTITUTE) && !defined(MATLAB_MEX_FILE)
  const std::size_t n = std::strlen(function);
  if (kept.compare(0, n, function) == 0 && kept.compare(n, 2, ": ") == 0) skip = n + 2;
#else
  (void)function;
#endif
  mexErrMsgTxt(kept.c_str() + skip);
  std::abort();  // not reached: the host's error ends the call
}

}  // namespace sphaera::host
