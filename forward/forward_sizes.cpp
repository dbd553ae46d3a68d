/*
 * Derives every buffer size from M and fills the caller's struct only once all checks have passed,
 * so a false return leaves it untouched.
 */
#include "forward/forward_sizes.h"

namespace sphaera {

namespace {

bool mul(std::size_t a, std::size_t b, std::size_t* out) { return !__builtin_mul_overflow(a, b, out); }
bool add(std::size_t a, std::size_t b, std::size_t* out) { return !__builtin_add_overflow(a, b, out); }

}  // namespace

bool forward_sizes(std::size_t M, ForwardSizes* sizes) {
  if (M == 0 || M % 2 != 0) return false;
  const std::size_t b = M / 2;
  if (b > static_cast<std::size_t>(max_bandwidth)) return false;

  ForwardSizes s;
  s.side = static_cast<int>(M);
  s.bandwidth = static_cast<int>(b);
  std::size_t t = 0;
  if (!mul(M, M, &s.grid_doubles) || !mul(s.grid_doubles, sizeof(double), &s.grid_bytes)) return false;
  // Equals 8 bytes times forward_workspace_doubles(B): B = 2 gives (160 + 192) * 2 = 704 bytes, or
  // 88 doubles.
  if (!mul(80, b, &t) || !add(t, 192, &t) || !mul(t, b, &s.workspace_bytes)) return false;
  if (!mul(32, b, &s.weights_bytes)) return false;
  *sizes = s;
  return true;
}

}  // namespace sphaera
