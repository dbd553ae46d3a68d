// Arrays of complex values as a host holds them, for every engine: the real
// and imaginary parts apart (split storage: element i at re[i] and im[i]) or
// together (interleaved storage: element i at data[2i] and data[2i + 1], so
// re = data, im = data + 1 and a step of 2).  A null im stands for values
// whose imaginary parts are zero (a real array, step 1).  Engines read and
// write whichever the host gave, so that neither layout is copied into the
// other on the way in or out.
#pragma once

#include <algorithm>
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

// The first n elements of `from` into `to`, in either layout each: a real
// `from` gives a complex `to` imaginary parts of zero, a real `to` takes
// the real parts.
template <class T>
void copy_parts(const ComplexParts<T>& from, std::size_t n, const OutParts& to) {
  if (from.step == 2 && to.step == 2) {
    std::copy(from.re, from.re + 2 * n, to.re);
    return;
  }
  if (from.step == 1 && to.step == 1) {
    std::copy(from.re, from.re + n, to.re);
    if (to.im == nullptr) return;
    if (from.im != nullptr)
      std::copy(from.im, from.im + n, to.im);
    else
      std::fill(to.im, to.im + n, 0.0);
    return;
  }
  for (std::size_t i = 0; i < n; ++i) {
    to.re[to.step * i] = from.re[from.step * i];
    if (to.im != nullptr) to.im[to.step * i] = from.im != nullptr ? from.im[from.step * i] : 0.0;
  }
}

// The first n elements of `to` set to zero.
inline void clear_parts(std::size_t n, const OutParts& to) {
  if (to.step == 2) {
    std::fill(to.re, to.re + 2 * n, 0.0);
    return;
  }
  std::fill(to.re, to.re + n, 0.0);
  if (to.im != nullptr) std::fill(to.im, to.im + n, 0.0);
}

}  // namespace sphaera::parallel
