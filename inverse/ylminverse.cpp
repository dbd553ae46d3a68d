// ylminverse: the 2B x 2B complex samples of the function whose spherical
// harmonic coefficients are the packed B x B matrix given.

#include "core/fftw_threads.h"
#include "core/planning_reserve.h"
#include "core/sample_grid.h"
#include "host/errors.h"
#include "host/host.h"
#include "inverse/inverse_transform.h"

#include <fftw3.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

const char* const usage_line = "Usage: sph_data = ylminverse(sph_harm_coeff)\n";
const char* const function = "ylminverse";
const char* const allocation_error = "Error in allocating memory";

// Buffers for the largest bandwidth accepted (about 170 GB of workspace)
// cannot be had anyway; beyond it the call reports the allocation error
// rather than overflowing.
constexpr std::size_t largest_side = static_cast<std::size_t>(sphaera::max_bandwidth);
// Every byte count of an accepted bandwidth is then exact in std::size_t: the
// largest, the workspace's (80 B + 192) B, is checked here once for all.
static_assert(std::uint64_t{80 * largest_side + 192} * largest_side <= SIZE_MAX,
              "byte counts of the largest bandwidth must fit in std::size_t");

// Argument errors are preceded by the usage line.
void raise_argument_error(sphaera::host::Fault fault, const char* message) {
  mexPrintf("%s", usage_line);
  sphaera::host::raise_text(function, fault, message);
}

}  // namespace

SPHAERA_MEX_ENTRY {
  using namespace sphaera;
  (void)nlhs;

  if (nrhs != 1) {
    mexPrintf("%s", usage_line);
    return;
  }
  const mxArray* coeffs = prhs[0];
  const std::size_t side = host::rows(coeffs);
  if (host::columns(coeffs) != side)
    return raise_argument_error(host::Fault::size, "Error: coeffs must be a square matrix.");
  if (!mxIsDouble(coeffs))
    return raise_argument_error(host::Fault::class_, "Error: input coeffs must be recorded as double (real or complex).");
  if (mxIsEmpty(coeffs)) return raise_argument_error(host::Fault::size, "Error: coeffs must not be empty.");
  if (mxIsSparse(coeffs))
    return raise_argument_error(host::Fault::class_, "Error: coeffs must be a full matrix, not sparse.");
  if (!host::is_two_dimensional(coeffs))
    return raise_argument_error(host::Fault::size, "Error: coeffs must be a two-dimensional matrix.");

  if (side > largest_side) return host::raise_text(function, host::Fault::memory, allocation_error);
  const int B = static_cast<int>(side);
  const int grid_side = 2 * B;
  const InverseWorkspace layout = inverse_workspace_layout(B);
  const std::size_t coefficient_bytes = side * side * sizeof(double);
  const std::size_t workspace_bytes = layout.total * sizeof(double);

  // Host memory only, and all of it before any plan exists: a host that
  // cannot allocate raises at once, and then nothing is left to release.
  mxArray* copy = mxDuplicateArray(coeffs);
  if (copy == nullptr) return host::raise_text(function, host::Fault::memory, allocation_error);
  double* coeff_re = mxGetPr(copy);
  double* coeff_im = mxGetPi(copy);
  const bool real_argument = coeff_im == nullptr;
  if (real_argument) coeff_im = static_cast<double*>(mxMalloc(coefficient_bytes));
  plhs[0] = mxCreateDoubleMatrix(static_cast<mwSize>(grid_side), static_cast<mwSize>(grid_side),
                                 mxCOMPLEX);
  double* out_re = plhs[0] == nullptr ? nullptr : mxGetPr(plhs[0]);
  double* out_im = plhs[0] == nullptr ? nullptr : mxGetPi(plhs[0]);
  auto* workspace = static_cast<double*>(mxMalloc(workspace_bytes));
  if (coeff_re == nullptr || coeff_im == nullptr || out_re == nullptr || out_im == nullptr ||
      workspace == nullptr)
    return host::raise_text(function, host::Fault::memory, allocation_error);
  // Room for FFTW's own allocations, taken after every host allocation (a
  // host may raise on those) and given back just before planning.
  void* reserve = std::malloc(planning_reserve_bytes(B));
  if (reserve == nullptr) return host::raise_text(function, host::Fault::memory, allocation_error);
  std::free(reserve);

  // Read row by row, the host's matrix is the packed coefficient sequence.
  transpose_square(coeff_re, B);
  if (real_argument)
    std::fill_n(coeff_im, side * side, 0.0);
  else
    transpose_square(coeff_im, B);

  // The plans run through FFTW's new-array execute functions, which require
  // the strides, the real-to-imaginary separations and the alignment they
  // were planned with.  So each is made on the arrays it runs on: the cosine
  // plan from the scratch region into the real synthesis region (it also
  // writes the imaginary synthesis region, 2B doubles = 16B bytes further,
  // hence equally aligned); the longitude plan with the real and imaginary
  // arrays exchanged on both sides, exactly as the driver executes it to get
  // the transform of sign +1.  FFTW_ESTIMATE reads and writes none of them.
  //
  // The host may run FFTW's planner with several threads; every plan of this
  // call (those the table builder makes per order included) is made with one,
  // and the host's setting is given back afterwards.
  const PlannerThreads saved = plan_single_threaded();
  fftw_plan cosine_plan = fftw_plan_r2r_1d(grid_side, workspace + layout.scratch,
                                           workspace + layout.real_synthesis, FFTW_REDFT01,
                                           FFTW_ESTIMATE);
  // Transform t reads frequency k of colatitude t at t + k * 2B and writes
  // longitude j of colatitude t at t * 2B + j.
  fftw_iodim transform{grid_side, grid_side, 1};
  fftw_iodim colatitudes{grid_side, 1, grid_side};
  fftw_plan longitude_plan = fftw_plan_guru_split_dft(
      1, &transform, 1, &colatitudes, workspace + layout.imaginary_frequencies,
      workspace + layout.real_frequencies, out_im, out_re, FFTW_ESTIMATE);
  if (cosine_plan == nullptr || longitude_plan == nullptr) {
    if (longitude_plan != nullptr) fftw_destroy_plan(longitude_plan);
    if (cosine_plan != nullptr) fftw_destroy_plan(cosine_plan);
    restore_planner_threads(saved);
    return host::raise_text(function, host::Fault::memory, allocation_error);
  }

  inverse_transform(coeff_re, coeff_im, out_re, out_im, B, workspace, cosine_plan,
                    longitude_plan);

  fftw_destroy_plan(longitude_plan);
  fftw_destroy_plan(cosine_plan);
  restore_planner_threads(saved);

  // The samples are in core storage, each colatitude's longitudes together.
  transpose_square(out_re, grid_side);
  transpose_square(out_im, grid_side);
}
