// Asking LeakSanitizer, in the middle of a test, whether anything allocated
// so far has become unreachable.  Without a leak checker in the build the
// answer is always "nothing found", and the tests still check the host's own
// counts.
#pragma once

#include <fftw3.h>

#include "tests/support/sanitizer.h"

#if defined(SPHAERA_ADDRESS_SANITIZER)
#define SPHAERA_HAVE_LEAK_CHECKER 1
#endif

#if defined(SPHAERA_HAVE_LEAK_CHECKER)
#include <sanitizer/lsan_interface.h>
#endif

namespace sphaera::testing {

// True when no memory has leaked.  FFTW's planner memory, which a host
// keeps for its whole life, is handed back first, so that a plan a module
// forgot to destroy (plain malloc'ed memory no one points to any more) is
// what shows up.  LeakSanitizer prints what it found, with the stacks of
// the allocations.
inline bool nothing_leaked() {
  fftw_cleanup();
#if defined(SPHAERA_HAVE_LEAK_CHECKER)
  return __lsan_do_recoverable_leak_check() == 0;
#else
  return true;
#endif
}

}  // namespace sphaera::testing
