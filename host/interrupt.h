// The host's interrupt (Ctrl-C) as a long-running module sees it.
//
//   interrupt_pending()  cheap enough to call between any two blocks of
//                        work; only ever on the thread the host called the
//                        module on (worker threads never ask the host).
//   raise_interrupt(f)   ends the call the way the host ends an interrupted
//                        computation; call it only after every buffer, plan
//                        and worker of the call is released, like an error.
//
// GNU Octave keeps its interrupt state in its own C++ API: the signal
// handler raises octave_interrupt_state at once, and octave_quit() turns it
// into Octave's interrupt exception, which takes the session back to its
// prompt.  MATLAB has its own query; there the interrupt stays pending and
// MATLAB acts on it once the module has returned through the error.  The
// substitute host has a test hook that makes an interrupt pending after a
// given number of polls.
#pragma once

#include "host/errors.h"
#include "host/host.h"

#include <cstdlib>
#include <string>
#include <utility>

#if defined(SPHAERA_HOST_SUBSTITUTE)
// Declared in substitute/mex_api.h.
#elif defined(MATLAB_MEX_FILE)
// MATLAB's own query of a pending Ctrl-C (in libut, linked by the MATLAB build).
extern "C" bool utIsInterruptPending(void);
#else
#include <octave/quit.h>
#endif

namespace sphaera::host {

inline bool interrupt_pending() {
#if defined(SPHAERA_HOST_SUBSTITUTE)
  return substituteInterruptPending();
#elif defined(MATLAB_MEX_FILE)
  return utIsInterruptPending();
#else
  return octave_interrupt_state > 0;
#endif
}

// The same query in the form the engines take (a function and a context):
// `&host::interrupt_poll` with a null context.
inline bool interrupt_poll(void* /*context*/) { return interrupt_pending(); }

[[noreturn]] inline void raise_interrupt(const char* function) {
#if defined(SPHAERA_HOST_SUBSTITUTE)
  (void)function;
  substituteRaiseInterrupt();
#elif defined(MATLAB_MEX_FILE)
  // The interrupt stays pending: MATLAB stops the caller once this returns.
  // The texts are kept by the module (host/errors.h), not on this frame.
  raise_error(function, Fault::interrupted, std::string(function) + ": interrupted");
#else
  (void)function;
  // Octave's handler throws its interrupt exception while the interrupt is
  // pending; should something else have taken the state back in the
  // meantime, the exception is raised here all the same.
  octave_quit();
  throw octave::interrupt_exception();
#endif
}

// Ends a gateway's call with what its work reported: nothing when there is
// no problem, the host's own interrupt for an interrupted call, the host's
// error for any other.  Called after every owner has released its memory.
inline void report(const char* function, Problem&& p) {
  if (!p) return;
  if (p.fault == Fault::interrupted) raise_interrupt(function);
  raise(function, std::move(p));
}

}  // namespace sphaera::host
