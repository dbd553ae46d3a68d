// The one include through which modules reach their host.
//
// Modules use the host's own gateway and array operations by their own names
// (mxGetPr, mexErrMsgTxt, ...).  Which host provides them is decided here and
// nowhere else: GNU Octave or MATLAB through their mex.h, or our substitute
// host for unit tests, sanitizers and fuzzing.
//
// A module built with SPHAERA_INTERLEAVED reaches complex arrays through the
// host's interleaved API (the real and imaginary part of each element side
// by side, as Octave and MATLAB hold them), so that the host copies no
// complex argument into separate parts for it; such a module reads and makes
// double arrays through double_parts() and create_double_array() below.
// The substitute host keeps split parts, and those two functions hand them
// on as such.
#pragma once

#if defined(SPHAERA_HOST_SUBSTITUTE)
#include "substitute/mex_api.h"
#else
#if defined(SPHAERA_INTERLEAVED) && !defined(MX_HAS_INTERLEAVED_COMPLEX)
#define MX_HAS_INTERLEAVED_COMPLEX 1
#endif
#include <mex.h>
#endif

#include <algorithm>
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

#if !defined(SPHAERA_HOST_SUBSTITUTE) && defined(SPHAERA_INTERLEAVED) && !MX_HAS_INTERLEAVED_COMPLEX
#error "SPHAERA_INTERLEAVED needs the host's interleaved complex API"
#endif

// The elements of a full double array (is_full_double): element i's real
// part at re[i * step], its imaginary part at im[i * step]; im is null for a
// real array.  step is 2 where the host interleaves the parts, else 1.
struct DoubleParts {
  double* re = nullptr;
  double* im = nullptr;
  std::size_t step = 1;
};

inline DoubleParts double_parts(const mxArray* a) {
#if !defined(SPHAERA_HOST_SUBSTITUTE) && MX_HAS_INTERLEAVED_COMPLEX
  if (mxIsComplex(a)) {
    double* z = reinterpret_cast<double*>(mxGetComplexDoubles(a));
    return DoubleParts{z, z + 1, 2};
  }
  return DoubleParts{mxGetDoubles(a), nullptr, 1};
#else
  return DoubleParts{mxGetPr(a), mxIsComplex(a) ? mxGetPi(a) : nullptr, 1};
#endif
}

// A new double array of those dimensions, complex or real, whose elements
// the caller writes every one of (they start unspecified); null when the
// host has no memory for it.
inline mxArray* create_double_array(mwSize ndims, const mwSize* dims, bool complex) {
#if !defined(SPHAERA_HOST_SUBSTITUTE) && MX_HAS_INTERLEAVED_COMPLEX && defined(octave_mex_h)
  if (complex) {
    // Octave 7's interleaved constructors give a complex array room for its
    // real parts only; an empty array is given storage for both instead.
    std::size_t count = 1;
    for (mwSize d = 0; d < ndims; ++d) count *= static_cast<std::size_t>(dims[d]);
    mxArray* a = mxCreateNumericMatrix(0, 0, mxDOUBLE_CLASS, mxCOMPLEX);
    if (a == nullptr) return nullptr;
    void* data = mxMalloc(std::max<std::size_t>(count, 1) * 2 * sizeof(double));
    if (data == nullptr) {
      mxDestroyArray(a);
      return nullptr;
    }
    mxFree(mxGetComplexDoubles(a));  // the empty array's own (empty) storage
    mxSetComplexDoubles(a, static_cast<mxComplexDouble*>(data));
    mxSetDimensions(a, dims, ndims);
    return a;
  }
#endif
  return mxCreateUninitNumericArray(ndims, dims, mxDOUBLE_CLASS, complex ? mxCOMPLEX : mxREAL);
}

}  // namespace sphaera::host
