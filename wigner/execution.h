// The rotation engine runs as every engine does (parallel/execution.h); the
// names stand in this namespace as well, for the engines built on it.
#pragma once

#include "parallel/execution.h"

namespace sphaera::wigner {

using parallel::Execution;
using parallel::Status;

}  // namespace sphaera::wigner
