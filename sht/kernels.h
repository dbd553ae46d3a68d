// The Legendre stage of the transforms: one order at a time, the associated
// Legendre functions by their three-term recurrence in the degree, evaluated
// for blocks of ring pairs at once and folded about the equator.
//
// Ring t and ring 2B-1-t share sin theta and have opposite cos theta, and
// Pn_l^m(-x) = (-1)^(l+m) Pn_l^m(x): a pair is handled through its northern
// ring, with the sum (even l+m) and the difference (odd l+m) of the two rings.
//
// The kernels are compiled once per instruction set (kernels_*.cpp) from the
// same template (kernels_impl.h); kernel_set() picks the best one the CPU runs.
#pragma once

#include <cstddef>

namespace sphaera::sht::detail {

// Ring pairs per block.  The spectra the kernels read (analysis) or write
// (synthesis) hold, for each bin and map, one run of block_doubles per block:
//   [parity or hemisphere][real, imaginary][pair in the block]
// where parity 0/1 is the sum/difference of the pair's two rings (analysis,
// weights included) and hemisphere 0/1 the northern/southern ring (synthesis).
inline constexpr int block_pairs = 8;
inline constexpr int block_doubles = 4 * block_pairs;

// Values below 2^-scale_bits * 2^(scale_bits/2) are carried as a mantissa
// and a count of factors 2^-scale_bits; a pair whose count is not yet zero
// contributes nothing (its true value is below 2^-(scale_bits/2)).
inline constexpr int scale_bits = 900;

// One order's job.  The kernels run the recurrence on y_l = Pn_l^u / c_l,
//   y_l = a[l-u] x y_(l-1) - y_(l-2)   (y_(u-1) = 0, y_u = Pn_u^u),
// which takes one product and one fused multiply-add per value (near the
// poles, where x_low is kept, one of each more); the scale factors c_l go
// into the coefficients (tables.h).
struct OrderJob {
  int B = 0;                     // bandwidth: degrees l = u .. B-1
  int u = 0;                     // the order, >= 0
  int blocks = 0;                // blocks of block_pairs ring pairs
  const double* x = nullptr;     // cos theta of each pair's northern ring (blocks * block_pairs),
  const double* x_low = nullptr; //   as the sum x + x_low of two doubles
  const double* start = nullptr; // mantissa of Pn_u^u at each pair
  const int* scale = nullptr;    // its count of factors 2^-scale_bits
  const double* a = nullptr;     // recurrence factors by l - u (a[0] unused), B - u + 1 of them
  int maps = 1;                  // K maps share every Legendre value
  bool negative = false;         // the bin of -u too (complex maps, u > 0): 4 quantities, else 2
  std::size_t map_stride = 0;    // doubles from one map's run of a bin to the next map's (blocks * block_doubles)
  double* scratch = nullptr;     // (B - u) * 2 * block_pairs doubles
};

// Analysis: acc[((l-u) K + k) Q + q] = sum over every pair i of y_l(x_i) times
// the pair's value of quantity q (real, imaginary part of bin u, then of bin -u)
// at the parity of l - u, for map k; Q = 4 when job.negative, else 2.  `plus`
// and `minus` are the runs of bins u and -u (minus, unused unless negative,
// must still point into the spectra: pass plus).
// `acc` needs (B - u) * K * Q * 4 doubles; the sums land in its first quarter.
using AnalysisKernel = void (*)(const OrderJob& job, const double* plus, const double* minus, double* acc);

// Synthesis: writes bins u (and -u) of every map: at each pair and
// hemisphere h, sum over l of (+-1)^((l-u) h) y_l(x_i) coef[((l-u) K + k) Q + q].
using SynthesisKernel = void (*)(const OrderJob& job, const double* coef, double* plus, double* minus);

struct KernelSet {
  const char* name;
  AnalysisKernel analysis;
  SynthesisKernel synthesis;
};

KernelSet baseline_kernels();   // SSE2, every x86-64
KernelSet avx2_kernels();       // AVX2 with FMA

enum class KernelChoice { best, baseline };

// The kernels of this CPU (or the baseline when so forced).
const KernelSet& kernel_set();

// Forces the baseline kernels, or returns to the best the CPU runs: the tests
// compare the two.  Not for use while a transform runs.
void choose_kernels(KernelChoice choice);

}  // namespace sphaera::sht::detail
