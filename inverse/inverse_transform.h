// The inverse spherical harmonic transform of one bandwidth, in core storage.
#pragma once

#include <cstddef>

#include <fftw3.h>

namespace sphaera {

// Layout of the inverse transform's workspace, in doubles from its start.
// Offsets are std::size_t: 4B^2 and beyond leave the int range long before
// the bandwidth does.
struct InverseWorkspace {
  std::size_t real_frequencies;       // 2B rows of 2B: row k is frequency k at every colatitude
  std::size_t imaginary_frequencies;  // likewise
  std::size_t real_synthesis;         // 2B: the current order from its real run
  std::size_t imaginary_synthesis;    // 2B: the current order from its imaginary run
  std::size_t sines;                  // 2B: sin theta_j
  std::size_t angles;                 // 2B: theta_j
  std::size_t tables;                 // 2B^2: the order's table, then its transposed form
  std::size_t scratch;                // 16B: the table builder's, then the synthesis'
  std::size_t total;                  // (10B + 24) * B
};

InverseWorkspace inverse_workspace_layout(int B);

// Turns the packed coefficient sequences (B * B doubles each: the runs of
// orders 0 .. B-1, then -(B-1) .. -1, each by increasing degree) into the
// 2B x 2B samples, written row by row (colatitude t, longitude j at
// t * 2B + j).  `workspace` holds inverse_workspace_layout(B).total doubles.
// `cosine_plan` is the REDFT01 of length 2B planned from the scratch region
// into the real synthesis region; `longitude_plan` is the batched split DFT
// planned from the imaginary and real frequency blocks into out_im and
// out_re, in that order of real and imaginary arrays.
void inverse_transform(const double* coeff_re, const double* coeff_im, double* out_re,
                       double* out_im, int B, double* workspace, fftw_plan cosine_plan,
                       fftw_plan longitude_plan);

}  // namespace sphaera
