// The gateway of ylm_synthesis: one B x B coefficient matrix or a stack of K
// in, the 2B x 2B (x K) samples out, complex, or only their real part with
// 'real', true.  Every check comes before any allocation; the engine reads
// the caller's array in place and writes straight into the result.

#include "host/arguments.h"
#include "host/errors.h"
#include "host/host.h"
#include "host/options.h"
#include "parallel/thread_pool.h"
#include "sht/gateway.h"
#include "sht/sht.h"

#include <string>
#include <utility>

namespace {

const char* const function = "ylm_synthesis";

}  // namespace

SPHAERA_MEX_ENTRY {
  using namespace sphaera;
  // Registered anew on every call: a host forgets it when it unloads us.
  mexAtExit(sht::release_cache_at_exit);

  static const char* const inputs[] = {"C", nullptr};
  static const char* const outputs[] = {"F", nullptr};
  const host::Signature signature{"F = ylm_synthesis (C, 'real', R, 'threads', T)", inputs, outputs};
  host::SquareStack C;
  host::Argument options[] = {host::threads_option(parallel::available_cpus()), host::flag_argument("real")};
  host::Problem problem = host::check_call(function, signature, nlhs, nrhs);
  if (!problem) problem = host::read_square_stack(function, "C", "B", false, prhs[0], &C);
  if (!problem) problem = host::read_options(function, prhs + 1, nrhs - 1, 2, options);
  if (problem) host::raise(function, std::move(problem));
  const bool real_map = options[1].flag;

  const std::size_t B = C.side;
  const mwSize dims[3] = {static_cast<mwSize>(2 * B), static_cast<mwSize>(2 * B), static_cast<mwSize>(C.count)};
  plhs[0] = mxCreateUninitNumericArray(C.count > 1 ? 3 : 2, dims, mxDOUBLE_CLASS, real_map ? mxREAL : mxCOMPLEX);

  sht::Execution exec;
  exec.nthreads = static_cast<unsigned>(options[0].count);
  exec.interrupt_pending = &host::interrupt_poll;
  const sht::Status status = sht::synthesis(B, C.count, C.re, C.im, mxGetPr(plhs[0]),
                                            real_map ? nullptr : mxGetPi(plhs[0]), exec);
  sht::finish(function, status, B, &plhs[0]);
}
