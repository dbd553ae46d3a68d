// The Legendre stage of an analysis on rings the caller chooses, for callers
// that make the rings' Fourier coefficients themselves (a quadrature whose
// nodes crowd where its integrand lives, say).  The sums run on the
// transforms' own kernels (kernels.h), picked for the CPU.
//
// For order m >= 0 and degrees l = m .. L-1:
//   sums[4 (l - m) + q] = sum over the rings r of Pn_l^m(cos theta_r) v_q(r),
// v_0, v_1 the real and imaginary parts of ring r's value at order m (any
// weights included), v_2, v_3 those at order -m (m > 0; zero sums for m = 0),
// Pn_l^m the associated Legendre function normalised on [-1, 1] (the
// integral of its square is 1) with the sign (-1)^m, so that
// Y_l^m(theta, phi) = Pn_l^m(cos theta) e^(i m phi) / sqrt(2 pi).
#pragma once

#include <cstddef>
#include <vector>

#include "sht/engine.h"
#include "sht/kernels.h"
#include "sht/tables.h"

namespace sphaera::sht {

class RingSums {
 public:
  // The rings are taken in parts of part_rings, so that one call's work is
  // bounded however many rings there are.
  static constexpr std::size_t part_rings = 1024;

  // What one thread's calls of order() work in; made on the calling thread.
  struct Work {
    detail::Doubles start, recurrence, scratch, acc, plus, minus;
    std::vector<int> scale;
    int order = -1;        // the order whose recurrence is held
    int start_order = -1;  // and the order and part whose start values are
    std::size_t start_part = 0;
  };

  // The rings by the cosines and sines of their colatitudes (sine >= 0,
  // both correctly rounded in long double), for the degrees below L
  // (1 <= L <= 16384).  Throws std::bad_alloc.
  RingSums(const long double* cos_theta, const long double* sin_theta, std::size_t rings, int L);

  std::size_t parts() const { return tables_.size(); }

  // One thread's working memory, for every part; false when it cannot be
  // had.  work_doubles(): about how many doubles it takes.
  bool prepare(Work& w) const;
  std::size_t work_doubles() const;

  // The sums of order m < L over the rings of one part (rings
  // part * part_rings on): `values` holds 4 doubles per ring of the part
  // (v_0 .. v_3 above, in the rings' order), `sums` receives 4 (L - m).
  // Never throws; the result does not depend on the thread or the Work.
  void order(int m, std::size_t part, const double* values, double* sums, Work& w) const;

 private:
  // Pair k of part p (tables_[p], its own pairs only) holds ring
  // ring_at_[p part_rings + k] of that part, as its northern ring
  // (cos theta >= 0) or as its southern one (south_[p part_rings + k]),
  // the other ring of the pair absent.
  int L_;
  std::vector<detail::Tables> tables_;
  std::vector<std::size_t> ring_at_;
  std::vector<bool> south_;
  const detail::KernelSet* kernels_;
};

}  // namespace sphaera::sht
