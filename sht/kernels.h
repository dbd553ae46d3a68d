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

// Ring pairs per block: the data of one block is contiguous.
inline constexpr int block_pairs = 8;

// Values below 2^-scale_bits * 2^(scale_bits/2) are carried as a mantissa
// and a count of factors 2^-scale_bits; a pair whose count is not yet zero
// contributes nothing (its true value is below 2^-(scale_bits/2)).
inline constexpr int scale_bits = 900;

// One order's job.
struct OrderJob {
  int B = 0;                     // bandwidth: degrees l = u .. B-1
  int u = 0;                     // the order, >= 0
  int blocks = 0;                // blocks of block_pairs ring pairs
  const double* x = nullptr;     // cos theta of each pair's northern ring (blocks * block_pairs)
  const double* start = nullptr; // mantissa of Pn_u^u at each pair
  const int* scale = nullptr;    // its count of factors 2^-scale_bits
  const double* alpha = nullptr; // recurrence factors by l - u, B - u + 1 of them:
  const double* beta = nullptr;  //   P_l = alpha[l-u] x P_(l-1) - beta[l-u] P_(l-2)
  int maps = 1;                  // K maps share every Legendre value
  int quantities = 2;            // values per (pair, parity, map): 2 or 4
  double* scratch = nullptr;     // (B - u) * block_pairs doubles when maps > 1
};

// Analysis: for every l, map k and quantity q,
//   acc[((l-u) K + k) Q + q] += sum over pairs i of Pn_l^u(x_i) d(i, k, (l-u)&1, q)
// with d(i, ...) at data[(((blk K + k) 2 + parity) Q + q) block_pairs + lane],
// i = blk * block_pairs + lane; block after block, in increasing order.
using AnalysisKernel = void (*)(const OrderJob& job, const double* data, double* acc);

// Synthesis: for every pair i, map k, hemisphere h (0 north, 1 south), q,
//   out[(((blk K + k) 2 + h) Q + q) block_pairs + lane] =
//     sum over l of (+-1)^h... : even-parity sum + (h ? -1 : 1) odd-parity sum,
// where the parity sums are sum over l of that parity of Pn_l^u(x_i) c[((l-u) K + k) Q + q].
using SynthesisKernel = void (*)(const OrderJob& job, const double* coef, double* out);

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
