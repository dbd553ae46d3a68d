#include "core/planning_reserve.h"

namespace sphaera {

// The plans of one call hold twiddle factors and buffers of a few times 2B
// complex values each, and the planner keeps some tables of its own; about
// 200 kB are used at B = 600.  A megabyte plus 512 bytes per unit of
// bandwidth covers that several times over and is small beside the
// workspace of 80 B^2 bytes.
std::size_t planning_reserve_bytes(int B) {
  return (std::size_t{1} << 20) + std::size_t{512} * static_cast<std::size_t>(B);
}

}  // namespace sphaera
