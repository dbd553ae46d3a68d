// wav_coefficients: the spherical harmonic coefficients of a wavelet at the
// north pole, with the fraction of its norm beyond the bandwidth.

#include <string>
#include <utility>

#include "cwt/cwt_arguments.h"
#include "cwt/wavelet_coefficients.h"
#include "host/errors.h"
#include "host/host.h"
#include "sht/gateway.h"
#include "wigner/gateway_arguments.h"

namespace {

using namespace sphaera;

// The bandwidths accepted: the finer grid of 2B must be one the transforms take.
constexpr std::size_t largest_bandwidth = 8192;

std::string run(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  if (nrhs < 3 || nrhs % 2 == 0)
    return "expected [P, lost] = wav_coefficients (name, a, B) or "
           "wav_coefficients (name, a, B, 'params', {...})";
  cwt::CommonArguments args;
  std::string message;
  std::size_t B = 0;
  if (!cwt::read_wavelet(prhs[0], &args.choice, &message) ||
      !cwt::read_scales(prhs[1], &args.scales, &message) ||
      !wigner::read_positive_integer("B", prhs[2], double(largest_bandwidth), &B, &message) ||
      !cwt::read_options(nrhs, prhs, 3, false, &args, &message))
    return message;
  const std::size_t K = args.scales.size();
  const mwSize dims[3] = {static_cast<mwSize>(B), static_cast<mwSize>(B), static_cast<mwSize>(K)};
  mxArray* P = mxCreateNumericArray(3, dims, mxDOUBLE_CLASS, mxCOMPLEX);
  plhs[0] = P;
  mxArray* lost = nlhs > 1 ? mxCreateDoubleMatrix(1, K, mxREAL) : nullptr;
  if (nlhs > 1) plhs[1] = lost;
  for (std::size_t k = 0; k < K; ++k) {
    cwt::WaveletChoice c = args.choice;
    c.scale = args.scales[k];
    double fraction = 0.0;
    wigner::Execution exec;
    exec.nthreads = args.threads;
    const wigner::Status st = cwt::north_pole_coefficients(c, B, mxGetPr(P) + k * B * B,
                                                           mxGetPi(P) + k * B * B, &fraction, exec);
    if (st != wigner::Status::ok)
      return "out of memory: the working buffers of bandwidth " + std::to_string(B) + " cannot be had";
    if (lost != nullptr) mxGetPr(lost)[k] = fraction;
  }
  return {};
}

}  // namespace

SPHAERA_MEX_ENTRY {
  // The transforms keep per-bandwidth constants; the host releases them when
  // it unloads the module (registered anew on every call).
  mexAtExit(sht::release_cache_at_exit);
  std::string message =
      nlhs > 2 ? std::string("gives two results, P and lost") : run(nlhs, plhs, nrhs, prhs);
  if (message.empty()) return;
  message = "wav_coefficients: " + message;
  host::raise_error("wav_coefficients", std::move(message));
}
