// The Legendre stage of the transforms: one order at a time, the associated
// Legendre functions by a recurrence in the degree, evaluated for groups of
// ring pairs at once and folded about the equator.
//
// Ring t and ring 2B-1-t share sin theta and have opposite cos theta, and
// Pn_l^m(-x) = (-1)^(l+m) Pn_l^m(x): a pair is handled through its northern
// ring, with the sum (even l+m) and the difference (odd l+m) of the two rings.
//
// The recurrence runs in s = cos^2 theta, two degrees a step (tables.h):
//   Pn_(u+2j+1)(x) = x gamma_j Y_j(s),
//   Pn_(u+2j)(x)   = g_j Y_j(s) + h_j Y_(j-1)(s),
//   Y_(j+1) = (a_j s + b_j) Y_j - Y_(j-1),   Y_0 = Pn_u^u, Y_(-1) = 0,
// so one step (two fused multiply-adds) gives the value that serves the
// even degree u+2j (with the sum of the pair's rings) and the odd degree
// u+2j+1 (with their difference times x); the g, h, gamma are applied once
// per order and degree afterwards (analysis) or before (synthesis).  Near the
// poles the step is written in sigma = sin^2 theta, a s + b = (a + b) - a sigma,
// where sigma is known to every digit (tables.h says why it matters).
//
// The even degrees so formed cost accuracy near the equator: g_j Y_j is
// e_(u+2j+1) Pn_(u+2j+1) / x, so the two terms are up to 1/(2|x|) times the
// largest value of the neighbouring degrees and their rounding is amplified
// as much (a hundred times and more on the rings next to the equator at
// B = 1024).  So a vector holding a pair with |x| < equatorial_cosine also
// runs the even degrees' own recurrence in s,
//   Pn_(u+2j) = delta_j Z_j,   Z_(j+1) = (a'_j s + b'_j) Z_j - Z_(j-1),
// and takes its even degrees from it: two more multiply-adds a step there
// (the cost of the plain three-term recurrence), an amplification of at most
// 1/(2 equatorial_cosine) = 2 elsewhere.  Next to the equator and the poles
// the step factor tends to -2 and +2, where the recurrence is least well
// conditioned; there it runs on differences (kernels_impl.h), one more
// operation a step.
//
// The kernels are compiled once per instruction set (kernels_*.cpp) from the
// same template (kernels_impl.h); kernel_set() picks the best one the CPU
// runs.  Every set computes the same sums, to rounding: fused or separate
// multiply-adds, and the analysis adds its vectors' terms in another order
// on the baseline and AVX2 (panels of one form, groups for the vectors in
// the underflow zone) than on AVX-512 (panels of every form).  Each
// order's sums are made by one call on one thread, so results never depend
// on the thread count.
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

// Below this |cos theta| a pair's even degrees come from their own
// recurrence (above); about 16% of the pairs of an evenly spaced grid.
inline constexpr double equatorial_cosine = 0.25;

// What decides the form a vector of pairs walks in (kernels_impl.h), per
// pair: cos^2 theta below equatorial_cosine^2, sin^2 theta below it, sin^2
// theta below cos^2 theta; none for padding pairs.  Tables::classes
// (tables.h) holds them, made once per geometry.
enum PairClass : unsigned char { near_equator_pair = 1, near_pole_pair = 2, polar_pair = 4 };

// Doubles a step of the recurrence's constants takes (order_recurrence).
inline constexpr std::size_t recurrence_stride = 16;

// One order's job.  Whoever feeds the kernels (the ring stage, for any ring
// geometry) gives, per ring pair i < blocks * block_pairs (padding pairs
// with start 0 contribute nothing):
//   x[i] = cos theta of the pair's northern ring (the southern one has -x),
//   cos2[i], sin2[i] = cos^2 theta, sin^2 theta, each rounded once from a
//     more precise value (never 1 - the other),
//   start[i] * 2^(-scale_bits scale[i]) = Pn_u^u at the pair (order_start),
// and per order the recurrence's constants from order_recurrence.
struct OrderJob {
  int B = 0;                     // bandwidth: degrees l = u .. B-1
  int u = 0;                     // the order, >= 0
  int blocks = 0;                // blocks of block_pairs ring pairs
  int first_block = 0;           // blocks before it hold no significant value of this order (skipped)
  const double* x = nullptr;     // cos theta, per pair
  const double* cos2 = nullptr;  // cos^2 theta, per pair
  const double* sin2 = nullptr;  // sin^2 theta, per pair
  const unsigned char* classes = nullptr;  // PairClass bits, per pair
  const double* start = nullptr; // mantissa of Pn_u^u at each pair
  const int* scale = nullptr;    // its count of factors 2^-scale_bits
  const double* recurrence = nullptr;  // order_recurrence (tables.h), recurrence_doubles(B) of them
  int maps = 1;                  // K maps share every Legendre value
  bool negative = false;         // the bin of -u too (complex maps, u > 0): 4 quantities, else 2
  std::size_t map_stride = 0;    // doubles from one map's run of a bin to the next map's (blocks * block_doubles)
  double* scratch = nullptr;     // order_scratch_doubles(B, maps) doubles
};

// Working memory of one order job (scratch) and the sums the analysis leaves
// or the synthesis reads (acc / coef below), in doubles.
std::size_t order_scratch_doubles(int B, int maps);
std::size_t order_sums_doubles(int B, int maps);

// Analysis: acc[((l-u) K + k) Q + q] = sum over every pair i of
// Pn_l^u(x_i) times the pair's value of quantity q (real, imaginary part of
// bin u, then of bin -u) at the parity of l - u, for map k; Q = 4 when
// job.negative, else 2.  `plus` and `minus` are the runs of bins u and -u
// (minus, unused unless negative, must still point into the spectra: pass
// plus).  `acc` needs order_sums_doubles(B, K) doubles.
using AnalysisKernel = void (*)(const OrderJob& job, const double* plus, const double* minus, double* acc);

// Synthesis: writes bins u (and -u) of every map: at each pair and
// hemisphere h, sum over l of (+-1)^((l-u) h) Pn_l^u(x_i) coef[((l-u) K + k) Q + q].
// `coef` has order_sums_doubles(B, K) doubles; the kernel may overwrite all
// of them past the first (B - u) K Q.
using SynthesisKernel = void (*)(const OrderJob& job, const double* coef, double* plus, double* minus);

// The ring stage's copy of a whole block of a map (ring_copy.h): rings
// north .. north+7 to rows 0 .. 7 and south .. south+7 to rows 15 .. 8,
// longitudes 0 .. nlon-1 (a ring's samples nlat apart in the map), rows
// `stride` samples apart; the samples interleaved complex (in re, im not
// read, to complex rows), split complex (re and im, to complex rows) or
// real (re, im null, to real rows); and back.  Plain copies, the same bits for every
// set.
using BlockToRows = void (*)(const double* re, const double* im, bool interleaved, std::size_t north,
                             std::size_t south, std::size_t nlat, std::size_t nlon, double* rows, std::size_t stride);
using RowsToBlock = void (*)(const double* rows, std::size_t stride, bool interleaved, std::size_t north,
                             std::size_t south, std::size_t nlat, std::size_t nlon, double* re, double* im);

// The ring stage's fold of two adjacent bins, bin and bin + 1, of a group's
// 16 rows (complex elements, rows `stride` apart; rings.cpp) into the
// blocks of two slots, weighted by the block's w[0 .. 7] and the imaginary
// parts times `sign`; and the unfold of two slots' blocks (null: zeros)
// into the rows.  What the ring stage's own loop computes, bit for bit.
using FoldBins = void (*)(const double* z, std::size_t stride, std::size_t bin, const double* w, double sign,
                          double* out0, double* out1);
using UnfoldBins = void (*)(const double* from0, const double* from1, double* z, std::size_t stride,
                            std::size_t bin);

struct KernelSet {
  const char* name;
  AnalysisKernel analysis;
  SynthesisKernel synthesis;
  BlockToRows block_to_rows;
  RowsToBlock rows_to_block;
  FoldBins fold_bins;      // null: the ring stage's loop does every bin
  UnfoldBins unfold_bins;  // likewise
};

KernelSet baseline_kernels();   // SSE2, every x86-64
KernelSet avx2_kernels();       // AVX2 with FMA
KernelSet avx512_kernels();     // AVX-512 F (eight doubles a vector) with FMA

enum class KernelChoice { best, baseline, avx2, avx512 };

// The kernels of this CPU (or the set forced by choose_kernels).
const KernelSet& kernel_set();

// Whether this CPU runs the given set (best and baseline: always).
bool cpu_runs(KernelChoice choice);

// Forces a set the CPU runs (false, and nothing changes, when it does not),
// or returns to the best: the tests compare them.  Not for use while a
// transform runs.
bool choose_kernels(KernelChoice choice);

}  // namespace sphaera::sht::detail
