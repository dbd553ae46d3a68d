// Arrays of complex values as a host holds them, for every engine: the real
// and imaginary parts apart (split storage: element i at re[i] and im[i]) or
// together (interleaved storage: element i at data[2i] and data[2i + 1], so
// re = data, im = data + 1 and a step of 2).  A null im stands for values
// whose imaginary parts are zero (a real array, step 1).  Engines read and
// write whichever the host gave, so that neither layout is copied into the
// other on the way in or out.
#pragma once

#include <cstddef>

namespace sphaera::parallel {

template <class T>
struct ComplexParts {
  T* re = nullptr;
  T* im = nullptr;       // null: imaginary parts of zero
  std::size_t step = 1;  // doubles from one element to the next

  static ComplexParts split(T* re, T* im) { return ComplexParts{re, im, 1}; }
  static ComplexParts interleaved(T* data) { return ComplexParts{data, data + 1, 2}; }
  // From any description of the same three (a gateway's view of a host array).
  template <class P>
  static ComplexParts of(const P& p) {
    return ComplexParts{p.re, p.im, p.step};
  }

  bool real() const { return im == nullptr; }
  // The parts from element `offset` on.
  ComplexParts from(std::size_t offset) const {
    return ComplexParts{re + offset * step, im == nullptr ? nullptr : im + offset * step, step};
  }
};

using InParts = ComplexParts<const double>;
using OutParts = ComplexParts<double>;

}  // namespace sphaera::parallel
