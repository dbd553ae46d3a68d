// wav_cwt: the continuous wavelet transform of a map at every sample,
// orientation and scale.  Reads and checks the host arrays, runs the
// engine, warns where a scale is too small for the bandwidth, and raises any
// error only once the engine has released what it held.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>

#include "cwt/cwt.h"
#include "cwt/cwt_arguments.h"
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

// A scale whose wavelet keeps more than this fraction of its norm at degrees
// B and above is reported: its W is not exact.
constexpr double inexact_fraction = 1e-10;

// The largest result the gateway asks the host for, in bytes (2^46, 64 TiB):
// beyond it the byte count itself is not worth forming.
constexpr double largest_result_bytes = 70368744177664.0;

constexpr const char* function = "wav_cwt";

// Names, for each scale whose wavelet keeps more than inexact_fraction of
// its norm at degrees B and above, the bandwidth that would hold it.
void warn_inexact(const cwt::Prepared& p) {
  for (const cwt::PreparedScale& s : p.scales) {
    if (!(s.lost > inexact_fraction)) continue;
    char text[300];
    if (s.spectrum.enough != 0)
      std::snprintf(text, sizeof text,
                    "at scale %g, a fraction %.2g of the wavelet's norm lies at degrees %zu and above; "
                    "B = %zu would hold it",
                    s.scale, s.lost, p.B, s.spectrum.enough);
    else
      std::snprintf(text, sizeof text,
                    "at scale %g, a fraction %.2g of the wavelet's norm lies at degrees %zu and above; "
                    "a bandwidth above %zu would hold it",
                    s.scale, s.lost, p.B, s.spectrum.searched);
    host::warn(function, "inexact", text);
  }
}

// Returns the fault of a failure, none on success.
host::Problem run(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  static const char* const inputs[] = {"F", "name", "a", nullptr};
  static const char* const outputs[] = {"W", nullptr};
  const host::Signature signature{
      "W = wav_cwt (F, name, a, 'orientations', Ng, 'params', {...}, 'threads', T, 'grid', rule, 'phi0', p)",
      inputs, outputs};
  if (host::Problem p = host::check_call(function, signature, nlhs, nrhs)) return p;
  sht::MapStack map;
  if (host::Problem p = sht::read_map_stack(function, "F", prhs[0], &map)) return p;
  const mxArray* F = prhs[0];

  cwt::CommonArguments args;
  if (host::Problem p = cwt::read_wavelet(function, prhs[1], &args.choice)) return p;
  if (host::Problem p = cwt::read_scales(function, prhs[2], &args.scales)) return p;
  if (host::Problem p = cwt::read_options(function, prhs + 3, nrhs - 3, 4, true, &args, true)) return p;
  // The map's own grid: its coefficients up to the grid's largest exact
  // bandwidth, W at its samples.
  sht::Grid grid;
  std::size_t B = 0;
  if (host::Problem p = cwt::read_map_grid(function, "F", map.nlat, map.nlon, args, &grid, &B)) return p;

  wigner::Execution exec;
  exec.nthreads = args.threads;
  exec.interrupt_pending = &host::interrupt_poll;
  cwt::Prepared prepared;
  wigner::Status st = cwt::prepare(B, args.choice, args.scales.data(), args.scales.size(), &prepared, exec,
                                   std::max<std::size_t>(cwt::available_memory(args.threads), 1));
  if (st != wigner::Status::ok) return parallel::status_problem(function, st, B);
  for (const cwt::PreparedScale& s : prepared.scales) {
    bool parameter = false;
    const std::string why = cwt::unrepresentable(prepared.choice, s.scale, s.spectrum, &parameter);
    if (!why.empty()) return host::problem(function, parameter ? host::Fault::value : host::Fault::range, why);
  }
  if (args.orientations == 0 && prepared.default_orientations > cwt::orientation_budget) {
    char text[300];
    std::snprintf(text, sizeof text,
                  "the wavelet's azimuthal band asks for %zu orientations by default, beyond the budget of %zu: "
                  "give 'orientations', Ng",
                  prepared.default_orientations, cwt::orientation_budget);
    return host::problem(function, host::Fault::value, text);
  }
  const std::size_t Ng = args.orientations != 0 ? args.orientations : prepared.default_orientations;
  const std::size_t K = args.scales.size();
  const bool real = cwt::real_result(prepared, !mxIsComplex(F));
  const std::size_t maps = map.count;
  const double plane = double(grid.nlat) * double(grid.nlon);
  const double bytes = plane * double(Ng) * double(K) * double(maps) * 8.0 * (real ? 1 : 2);
  // Besides W and the host's copy of it: the map's coefficients and one
  // scale's work, about 160 B^2 bytes on the 2B x 2B grid, and a plane of
  // samples for each spin synthesis.
  const double working = 192.0 * double(B) * double(B) + 32.0 * plane;
  const double room = double(cwt::available_memory(args.threads));
  if (bytes > largest_result_bytes || 2.0 * bytes + working > room) {
    char text[200];
    std::snprintf(text, sizeof text, "out of memory: W would take %.3g bytes (twice that while the host takes it over) and its working memory %.3g; %.3g are available",
                  bytes, working, room);
    return host::problem(function, host::Fault::memory, text);
  }
  warn_inexact(prepared);

  // W is nlat x nlon x Ng x K, and for a stack of maps nlat x nlon x Ng x K
  // x M: each map transformed on its own, as it is alone.
  const mwSize dims[5] = {static_cast<mwSize>(grid.nlat), static_cast<mwSize>(grid.nlon), static_cast<mwSize>(Ng),
                          static_cast<mwSize>(K), static_cast<mwSize>(maps)};
  mxArray* W = nullptr;
  const auto out = parallel::OutParts::of(host::create_result(function, maps > 1 ? 5 : 4, dims, !real, &W));
  plhs[0] = W;
  const std::size_t map_size = grid.nlat * grid.nlon, result_size = map_size * Ng * K;
  const auto in = parallel::InParts::of(map);
  for (std::size_t m = 0; m < maps && st == wigner::Status::ok; ++m)
    st = cwt::transform(prepared, grid, in.from(m * map_size), Ng, out.from(m * result_size), exec);
  if (st == wigner::Status::ok) return {};
  // The engine has released everything it held; the result goes too.
  mxDestroyArray(W);
  plhs[0] = nullptr;
  return parallel::status_problem(function, st, B);
}

}  // namespace

SPHAERA_MEX_ENTRY {
  // The transforms keep per-bandwidth constants; the host releases them when
  // it unloads the module (registered anew on every call).
  mexAtExit(sht::release_cache_at_exit);
  host::report(function, run(nlhs, plhs, nrhs, prhs));
}
