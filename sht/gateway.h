// What the gateways of ylm_analysis and ylm_synthesis share: turning the
// engine's status into the host's error or interrupt, and the release of the
// engine's cache when the host unloads the module.
#pragma once

#include "host/errors.h"
#include "host/host.h"
#include "host/interrupt.h"
#include "parallel/gateway_status.h"
#include "sht/sht.h"

#include <cstddef>
#include <string>

namespace sphaera::sht {

// The host calls this before it unloads the module (clear, clear all, exit).
inline void release_cache_at_exit() { release_cache(); }

// Ends the call as the engine's status says, when it is not ok.  The result
// the engine was writing is released first (the host would discard it, but
// only at the end of the call, and it may be large); the engine itself has
// released all it had by the time it returns.
inline void finish(const char* function, Status status, std::size_t B, mxArray** result) {
  if (status == Status::ok) return;
  mxDestroyArray(*result);
  *result = nullptr;
  if (status == Status::interrupted || status == Status::out_of_memory)
    host::report(function, parallel::status_problem(function, status, B));
  host::raise_error(function, host::Fault::memory,
                    std::string(function) + ": out of memory or bandwidth too large: bandwidth " +
                        std::to_string(B) + " is beyond what the transform can count");
}

}  // namespace sphaera::sht
