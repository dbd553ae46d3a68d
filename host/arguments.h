// The data argument of a gateway that takes one square matrix or a stack of
// them (maps of the sample grid, coefficient matrices): checked in full
// before anything reads its data, with messages that name the function, the
// argument and what was given instead.
#pragma once

#include "host/host.h"

#include <cstddef>
#include <string>

namespace sphaera::host {

// side x side x count doubles, count >= 1, each matrix after the other in
// the host's column-major order; im is null for a real array.
struct SquareStack {
  std::size_t side = 0;
  std::size_t count = 0;
  const double* re = nullptr;
  const double* im = nullptr;
};

// "4 x 6", "2 x 2 x 0 x 3": the dimensions of a host array as users read them.
inline std::string size_text(const mxArray* a) {
  const mwSize* d = mxGetDimensions(a);
  std::string s;
  for (mwSize i = 0; i < mxGetNumberOfDimensions(a); ++i) {
    if (i > 0) s += " x ";
    s += std::to_string(static_cast<unsigned long long>(d[i]));
  }
  return s;
}

// Reads `a` as a stack of square matrices.  `name` is the argument's name in
// the help ("F"), `side` how the help writes the side ("2B"); with `even`
// the side must be even.  Returns "" and fills `out`, or returns the message.
inline std::string read_square_stack(const char* function, const char* name, const char* side, bool even,
                                     const mxArray* a, SquareStack* out) {
  const std::string f = std::string(function) + ": " + name;
  const std::string shape = std::string("a ") + side + " x " + side + " matrix or a " + side + " x " + side +
                            " x K array";
  if (!mxIsDouble(a))
    return f + " must be an array of doubles (real or complex), not of class " + mxGetClassName(a);
  if (mxIsSparse(a)) return f + " must be a full array, not a sparse one";
  const std::size_t dims = mxGetNumberOfDimensions(a);
  if (dims > 3) return f + " must be " + shape + "; it is " + size_text(a);
  if (mxIsEmpty(a)) return f + " must not be empty; it is " + size_text(a);
  const mwSize* d = mxGetDimensions(a);
  if (d[0] != d[1]) return f + " must be " + shape + "; it is " + size_text(a);
  if (even && d[0] % 2 != 0)
    return f + " must have an even side " + side + "; it is " + size_text(a);
  out->side = d[0];
  out->count = dims == 3 ? d[2] : 1;
  out->re = mxGetPr(a);
  out->im = mxIsComplex(a) ? mxGetPi(a) : nullptr;
  return "";
}

}  // namespace sphaera::host
