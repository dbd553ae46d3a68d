// The gateway of ylm_analysis: one map or a stack of K maps on the 2B x 2B
// grid in, their B x B (x K) complex coefficient matrices out, by the fast
// engine (spin-weighted with 'spin', S: a real map is the complex map of
// zero imaginary part).  Every check comes before any allocation; the engine reads the
// caller's array in place and writes straight into the result.

#include "host/arguments.h"
#include "host/errors.h"
#include "host/host.h"
#include "host/options.h"
#include "parallel/thread_pool.h"
#include "sht/gateway.h"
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
  const host::Signature signature{"C = ylm_analysis (F, 'threads', T)", inputs, outputs};
  host::SquareStack F;
  host::Argument options[] = {host::threads_option(parallel::available_cpus()), host::integer_argument("spin", 0)};
  host::Problem problem = host::check_call(function, signature, nlhs, nrhs);
  if (!problem) problem = host::read_square_stack(function, "F", "2B", true, prhs[0], &F);
  if (!problem) {
    // The spin weights the bandwidth holds: |S| < B.
    options[1].least = 1.0 - static_cast<double>(F.side / 2);
    options[1].most = static_cast<double>(F.side / 2) - 1.0;
    problem = host::read_options(function, prhs + 1, nrhs - 1, 2, options);
  }
  if (problem) host::raise(function, std::move(problem));
  const int spin = static_cast<int>(options[1].integer);

  const std::size_t B = F.side / 2;
  const mwSize dims[3] = {static_cast<mwSize>(B), static_cast<mwSize>(B), static_cast<mwSize>(F.count)};
  plhs[0] = mxCreateUninitNumericArray(F.count > 1 ? 3 : 2, dims, mxDOUBLE_CLASS, mxCOMPLEX);

  sht::Execution exec;
  exec.nthreads = static_cast<unsigned>(options[0].count);
  exec.interrupt_pending = &host::interrupt_poll;
  const sht::Status status =
      spin == 0 ? sht::analysis(B, F.count, F.re, F.im, mxGetPr(plhs[0]), mxGetPi(plhs[0]), exec)
                : sht::spin_analysis(B, F.count, spin, F.re, F.im, mxGetPr(plhs[0]), mxGetPi(plhs[0]), exec);
  sht::finish(function, status, B, &plhs[0]);
}
