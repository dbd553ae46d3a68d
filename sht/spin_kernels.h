// The Wigner stage of the spin-weighted transforms: one order u >= 0 of a
// spin s != 0 at a time, the functions
//
//   lambda_l(theta) = sqrt((2l+1)/2) d^l_{u,m'}(theta),  l = l0 .. B-1,
//   l0 = max(u, |s|),
//
// for m' = -s (N) and m' = s (S), by their three-term recurrence in the
// degree, evaluated for blocks of ring pairs at once.  d is the Wigner
// function of ylm_rotate; the factor sqrt((2l+1)/2) makes lambda the
// orthonormal Legendre function of the spin-0 kernels when s = 0.
//
// One pair of recurrences serves both rings of a pair and both orders +-u:
//   d^l_{u,-s}(pi - theta) = (-1)^(l+u) d^l_{u,s}(theta),
//   d^l_{-u,-s}(theta) = (-1)^(u+s) d^l_{u,s}(theta),
// so that the spin-s functions of the southern ring are the northern
// ring's S, those of order -u the northern ring's S and N again (the
// signs go into the coefficients, spin_transforms.cpp).
//
// The recurrence is run on y_l = lambda_l / c_l,
//   y_(l0+i) = (a[i] x + e[i]) y_(l0+i-1) - y_(l0+i-2)   (N),
//   y_(l0+i) = (a[i] x - e[i]) y_(l0+i-1) - y_(l0+i-2)   (S),
// one fused multiply-add for the bracket and one for the step, per value;
// N and S share a and c (they depend on s^2 only).  Near the poles the
// brackets tend to 2, where the recurrence's two roots meet and the values
// depend on the brackets' distance from 2: a rounding of the bracket there
// moved single harmonics by 1e-12 of their largest sample at B = 1024.  So
// vectors with a pair nearer a pole than 30 degrees (x_low in use) walk
// D_l = y_l - y_(l-1) instead,
//   D_(l0+i) = (k[i] - a[i] (1 - x)) y_(l0+i-1) + D_(l0+i-1),  y_(l0+i) = y_(l0+i-1) + D_(l0+i),
// with k = a + e - 2 (N) or a - e - 2 (S) and 1 - x (sigma) made to every
// digit, as the spin-0 kernels do near the poles.  Values below the
// doubles' range are carried as in the spin-0 kernels (kernels.h), a
// mantissa and a count of 2^-scale_bits factors, each function its own.
//
// Compiled once per instruction set (spin_kernels_*.cpp) from one template
// (spin_kernels_impl.h); spin_kernel_set() picks the best one the CPU runs.
#pragma once

#include <cstddef>

#include "sht/kernels.h"

namespace sphaera::sht::detail {

struct SpinJob {
  int B = 0;
  int u = 0;                      // the order, >= 0
  int l0 = 0;                     // the first degree, max(u, |s|)
  int blocks = 0;                 // blocks of block_pairs ring pairs
  int first_block = 0;            // blocks before it hold no significant value of this order (skipped;
                                  //   a synthesis writes zeros there)
  const double* x = nullptr;      // cos theta of each pair's northern ring,
  const double* x_low = nullptr;  //   as x + x_low (kernels.h), x_low 0 away from the poles
  const double* sigma = nullptr;  // 1 - cos theta, to every digit
  const double* start[2] = {};    // mantissas of N and S at l0, per pair
  const int* scale[2] = {};       // their counts of 2^-scale_bits factors
  const double* a = nullptr;      // recurrence factors by i = l - l0 (index 0 unused), B - l0 + 1 of them
  const double* e = nullptr;      //   and the shifts, alike
  const double* k[2] = {};        //   and a + e - 2, a - e - 2 (N, S), alike
  int maps = 1;                   // K maps share every value
  bool negative = false;          // order -u too (u > 0)
  std::size_t map_stride = 0;     // doubles from one map's run of a bin to the next map's
  double* scratch = nullptr;      // (B - l0) * 4 * block_pairs doubles (batches)
};

// The spectra both kernels see hold, for each bin and map, one run of
// block_doubles per block: [hemisphere][real, imaginary][pair in the block],
// hemisphere 0/1 the northern/southern ring (analysis: weights included).

// Analysis: for each degree index i (l = l0 + i) and map k, the Q = 4
// (2 without `negative`) pair sums, sigma = (-1)^(l+u):
//   acc[((i K + k) Q + q)]:  q = 0, 1: <bin u north, N> + sigma <bin u south, S>    (real, imaginary)
//                            q = 2, 3: <bin -u north, S> + sigma <bin -u south, N>
// `acc` needs (B - l0) K Q 4 doubles; the sums land in its first quarter.
using SpinAnalysisKernel = void (*)(const SpinJob& job, const double* plus, const double* minus, double* acc);

// Synthesis: coef holds per degree index i and map Q = 4 (2 without
// `negative`) doubles, the complex factors of order u and of order -u;
// writes, with sigma = (-1)^(l+u), to the runs of bins u (plus) and -u
// (minus) the sums over the degrees of
//   bin u:   north  N c_u,   south  sigma S c_u,
//   bin -u:  north  S c_-u,  south  sigma N c_-u.
using SpinSynthesisKernel = void (*)(const SpinJob& job, const double* coef, double* plus, double* minus);

struct SpinKernelSet {
  const char* name;
  SpinAnalysisKernel analysis;
  SpinSynthesisKernel synthesis;
};

SpinKernelSet spin_baseline_kernels();  // SSE2
SpinKernelSet spin_avx2_kernels();      // AVX2 with FMA
SpinKernelSet spin_avx512_kernels();    // AVX-512 (F, VL), eight-double vectors

// The kernels of this CPU, or the baseline while choose_kernels (kernels.h)
// forces it; choose_spin_avx512(false) keeps to AVX2 where AVX-512 runs
// (the tests compare the two).
const SpinKernelSet& spin_kernel_set();
void choose_spin_avx512(bool allowed);

}  // namespace sphaera::sht::detail
