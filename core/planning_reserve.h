// Room for FFTW's own allocations.
//
// FFTW ends the process when one of its own allocations fails: a planner
// never returns a null plan for want of memory.  In a host's session that
// would take the user's work down with it.  So a transform call sets aside,
// from the C runtime, more than its plans and their execution will take, and
// gives it back just before it plans: when memory is that short, the call
// reports it as an allocation error instead.
#pragma once

#include <cstddef>

namespace sphaera {

// Bytes to set aside for the plans of one transform call of bandwidth B.
std::size_t planning_reserve_bytes(int B);

}  // namespace sphaera
