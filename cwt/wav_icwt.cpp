// wav_icwt: the map whose wavelet transform (wav_cwt) is nearest to W: the
// adjoint of the transform in the grid's quadrature, divided by the frame
// operator per degree.  Reads and checks the host arrays, runs the engine,
// and raises any error only once the engine has released what it held.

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
#include "sht/grid_arguments.h"
#include "wigner/half_pi.h"

namespace {

using namespace sphaera;

constexpr const char* function = "wav_icwt";

// W as wav_cwt gives it: nlat x nlon x Ng x K, or nlat x nlon x Ng x K x M
// for a stack of M maps (trailing singleton dimensions dropped, as the host
// drops them); 2B x 2B x ... on the default grid.
struct Transform {
  std::size_t nlat = 0, nlon = 0, orientations = 1, scales = 1, maps = 1;
};

const char* const shape =
    "W must be an nlat x nlon x Ng x K double array (real or complex), or an nlat x nlon x Ng x K x M "
    "stack of them, as wav_cwt gives it";

host::Problem read_transform(const mxArray* W, Transform* out) {
  const std::string must = std::string(shape) + "; it is " + host::describe(W);
  if (!mxIsDouble(W) || mxIsSparse(W)) return host::problem(function, host::Fault::class_, must);
  const std::size_t dims = mxGetNumberOfDimensions(W);
  const mwSize* d = mxGetDimensions(W);
  if (dims > 5 || mxIsEmpty(W)) return host::problem(function, host::Fault::size, must);
  if (static_cast<std::size_t>(d[0]) > sht::largest_side || static_cast<std::size_t>(d[1]) > sht::largest_side)
    return host::problem(function, host::Fault::range, must);
  out->nlat = d[0];
  out->nlon = d[1];
  out->orientations = dims > 2 ? d[2] : 1;
  out->scales = dims > 3 ? d[3] : 1;
  out->maps = dims > 4 ? d[4] : 1;
  return {};
}

host::Problem run(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  static const char* const inputs[] = {"W", "name", "a", nullptr};
  static const char* const outputs[] = {"F", "missing", nullptr};
  const host::Signature signature{
      "[F, missing] = wav_icwt (W, name, a, 'orientations', Ng, 'params', {...}, 'threads', T, 'grid', rule, "
      "'phi0', p)",
      inputs, outputs};
  if (host::Problem p = host::check_call(function, signature, nlhs, nrhs)) return p;
  const mxArray* W = prhs[0];
  Transform shape_of;
  if (host::Problem p = read_transform(W, &shape_of)) return p;

  cwt::CommonArguments args;
  if (host::Problem p = cwt::read_wavelet(function, prhs[1], &args.choice)) return p;
  if (host::Problem p = cwt::read_scales(function, prhs[2], &args.scales)) return p;
  if (host::Problem p = cwt::read_options(function, prhs + 3, nrhs - 3, 4, true, &args, true)) return p;
  // W's grid, the map's: the bandwidth is its largest exact one, as in wav_cwt.
  sht::Grid grid;
  std::size_t B = 0;
  if (host::Problem p = cwt::read_map_grid(function, "W", shape_of.nlat, shape_of.nlon, args, &grid, &B)) return p;
  const std::size_t K = args.scales.size(), Ng = shape_of.orientations;
  if (shape_of.scales != K)
    return host::problem(function, host::Fault::size,
                         "W must have K = " + std::to_string(K) + " scales (the length of a) in its 4th dimension; it is " +
                             host::describe(W));
  if (args.orientations != 0 && args.orientations != Ng)
    return host::problem(function, host::Fault::size,
                         "W must have Ng = " + std::to_string(args.orientations) +
                             " orientations (option 'orientations') in its 3rd dimension; it is " + host::describe(W));

  wigner::Execution exec;
  exec.nthreads = args.threads;
  exec.interrupt_pending = &host::interrupt_poll;
  cwt::Prepared prepared;
  wigner::Status st = cwt::prepare(B, args.choice, args.scales.data(), K, &prepared, exec,
                                   std::max<std::size_t>(cwt::available_memory(), 1));
  if (st != wigner::Status::ok) return parallel::status_problem(function, st, B);
  for (const cwt::PreparedScale& s : prepared.scales) {
    bool parameter = false;
    const std::string why = cwt::unrepresentable(prepared.choice, s.scale, s.spectrum, &parameter);
    if (!why.empty()) return host::problem(function, parameter ? host::Fault::value : host::Fault::range, why);
  }
  if (Ng < prepared.default_orientations) {
    char text[400];
    std::snprintf(text, sizeof text,
                  "W has %zu orientations, which do not resolve the wavelet's orders |n| < %zu "
                  "(%zu are needed): F is then not the exact inverse of the transform",
                  Ng, (prepared.default_orientations + 1) / 2, prepared.default_orientations);
    host::warn(function, "unresolved", text);
  }
  const std::vector<double> A = cwt::frame_diagonal(prepared);
  const std::vector<std::size_t> missing = cwt::missing_degrees(A);

  const bool real = !mxIsComplex(W) && !args.choice.wavelet->info->complex_output;
  const std::size_t M = shape_of.maps, plane = grid.nlat * grid.nlon, block = plane * Ng * K;
  // Besides W and F: each scale's wavelet (16 K B^2 bytes), the adjoint's
  // coefficients and one scale's analysis (32), the spin analysis's own
  // buffers (about 16 bytes a sample) and with several orientations the
  // scale's orientation sum (16 bytes a sample).
  const double bytes = double(plane) * double(M) * 8.0 * (real ? 1 : 2);
  const double working = (32.0 + 16.0 * double(K)) * double(B) * double(B) + (Ng > 1 ? 32.0 : 16.0) * double(plane);
  const double room = double(cwt::available_memory());
  if (bytes + working > room) {
    char text[200];
    std::snprintf(text, sizeof text,
                  "out of memory: F would take %.3g bytes and its working memory %.3g, %.3g are available", bytes,
                  working, room);
    return host::problem(function, host::Fault::memory, text);
  }
  const mwSize dims[3] = {static_cast<mwSize>(grid.nlat), static_cast<mwSize>(grid.nlon), static_cast<mwSize>(M)};
  mxArray* F = nullptr;
  const auto out = parallel::OutParts::of(host::create_result(function, M > 1 ? 3 : 2, dims, !real, &F));
  plhs[0] = F;
  const auto in = parallel::InParts::of(host::double_parts(W));
  for (std::size_t m = 0; m < M && st == wigner::Status::ok; ++m)
    st = cwt::inverse_transform(prepared, grid, A, in.from(m * block), Ng, out.from(m * plane), exec);
  if (st != wigner::Status::ok) {
    // The engine has released everything it held; the result goes too.
    mxDestroyArray(F);
    plhs[0] = nullptr;
    return parallel::status_problem(function, st, B);
  }
  if (nlhs > 1) {
    mxArray* list = mxCreateDoubleMatrix(1, missing.size(), mxREAL);
    for (std::size_t i = 0; i < missing.size(); ++i) mxGetPr(list)[i] = static_cast<double>(missing[i]);
    plhs[1] = list;
  }
  return {};
}

}  // namespace

SPHAERA_MEX_ENTRY {
  // The transforms keep per-bandwidth constants; the host releases them when
  // it unloads the module (registered anew on every call).
  mexAtExit(sht::release_cache_at_exit);
  host::report(function, run(nlhs, plhs, nrhs, prhs));
}
