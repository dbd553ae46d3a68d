// ylm_rotate: the coefficients of a rotated function.  Reads and checks the
// host arrays, runs the rotation engine, and raises any error only after the
// engine has released everything it held.

#include <string>
#include <utility>

#include "host/errors.h"
#include "host/host.h"
#include "host/options.h"
#include "host/interrupt.h"
#include "parallel/thread_pool.h"
#include "wigner/gateway_arguments.h"
#include "wigner/half_pi.h"
#include "wigner/rotate.h"

namespace {

using namespace sphaera;

// Everything a valid call asks for, or the message of the first fault.
struct Request {
  std::size_t B = 0;
  wigner::EulerAngles angles;
  wigner::Execution exec;
};

bool read_request(int nrhs, const mxArray* prhs[], Request* r, std::string* message) {
  if (nrhs < 4 || nrhs % 2 != 0) {
    *message = "expected G = ylm_rotate (C, alpha, beta, gamma) or "
               "ylm_rotate (C, alpha, beta, gamma, 'threads', T)";
    return false;
  }
  const mxArray* C = prhs[0];
  if (!host::is_full_double(C) || !host::is_two_dimensional(C) || mxIsEmpty(C) ||
      host::rows(C) != host::columns(C)) {
    *message = "C must be a nonempty square B x B matrix of full doubles "
               "(the packed coefficients of ylmforward)";
    return false;
  }
  r->B = host::rows(C);
  if (r->B > wigner::max_bandwidth) {
    *message = "B = " + std::to_string(r->B) +
               " is beyond the largest bandwidth rotated accurately, " +
               std::to_string(wigner::max_bandwidth);
    return false;
  }
  if (!wigner::read_finite_scalar("alpha", prhs[1], &r->angles.alpha, message) ||
      !wigner::read_finite_scalar("beta", prhs[2], &r->angles.beta, message) ||
      !wigner::read_finite_scalar("gamma", prhs[3], &r->angles.gamma, message))
    return false;
  r->exec.nthreads = parallel::available_cpus();
  for (int k = 4; k < nrhs; k += 2) {
    std::string option;
    if (!wigner::read_text("an option name", prhs[k], &option, message)) return false;
    if (wigner::lower_case(option) != "threads") {
      *message = "unknown option '" + option + "' (the option is 'threads')";
      return false;
    }
    std::size_t threads = 0;
    if (!wigner::read_positive_integer("'threads'", prhs[k + 1], host::largest_thread_count, &threads, message))
      return false;
    r->exec.nthreads = static_cast<unsigned>(threads);
  }
  return true;
}

constexpr const char* function = "ylm_rotate";

}  // namespace

SPHAERA_MEX_ENTRY {
  Request r;
  std::string message;
  if (nlhs > 1) message = "gives one result, G";
  if (!message.empty() || !read_request(nrhs, prhs, &r, &message)) {
    message = std::string(function) + ": " + message;
    host::raise_error(function, std::move(message));
  }
  r.exec.interrupt_pending = &host::interrupt_poll;
  const mxArray* C = prhs[0];
  mxArray* G = mxCreateDoubleMatrix(r.B, r.B, mxCOMPLEX);
  plhs[0] = G;
  const wigner::Status status =
      wigner::rotate(r.B, mxGetPr(C), mxGetPi(C), mxGetPr(G), mxGetPi(G), r.angles, r.exec);
  if (status == wigner::Status::ok) return;
  // The engine has released everything it held; the result goes too.
  mxDestroyArray(G);
  plhs[0] = nullptr;
  if (status == wigner::Status::interrupted) host::raise_interrupt(function);
  host::raise_error(function, std::string(function) + ": out of memory: the working buffers of bandwidth " +
                                  std::to_string(r.B) + " cannot be had");
}
