// The gateway of ylm_analysis: one map or a stack of K maps on an
// nlat x nlon grid of any rule (sht/geometry.h) in, their B x B (x K)
// complex coefficient matrices out, by the fast engine (spin-weighted with
// 'spin', S: a real map is the complex map of zero imaginary part).  Every check comes before any allocation; the engine reads the
// caller's array in place and writes straight into the result.

#include "host/arguments.h"
#include "host/errors.h"
#include "host/host.h"
#include "host/options.h"
#include "parallel/thread_pool.h"
#include "sht/gateway.h"
#include "sht/grid_arguments.h"
#include "sht/sht.h"
#include "sht/spin.h"

#include <string>
#include <utility>

namespace {

const char* const function = "ylm_analysis";

}  // namespace

SPHAERA_MEX_ENTRY {
  using namespace sphaera;
  // Registered anew on every call: a host forgets it when it unloads us.
  mexAtExit(sht::release_cache_at_exit);

  static const char* const inputs[] = {"F", nullptr};
  static const char* const outputs[] = {"C", nullptr};
  const host::Signature signature{
      "C = ylm_analysis (F, 'grid', rule, 'phi0', p, 'bandwidth', B, 'spin', S, 'threads', T)", inputs, outputs};
  sht::MapStack F;
  host::Argument options[] = {sht::grid_option(), sht::phi0_option(), sht::bandwidth_option(),
                              host::integer_argument("spin", 0), host::threads_option(parallel::available_cpus())};
  host::Problem problem = host::check_call(function, signature, nlhs, nrhs);
  if (!problem) problem = sht::read_map_stack(function, "F", prhs[0], &F);
  if (!problem) problem = host::read_options(function, prhs + 1, nrhs - 1, 2, options);
  const sht::Grid grid{sht::rule_at(options[0].choice), F.nlat, F.nlon, options[1].real};
  if (!problem) problem = sht::check_rows(function, grid, "F has");
  std::size_t B = 0;
  if (!problem) problem = sht::analysis_bandwidth(function, grid, options[2], &B);
  if (!problem && options[3].given) {
    // The spin weights the bandwidth holds: |S| < B, read again with those
    // bounds now that B is known.
    options[3].least = 1.0 - static_cast<double>(B);
    options[3].most = static_cast<double>(B) - 1.0;
    problem = host::read_argument(function, "option 'spin'", options[3].array, &options[3]);
  }
  if (problem) host::raise(function, std::move(problem));
  const int spin = static_cast<int>(options[3].integer);

  const mwSize dims[3] = {static_cast<mwSize>(B), static_cast<mwSize>(B), static_cast<mwSize>(F.count)};
  const auto coef = sht::OutParts::of(host::create_result(function, F.count > 1 ? 3 : 2, dims, true, &plhs[0]));

  sht::Execution exec;
  exec.nthreads = static_cast<unsigned>(options[4].count);
  exec.interrupt_pending = &host::interrupt_poll;
  // Spin 0 is the scalar transform.
  const sht::Status status = sht::spin_analysis(grid, B, F.count, spin, sht::InParts::of(F), coef, exec);
  sht::finish(function, status, B, &plhs[0]);
}
