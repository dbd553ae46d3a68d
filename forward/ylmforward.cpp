// The gateway of ylmforward: a 2B x 2B sample grid in, the B x B complex
// matrix of its packed spherical harmonic coefficients out.

#include <fftw3.h>

#include <algorithm>
#include <cstdlib>

#include "core/fftw_threads.h"
#include "core/planning_reserve.h"
#include "core/quadrature.h"
#include "core/sample_grid.h"
#include "forward/forward_sizes.h"
#include "forward/forward_transform.h"
#include "host/errors.h"
#include "host/host.h"

namespace {

const char* const usage = "Usage: sph_harm_coeff = ylmforward(sph_data)\n";
const char* const function = "ylmforward";
const char* const allocation_error = "Error in allocating memory";

// Prints the usage line, then raises the message (which does not return).
void argument_error(sphaera::host::Fault fault, const char* message) {
  mexPrintf("%s", usage);
  sphaera::host::raise_text(function, fault, message);
}

}  // namespace

SPHAERA_MEX_ENTRY {
  using namespace sphaera;
  (void)nlhs;

  if (nrhs != 1) {
    mexPrintf("%s", usage);
    return;
  }

  // The argument checks, in their order.  Nothing reads the data before all
  // of them have passed (a substitute host has no data for empty arrays, and a
  // sparse matrix holds fewer than M * M values).
  const mxArray* arg = prhs[0];
  const std::size_t M = host::rows(arg);
  if (host::columns(arg) != M) {
    argument_error(host::Fault::size, "Error: data must be a square matrix.");
    return;
  }
  if (M % 2 != 0) {
    argument_error(host::Fault::size, "Error: rows must be even.");
    return;
  }
  if (!mxIsDouble(arg)) {
    argument_error(host::Fault::class_, "Error: input data must be recorded as double (real or complex).");
    return;
  }
  if (mxIsEmpty(arg)) {
    argument_error(host::Fault::size, "Error: data must not be empty.");
    return;
  }
  if (mxIsSparse(arg)) {
    argument_error(host::Fault::class_, "Error: data must be a full matrix, not sparse.");
    return;
  }
  if (!host::is_two_dimensional(arg)) {
    argument_error(host::Fault::size, "Error: data must be a two-dimensional matrix.");
    return;
  }

  // Every size in std::size_t with overflow checks; a bandwidth beyond the
  // accepted range (B * B must be an int) cannot be had either.
  ForwardSizes sizes;
  if (!forward_sizes(M, &sizes)) {
    host::raise_text(function, host::Fault::memory, allocation_error);
    return;
  }
  const int side = sizes.side;
  const int B = sizes.bandwidth;

  // Host memory first: a real host raises its own error when it cannot give
  // it, and releases it when the call ends.  The caller's array is never
  // written; the private copy turns into core storage in place.
  mxArray* copy = mxDuplicateArray(arg);
  double* re = copy != nullptr ? mxGetPr(copy) : nullptr;
  double* im = copy != nullptr ? mxGetPi(copy) : nullptr;
  if (re != nullptr) transpose_square(re, side);
  if (im != nullptr) {
    transpose_square(im, side);
  } else {
    im = static_cast<double*>(mxMalloc(sizes.grid_bytes));
    if (im != nullptr) std::fill(im, im + sizes.grid_doubles, 0.0);
  }

  mxArray* result = mxCreateDoubleMatrix(static_cast<mwSize>(B), static_cast<mwSize>(B), mxCOMPLEX);
  plhs[0] = result;
  double* out_re = result != nullptr ? mxGetPr(result) : nullptr;
  double* out_im = result != nullptr ? mxGetPi(result) : nullptr;

  auto* workspace = static_cast<double*>(mxMalloc(sizes.workspace_bytes));
  // The only memory of the C runtime; from here on every path releases it
  // before raising an error or returning.  The reserve is room for FFTW's
  // own allocations, given back just before planning.
  auto* weights = static_cast<double*>(std::malloc(sizes.weights_bytes));
  void* reserve = std::malloc(planning_reserve_bytes(B));

  if (re == nullptr || im == nullptr || out_re == nullptr || out_im == nullptr ||
      workspace == nullptr || weights == nullptr || reserve == nullptr) {
    std::free(reserve);
    std::free(weights);
    host::raise_text(function, host::Fault::memory, allocation_error);
    return;
  }
  std::free(reserve);

  // Each plan is made on the very arrays it will execute on, as FFTW's rule
  // for new-array execution requires: the cosine plan on the projection
  // scratch of the workspace (whose start is only 8-byte aligned for odd B),
  // not on the weights table and the copy; the longitude plan on the copy and
  // the frequency blocks (forward_transform.cpp).  FFTW_ESTIMATE planning
  // reads and writes none of them: the copy already holds the grid.
  //
  // The host may run FFTW's planner with several threads; the plans of this
  // call (those cosine_table makes inside the driver included) are made with
  // one, and the host's own setting is given back afterwards.
  const PlannerThreads saved = plan_single_threaded();
  fftw_plan cosine_plan = plan_forward_cosine(B, workspace);
  fftw_plan longitude_plan = plan_forward_longitude(B, re, im, workspace);
  if (cosine_plan == nullptr || longitude_plan == nullptr) {
    if (longitude_plan != nullptr) fftw_destroy_plan(longitude_plan);
    if (cosine_plan != nullptr) fftw_destroy_plan(cosine_plan);
    restore_planner_threads(saved);
    std::free(weights);
    host::raise_text(function, host::Fault::memory, allocation_error);
    return;
  }

  quadrature_weights(B, weights);
  forward_transform(re, im, out_re, out_im, B, workspace, cosine_plan, longitude_plan, weights);

  fftw_destroy_plan(longitude_plan);
  fftw_destroy_plan(cosine_plan);
  restore_planner_threads(saved);
  std::free(weights);

  // The driver wrote the packed sequence linearly; transposed, the host reads
  // it row by row.
  transpose_square(out_re, B);
  transpose_square(out_im, B);
}
