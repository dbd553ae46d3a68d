// wav_coefficients: the spherical harmonic coefficients of a wavelet at the
// north pole, with the fraction of its norm beyond the bandwidth.

#include <string>
#include <utility>

#include "cwt/cwt_arguments.h"
#include "cwt/wavelet_coefficients.h"
#include "host/errors.h"
#include "host/host.h"
#include "sht/gateway.h"
#include "host/arguments.h"

namespace {

using namespace sphaera;

// The bandwidths accepted: the finer grid of 2B must be one the transforms take.
constexpr std::size_t largest_bandwidth = 8192;

constexpr const char* function = "wav_coefficients";

host::Problem run(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  static const char* const inputs[] = {"name", "a", "B", nullptr};
  static const char* const outputs[] = {"P", "lost", nullptr};
  const host::Signature signature{"[P, lost] = wav_coefficients (name, a, B, 'params', {...}, 'threads', T)",
                                  inputs, outputs};
  if (host::Problem p = host::check_call(function, signature, nlhs, nrhs)) return p;
  cwt::CommonArguments args;
  if (host::Problem p = cwt::read_wavelet(function, prhs[0], &args.choice)) return p;
  if (host::Problem p = cwt::read_scales(function, prhs[1], &args.scales)) return p;
  host::Argument bandwidth = host::count_argument("B", largest_bandwidth);
  if (host::Problem p = host::read_argument(function, prhs[2], &bandwidth)) return p;
  const std::size_t B = bandwidth.count;
  if (host::Problem p = cwt::read_options(function, prhs + 3, nrhs - 3, 4, false, &args)) return p;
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
      return host::problem(function, host::Fault::memory,
                           "out of memory: the working buffers of bandwidth " + std::to_string(B) + " cannot be had");
    if (lost != nullptr) mxGetPr(lost)[k] = fraction;
  }
  return {};
}

}  // namespace

SPHAERA_MEX_ENTRY {
  // The transforms keep per-bandwidth constants; the host releases them when
  // it unloads the module (registered anew on every call).
  mexAtExit(sht::release_cache_at_exit);
  if (host::Problem p = run(nlhs, plhs, nrhs, prhs)) host::raise(function, std::move(p));
}
