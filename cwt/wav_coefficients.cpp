// wav_coefficients: the spherical harmonic coefficients of a wavelet at the
// north pole, with the fraction of its norm beyond the bandwidth.

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>

#include "cwt/cwt_arguments.h"
#include "cwt/cwt.h"
#include "cwt/wavelet_coefficients.h"
#include "host/errors.h"
#include "host/host.h"
#include "host/interrupt.h"
#include "sht/gateway.h"
#include "host/arguments.h"

namespace {

using namespace sphaera;

// The bandwidths accepted: the finer grid of 2B must be one the transforms take.
constexpr std::size_t largest_bandwidth = 8192;

constexpr const char* function = "wav_coefficients";

host::Problem run(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  static const char* const inputs[] = {"name", "a", "B", nullptr};
  static const char* const outputs[] = {"P", "lost", "Ng", nullptr};
  const host::Signature signature{
      "[P, lost, Ng] = wav_coefficients (name, a, B, 'params', {...}, 'threads', T)", inputs, outputs};
  if (host::Problem p = host::check_call(function, signature, nlhs, nrhs)) return p;
  cwt::CommonArguments args;
  if (host::Problem p = cwt::read_wavelet(function, prhs[0], &args.choice)) return p;
  if (host::Problem p = cwt::read_scales(function, prhs[1], &args.scales)) return p;
  host::Argument bandwidth = host::count_argument("B", largest_bandwidth);
  if (host::Problem p = host::read_argument(function, prhs[2], &bandwidth)) return p;
  const std::size_t B = bandwidth.count;
  if (host::Problem p = cwt::read_options(function, prhs + 3, nrhs - 3, 4, false, &args)) return p;
  const std::size_t K = args.scales.size();
  // P before anything else: when even it cannot be had, nothing starts.
  // The host takes a copy of it when the call returns, and a real one
  // besides when its imaginary parts are all zero (the axisymmetric
  // wavelets).
  const double result_bytes = 16.0 * double(B) * double(B) * double(K);
  const double peak = result_bytes * (args.choice.wavelet->axisymmetric ? 2.5 : 2.0);
  const std::size_t room = cwt::available_memory(args.threads);
  if (peak > double(room)) {
    char text[200];
    std::snprintf(text, sizeof text, "out of memory: P would take %.3g bytes, %.3g while the host takes it over; %.3g are available", result_bytes, peak,
                  double(room));
    return host::problem(function, host::Fault::memory, text);
  }
  const mwSize dims[3] = {static_cast<mwSize>(B), static_cast<mwSize>(B), static_cast<mwSize>(K)};
  mxArray* P = mxCreateNumericArray(3, dims, mxDOUBLE_CLASS, mxCOMPLEX);
  plhs[0] = P;
  mxArray* lost = nlhs > 1 ? mxCreateDoubleMatrix(1, K, mxREAL) : nullptr;
  if (nlhs > 1) plhs[1] = lost;
  parallel::Execution exec;
  exec.nthreads = args.threads;
  exec.interrupt_pending = &host::interrupt_poll;
  std::size_t band = 1;
  for (std::size_t k = 0; k < K; ++k) {
    cwt::WaveletChoice c = args.choice;
    c.scale = args.scales[k];
    cwt::Spectrum spectrum;
    double* re = mxGetPr(P) + k * B * B;
    double* im = mxGetPi(P) + k * B * B;
    const std::size_t limit = std::max<std::size_t>(cwt::available_memory(args.threads), 1);
    const parallel::Status st = cwt::north_pole_coefficients(c, B, re, im, &spectrum, exec, limit);
    if (st == parallel::Status::interrupted) return host::Problem{host::Fault::interrupted, {}};
    if (st != parallel::Status::ok) {
      char text[300];
      std::snprintf(text, sizeof text,
                    "out of memory: the coefficients of scale %g at bandwidth %zu need more working memory "
                    "than the %.3g bytes available",
                    c.scale, B, double(limit));
      return host::problem(function, host::Fault::memory, text);
    }
    bool parameter = false;
    const std::string why = cwt::unrepresentable(c, c.scale, spectrum, &parameter);
    if (!why.empty()) return host::problem(function, parameter ? host::Fault::value : host::Fault::range, why);
    if (lost != nullptr) mxGetPr(lost)[k] = spectrum.lost;
    if (!c.wavelet->axisymmetric) band = std::max(band, cwt::azimuthal_band(B, re, im));
  }
  if (nlhs > 2) plhs[2] = mxCreateDoubleScalar(double(2 * band - 1));
  return {};
}

}  // namespace

SPHAERA_MEX_ENTRY {
  // The transforms keep per-bandwidth constants; the host releases them when
  // it unloads the module (registered anew on every call).
  mexAtExit(sht::release_cache_at_exit);
  host::report(function, run(nlhs, plhs, nrhs, prhs));
}
