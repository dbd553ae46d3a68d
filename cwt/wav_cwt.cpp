// wav_cwt: the continuous wavelet transform of a map at every sample,
// orientation and scale.  Reads and checks the host arrays, runs the
// engine, warns where a scale is too small for the bandwidth, and raises any
// error only once the engine has released what it held.

#include <cmath>
#include <cstdio>
#include <string>
#include <utility>

#include "cwt/cwt.h"
#include "cwt/cwt_arguments.h"
#include "host/errors.h"
#include "host/host.h"
#include "host/interrupt.h"
#include "sht/gateway.h"
#include "wigner/half_pi.h"

namespace {

using namespace sphaera;

// A scale whose wavelet keeps more than this fraction of its norm at degrees
// B and above is reported: its W is not exact.
constexpr double inexact_fraction = 1e-10;

// The largest result the gateway asks the host for, in bytes (2^46, 64 TiB):
// beyond it the byte count itself is not worth forming.
constexpr double largest_result_bytes = 70368744177664.0;

constexpr const char* function = "wav_cwt";

std::string status_message(wigner::Status s, std::size_t B) {
  if (s == wigner::Status::ok) return {};
  return "out of memory: the working buffers of bandwidth " + std::to_string(B) + " cannot be had";
}

void warn_inexact(const cwt::Prepared& p) {
  for (const cwt::PreparedScale& s : p.scales) {
    if (!(s.lost > inexact_fraction)) continue;
    cwt::WaveletChoice c = p.choice;
    c.scale = s.scale;
    const std::size_t enough = cwt::sufficient_bandwidth(c, p.B, inexact_fraction);
    char text[480];
    const int n = std::snprintf(text, sizeof text,
                                "at scale %g, a fraction %.2g of the wavelet's norm lies at degrees "
                                "%zu and above, beyond the grid: W is exact only for maps "
                                "band-limited to B = %zu; ",
                                s.scale, s.lost, p.B, p.B);
    const std::size_t used = n > 0 ? static_cast<std::size_t>(n) : 0;
    if (used < sizeof text) {
      if (enough != 0)
        std::snprintf(text + used, sizeof text - used, "B = %zu would hold the wavelet", enough);
      else
        std::snprintf(text + used, sizeof text - used,
                      "a bandwidth above %zu or a larger scale would be needed",
                      cwt::search_bandwidth(p.B) / 2);
    }
    mexWarnMsgIdAndTxt("wav_cwt:inexact", "%s", text);
  }
}

// Returns the message of a failure (without the function's name), empty
// on success.
std::string run(mxArray* plhs[], int nrhs, const mxArray* prhs[], bool* interrupted) {
  if (nrhs < 3 || nrhs % 2 == 0)
    return "expected W = wav_cwt (F, name, a) or wav_cwt (F, name, a, option, value, ...)";
  const mxArray* F = prhs[0];
  if (!host::is_full_double(F) || !host::is_two_dimensional(F) || mxIsEmpty(F) ||
      host::rows(F) != host::columns(F) || host::rows(F) % 2 != 0)
    return "F must be a 2B x 2B map: a nonempty square full double matrix of even side";
  const std::size_t B = host::rows(F) / 2;

  cwt::CommonArguments args;
  std::string message;
  if (!cwt::read_wavelet(prhs[1], &args.choice, &message) ||
      !cwt::read_scales(prhs[2], &args.scales, &message) ||
      !cwt::read_options(nrhs, prhs, 3, true, &args, &message))
    return message;
  if (B > wigner::max_bandwidth)
    return "B = " + std::to_string(B) + " is beyond the largest bandwidth transformed accurately, " +
           std::to_string(wigner::max_bandwidth);

  wigner::Execution exec;
  exec.nthreads = args.threads;
  exec.interrupt_pending = &host::interrupt_poll;
  cwt::Prepared prepared;
  wigner::Status st =
      cwt::prepare(B, args.choice, args.scales.data(), args.scales.size(), &prepared, exec);
  if (st != wigner::Status::ok) {
    *interrupted = st == wigner::Status::interrupted;
    return status_message(st, B);
  }
  const std::size_t Ng = args.orientations != 0 ? args.orientations : prepared.default_orientations;
  const std::size_t K = args.scales.size();
  const bool real = cwt::real_result(prepared, !mxIsComplex(F));
  const double bytes = 4.0 * double(B) * double(B) * double(Ng) * double(K) * 8.0 * (real ? 1 : 2);
  if (bytes > largest_result_bytes) {
    char text[200];
    std::snprintf(text, sizeof text, "out of memory: W would take %.3g bytes", bytes);
    return text;
  }
  warn_inexact(prepared);

  const mwSize dims[4] = {static_cast<mwSize>(2 * B), static_cast<mwSize>(2 * B), static_cast<mwSize>(Ng),
                          static_cast<mwSize>(K)};
  mxArray* W = mxCreateNumericArray(4, dims, mxDOUBLE_CLASS, real ? mxREAL : mxCOMPLEX);
  plhs[0] = W;
  st = cwt::transform(prepared, mxGetPr(F), mxGetPi(F), Ng, mxGetPr(W), real ? nullptr : mxGetPi(W),
                      exec);
  if (st == wigner::Status::ok) return {};
  // The engine has released everything it held; the result goes too.
  mxDestroyArray(W);
  plhs[0] = nullptr;
  *interrupted = st == wigner::Status::interrupted;
  return status_message(st, B);
}

}  // namespace

SPHAERA_MEX_ENTRY {
  // The transforms keep per-bandwidth constants; the host releases them when
  // it unloads the module (registered anew on every call).
  mexAtExit(sht::release_cache_at_exit);
  bool interrupted = false;
  std::string message =
      nlhs > 1 ? std::string("gives one result, W") : run(plhs, nrhs, prhs, &interrupted);
  if (message.empty()) return;
  if (interrupted) {
    std::string().swap(message);
    host::raise_interrupt(function);
  }
  message = std::string(function) + ": " + message;
  host::raise_error(function, std::move(message));
}
