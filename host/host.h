// The one include through which modules reach their host.
//
// Modules use the host's own gateway and array operations by their own names
// (mxGetPr, mexErrMsgTxt, ...).  Which host provides them is decided here and
// nowhere else: GNU Octave or MATLAB through their mex.h, or our substitute
// host for unit tests, sanitizers and fuzzing.
#pragma once

#if defined(SPHAERA_HOST_SUBSTITUTE)
#include "substitute/mex_api.h"
#else
#include <mex.h>
#endif

#include <cstddef>

// Every module's gateway, with C linkage so that the host finds it by name.
#define SPHAERA_MEX_ENTRY \
  extern "C" void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[])

namespace sphaera::host {

// A dense double array, real or complex: the only kind whose data may be read
// as mxGetM * mxGetN doubles.  Sparse arrays hold only their nonzeros, and
// single, integer, logical and char arrays hold narrower elements.
inline bool is_full_double(const mxArray* a) { return mxIsDouble(a) && !mxIsSparse(a); }

// True for arrays of exactly two dimensions (every host array has at least two).
inline bool is_two_dimensional(const mxArray* a) { return mxGetNumberOfDimensions(a) == 2; }

// Row and column counts as the host reports them; for arrays of more than two
// dimensions the column count is the product of the trailing dimensions.
inline std::size_t rows(const mxArray* a) { return static_cast<std::size_t>(mxGetM(a)); }
inline std::size_t columns(const mxArray* a) { return static_cast<std::size_t>(mxGetN(a)); }

}  // namespace sphaera::host
