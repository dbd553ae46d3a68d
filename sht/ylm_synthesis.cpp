// The gateway of ylm_synthesis: one B x B coefficient matrix or a stack of K
// in, the nlat x nlon (x K) samples on a grid of any rule out (by default
// the 2B x 2B grid of ylminverse), complex, or only their real part with
// 'real', true; spin-weighted with 'spin', S.  Every check comes before any allocation; the engine reads
// the caller's array in place and writes straight into the result.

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

const char* const function = "ylm_synthesis";

}  // namespace

SPHAERA_MEX_ENTRY {
  using namespace sphaera;
  // Registered anew on every call: a host forgets it when it unloads us.
  mexAtExit(sht::release_cache_at_exit);

  static const char* const inputs[] = {"C", nullptr};
  static const char* const outputs[] = {"F", nullptr};
  const host::Signature signature{
      "F = ylm_synthesis (C, 'grid', rule, 'size', [nlat nlon], 'phi0', p, 'real', R, 'spin', S, 'threads', T)",
      inputs, outputs};
  host::SquareStack C;
  host::Argument options[] = {sht::grid_option(),          sht::size_option(),
                              sht::phi0_option(),          host::flag_argument("real"),
                              host::integer_argument("spin", 0), host::threads_option(parallel::available_cpus())};
  host::Problem problem = host::check_call(function, signature, nlhs, nrhs);
  if (!problem) problem = host::read_square_stack(function, "C", "B", false, prhs[0], &C);
  if (!problem) {
    // The spin weights the bandwidth holds: |S| < B.
    options[4].least = 1.0 - static_cast<double>(C.side);
    options[4].most = static_cast<double>(C.side) - 1.0;
    problem = host::read_options(function, prhs + 1, nrhs - 1, 2, options);
  }
  // The real part of a spin-weighted field depends on the frame it is
  // written in: 'real' is for scalar maps only.
  if (!problem && options[3].flag && options[4].integer != 0)
    problem = host::problem(function, host::Fault::option,
                            "option 'real' does not combine with a nonzero 'spin' (a spin-weighted map is complex)");
  const std::size_t B = C.side;
  // The default size: 2B x 2B, with B rows for a Gauss grid.
  const sht::Rule rule = sht::rule_at(options[0].choice);
  const std::size_t nlat = options[1].given ? options[1].pair[0] : (rule == sht::Rule::gauss ? B : 2 * B);
  const std::size_t nlon = options[1].given ? options[1].pair[1] : 2 * B;
  const sht::Grid grid{rule, nlat, nlon, options[2].real};
  if (!problem) problem = sht::check_rows(function, grid, "option 'size' gives");
  if (problem) host::raise(function, std::move(problem));
  const bool real_map = options[3].flag;
  const int spin = static_cast<int>(options[4].integer);

  const mwSize dims[3] = {static_cast<mwSize>(nlat), static_cast<mwSize>(nlon), static_cast<mwSize>(C.count)};
  const auto map = sht::OutParts::of(host::create_result(function, C.count > 1 ? 3 : 2, dims, !real_map, &plhs[0]));

  sht::Execution exec;
  exec.nthreads = static_cast<unsigned>(options[5].count);
  exec.interrupt_pending = &host::interrupt_poll;
  // Spin 0 is the scalar transform ('real' asks for its real part).
  const sht::Status status =
      sht::spin_synthesis(grid, B, C.count, spin, sht::InParts::of(C), map, exec);
  sht::finish(function, status, B, &plhs[0]);
}
