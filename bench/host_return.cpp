// bench_host_return: what the host charges for a result, apart from any
// module's own work.  [A, t] = bench_host_return (M, N, COMPLEX) makes an
// M x N double array (complex when COMPLEX is true) as the modules make
// their results (host::create_double_array), writes every element, and
// returns it with the seconds that took inside the module.  The caller's
// time of the call less t is the host's part: making the module's array a
// value of its own (GNU Octave 7 copies it, on its own thread).  Built with
// make bench only (bench/octave/bench_gateways.m).

#include <chrono>
#include <cstddef>
#include <utility>

#include "host/arguments.h"
#include "host/errors.h"
#include "host/host.h"

namespace {

using namespace sphaera;

constexpr const char* function = "bench_host_return";

host::Problem run(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  static const char* const inputs[] = {"M", "N", "COMPLEX", nullptr};
  static const char* const outputs[] = {"A", "t", nullptr};
  const host::Signature signature{"[A, t] = bench_host_return (M, N, COMPLEX)", inputs, outputs};
  if (host::Problem p = host::check_call(function, signature, nlhs, nrhs)) return p;
  // At most 2^15 rows and columns: 16 GB for a complex array.
  host::Argument m = host::count_argument("M", std::size_t{1} << 15);
  host::Argument n = host::count_argument("N", std::size_t{1} << 15);
  host::Argument complex = host::flag_argument("COMPLEX");
  if (host::Problem p = host::read_argument(function, prhs[0], &m)) return p;
  if (host::Problem p = host::read_argument(function, prhs[1], &n)) return p;
  if (host::Problem p = host::read_argument(function, prhs[2], &complex)) return p;

  const auto start = std::chrono::steady_clock::now();
  const mwSize dims[2] = {static_cast<mwSize>(m.count), static_cast<mwSize>(n.count)};
  mxArray* a = host::create_double_array(2, dims, complex.flag);
  if (a == nullptr) return host::problem(function, host::Fault::memory, "no memory for the array");
  const host::DoubleParts parts = host::double_parts(a);
  const std::size_t count = m.count * n.count;
  for (std::size_t i = 0; i < count; ++i) {
    parts.re[i * parts.step] = 1.0;
    if (parts.im != nullptr) parts.im[i * parts.step] = -1.0;
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  plhs[0] = a;
  if (nlhs > 1) plhs[1] = mxCreateDoubleScalar(seconds);
  return host::Problem{};
}

}  // namespace

SPHAERA_MEX_ENTRY {
  host::Problem p = run(nlhs, plhs, nrhs, prhs);
  if (p) host::raise(function, std::move(p));
}
