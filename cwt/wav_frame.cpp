// wav_frame: the frame operator of wav_cwt per degree, A_l, and the frame
// bounds over the degrees the scales cover.

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>

#include "cwt/cwt.h"
#include "cwt/cwt_arguments.h"
#include "cwt/icwt.h"
#include "host/arguments.h"
#include "host/errors.h"
#include "host/host.h"
#include "host/interrupt.h"
#include "parallel/gateway_status.h"
#include "sht/gateway.h"
#include "wigner/half_pi.h"

namespace {

using namespace sphaera;

// Reduces a wavelet and its scales to one number per degree, without needing a map. Arguments are
// read and checked first, the wavelet is then prepared at every scale, and the per-degree diagonal
// is formed from that and scanned for its smallest and largest covered values. Failures travel
// back as a returned problem, so the locals of run are already destroyed when the entry point
// reports it.
constexpr const char* function = "wav_frame";

host::Problem run(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  static const char* const inputs[] = {"name", "a", "B", nullptr};
  static const char* const outputs[] = {"A", "lo", "hi", nullptr};
  const host::Signature signature{
      "[A, lo, hi] = wav_frame (name, a, B, 'orientations', Ng, 'params', {...}, 'threads', T)", inputs,
      outputs};
  if (host::Problem p = host::check_call(function, signature, nlhs, nrhs)) return p;
  cwt::CommonArguments args;
  if (host::Problem p = cwt::read_wavelet(function, prhs[0], &args.choice)) return p;
  if (host::Problem p = cwt::read_scales(function, prhs[1], &args.scales)) return p;
  host::Argument bandwidth = host::count_argument("B", wigner::max_bandwidth);
  if (host::Problem p = host::read_argument(function, prhs[2], &bandwidth)) return p;
  const std::size_t B = bandwidth.count;
  if (host::Problem p = cwt::read_options(function, prhs + 3, nrhs - 3, 4, true, &args)) return p;

  wigner::Execution exec;
  exec.nthreads = args.threads;
  exec.interrupt_pending = &host::interrupt_poll;
  cwt::Prepared prepared;
  // The limit is held at 1 byte or more because the coefficient search takes a memory limit of 0
  // to mean no limit.
  const wigner::Status st = cwt::prepare(B, args.choice, args.scales.data(), args.scales.size(), &prepared,
                                         exec, std::max<std::size_t>(cwt::available_memory(), 1));
  if (st != wigner::Status::ok) return parallel::status_problem(function, st, B);
  // An empty reason means the scale is usable; the first one that is not ends the call, and the
  // flag picks a value fault over a range fault.
  for (const cwt::PreparedScale& s : prepared.scales) {
    bool parameter = false;
    const std::string why = cwt::unrepresentable(prepared.choice, s.scale, s.spectrum, &parameter);
    if (!why.empty()) return host::problem(function, parameter ? host::Fault::value : host::Fault::range, why);
  }
  // Zero means the option was not given. Ng only triggers this warning and never enters A: with a
  // default of 7, the orders are |n| < (7 + 1) / 2 = 4, and Ng = 5 warns.
  if (args.orientations != 0 && args.orientations < prepared.default_orientations) {
    char text[400];
    std::snprintf(text, sizeof text,
                  "%zu orientations do not resolve the wavelet's orders |n| < %zu: the frame operator of "
                  "such a transform is not diagonal, and A is that of %zu orientations or more",
                  args.orientations, (prepared.default_orientations + 1) / 2, prepared.default_orientations);
    host::warn(function, "unresolved", text);
  }
  const std::vector<double> A = cwt::frame_diagonal(prepared);
  const std::vector<std::size_t> missing = cwt::missing_degrees(A);
  // Both bounds stay 0 when every degree is missing.
  double lo = 0.0, hi = 0.0;
  bool first = true;
  std::size_t next_missing = 0;
  for (std::size_t l = 0; l < B; ++l) {
    // One cursor suffices only while the missing degrees are in ascending order. With A = {0, 2,
    // 5} and degree 0 missing, lo is 2 and hi is 5.
    if (next_missing < missing.size() && missing[next_missing] == l) {
      ++next_missing;
      continue;
    }
    if (first || A[l] < lo) lo = A[l];
    if (first || A[l] > hi) hi = A[l];
    first = false;
  }
  mxArray* out = mxCreateDoubleMatrix(B, 1, mxREAL);
  plhs[0] = out;
  // Missing degrees are left out of the bounds but keep their entries here.
  for (std::size_t l = 0; l < B; ++l) mxGetPr(out)[l] = A[l];
  if (nlhs > 1) plhs[1] = mxCreateDoubleScalar(lo);
  if (nlhs > 2) plhs[2] = mxCreateDoubleScalar(hi);
  return {};
}

}  // namespace

SPHAERA_MEX_ENTRY {
  // The transforms keep per-bandwidth constants; the host releases them when
  // it unloads the module (registered anew on every call).
  mexAtExit(sht::release_cache_at_exit);
  host::report(function, run(nlhs, plhs, nrhs, prhs));
}
