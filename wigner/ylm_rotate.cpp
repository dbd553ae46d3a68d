// ylm_rotate: the coefficients of a rotated function.  Reads and checks the
// host arrays, runs the rotation engine, and raises any error only after the
// engine has released everything it held.

#include <string>
#include <utility>

#include "host/errors.h"
#include "host/host.h"
#include "host/options.h"
#include "host/interrupt.h"
#include "parallel/gateway_status.h"
#include "parallel/thread_pool.h"
#include "host/arguments.h"
#include "wigner/half_pi.h"
#include "wigner/rotate.h"

namespace {

using namespace sphaera;

constexpr const char* function = "ylm_rotate";

// Everything a valid call asks for.
struct Request {
  std::size_t B = 0;
  std::size_t K = 1;  // matrices in the stack C
  wigner::InParts C;  // its elements
  wigner::EulerAngles angles;
  wigner::Execution exec;
  bool real = false;  // C holds a real function's coefficients
};

host::Problem read_request(int nlhs, int nrhs, const mxArray* prhs[], Request* r) {
  static const char* const inputs[] = {"C", "alpha", "beta", "gamma", nullptr};
  static const char* const outputs[] = {"G", nullptr};
  const host::Signature signature{"G = ylm_rotate (C, alpha, beta, gamma, 'real', R, 'threads', T)", inputs, outputs};
  if (host::Problem p = host::check_call(function, signature, nlhs, nrhs)) return p;
  host::SquareStack C;
  if (host::Problem p = host::read_square_stack(function, "C", "B", false, prhs[0], &C, true, wigner::max_bandwidth))
    return p;
  r->B = C.side;
  r->K = C.count;
  r->C = wigner::InParts::of(C);
  host::Argument angles[] = {host::real_argument("alpha"), host::real_argument("beta"), host::real_argument("gamma")};
  for (int k = 0; k < 3; ++k)
    if (host::Problem p = host::read_argument(function, prhs[k + 1], &angles[k])) return p;
  r->angles.alpha = angles[0].real;
  r->angles.beta = angles[1].real;
  r->angles.gamma = angles[2].real;
  host::Argument options[] = {host::threads_option(parallel::available_cpus()), host::flag_argument("real")};
  if (host::Problem p = host::read_options(function, prhs + 4, nrhs - 4, 5, options)) return p;
  r->exec.nthreads = static_cast<unsigned>(options[0].count);
  r->real = options[1].flag;
  return {};
}


}  // namespace

SPHAERA_MEX_ENTRY {
  Request r;
  if (host::Problem p = read_request(nlhs, nrhs, prhs, &r)) host::raise(function, std::move(p));
  r.exec.interrupt_pending = &host::interrupt_poll;
  // G has the shape of C: B x B, or B x B x K for a stack, each matrix
  // rotated on its own, as it is alone.
  const mwSize dims[3] = {static_cast<mwSize>(r.B), static_cast<mwSize>(r.B), static_cast<mwSize>(r.K)};
  mxArray* G = nullptr;
  const auto out = wigner::OutParts::of(host::create_result(function, r.K > 1 ? 3 : 2, dims, true, &G));
  plhs[0] = G;
  const std::size_t n = r.B * r.B;
  wigner::Status status = wigner::Status::ok;
  for (std::size_t k = 0; k < r.K && status == wigner::Status::ok; ++k)
    status = r.real ? wigner::rotate_real(r.B, r.C.from(k * n), out.from(k * n), r.angles, r.exec)
                    : wigner::rotate(r.B, r.C.from(k * n), out.from(k * n), r.angles, r.exec);
  if (status == wigner::Status::ok) return;
  // The engine has released everything it held; the result goes too.
  mxDestroyArray(G);
  plhs[0] = nullptr;
  host::report(function, parallel::status_problem(function, status, r.B));
}
