// What a gateway makes of the status its engine returned: the host's problem
// for it.  For gateway files only (the engines themselves speak Status).
#pragma once

#include <cstddef>
#include <string>

#include "host/errors.h"
#include "parallel/execution.h"

namespace sphaera::parallel {

// None for ok, the host's interrupt for an interrupted call; any other
// status, once the gateway has checked the sizes, is working memory of
// bandwidth B that could not be had.
inline host::Problem status_problem(const char* function, Status s, std::size_t B) {
  if (s == Status::ok) return {};
  if (s == Status::interrupted) return host::Problem{host::Fault::interrupted, {}};
  return host::problem(function, host::Fault::memory,
                       "out of memory: the working buffers of bandwidth " + std::to_string(B) + " cannot be had");
}

}  // namespace sphaera::parallel
