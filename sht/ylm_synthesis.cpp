// The gateway of ylm_synthesis: one B x B coefficient matrix or a stack of K
// in, the 2B x 2B (x K) samples out, complex, or only their real part with
// 'real', true; spin-weighted with 'spin', S.  Every check comes before any allocation; the engine reads
// the caller's array in place and writes straight into the result.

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
  host::Argument options[] = {host::threads_option(parallel::available_cpus()), host::flag_argument("real"),
                              host::integer_argument("spin", 0)};
  host::Problem problem = host::check_call(function, signature, nlhs, nrhs);
  if (!problem) problem = host::read_square_stack(function, "C", "B", false, prhs[0], &C);
  if (!problem) {
    // The spin weights the bandwidth holds: |S| < B.
    options[2].least = 1.0 - static_cast<double>(C.side);
    options[2].most = static_cast<double>(C.side) - 1.0;
    problem = host::read_options(function, prhs + 1, nrhs - 1, 2, options);
  }
  // The real part of a spin-weighted field depends on the frame it is
  // written in: 'real' is for scalar maps only.
  if (!problem && options[1].flag && options[2].integer != 0)
    problem = host::problem(function, host::Fault::option,
                            "option 'real' does not combine with a nonzero 'spin' (a spin-weighted map is complex)");
  if (problem) host::raise(function, std::move(problem));
  const bool real_map = options[1].flag;
  const int spin = static_cast<int>(options[2].integer);

  const std::size_t B = C.side;
  const mwSize dims[3] = {static_cast<mwSize>(2 * B), static_cast<mwSize>(2 * B), static_cast<mwSize>(C.count)};
  plhs[0] = mxCreateUninitNumericArray(C.count > 1 ? 3 : 2, dims, mxDOUBLE_CLASS, real_map ? mxREAL : mxCOMPLEX);

  sht::Execution exec;
  exec.nthreads = static_cast<unsigned>(options[0].count);
  exec.interrupt_pending = &host::interrupt_poll;
  const sht::Status status =
      spin == 0 ? sht::synthesis(B, C.count, C.re, C.im, mxGetPr(plhs[0]), real_map ? nullptr : mxGetPi(plhs[0]), exec)
                : sht::spin_synthesis(B, C.count, spin, C.re, C.im, mxGetPr(plhs[0]), mxGetPi(plhs[0]), exec);
  sht::finish(function, status, B, &plhs[0]);
}
