#include "inverse/inverse_transform.h"

#include "core/cosine_table.h"
#include "core/legendre.h"
#include "core/quadrature.h"
#include "inverse/order_synthesis.h"
#include "inverse/transposed_cosine_table.h"

#include <algorithm>
#include <cmath>

namespace sphaera {

InverseWorkspace inverse_workspace_layout(int B) {
  const std::size_t b = static_cast<std::size_t>(B);
  InverseWorkspace w;
  w.real_frequencies = 0;
  w.imaginary_frequencies = 4 * b * b;
  w.real_synthesis = 8 * b * b;
  w.imaginary_synthesis = w.real_synthesis + 2 * b;
  w.sines = w.real_synthesis + 4 * b;
  w.angles = w.real_synthesis + 6 * b;
  w.tables = w.real_synthesis + 8 * b;
  w.scratch = w.tables + 2 * b * b;
  w.total = w.scratch + 16 * b;
  return w;
}

namespace {

// Both parts of one order magnitude, each from its own run, with the tables
// of that order rebuilt for it.
void synthesize_order(const double* run_re, const double* run_im, int B, int m,
                      double* workspace, const InverseWorkspace& w, fftw_plan cosine_plan) {
  double* table = workspace + w.tables;
  double* transposed = table + cosine_table_size(m, B);
  double* scratch = workspace + w.scratch;
  const double* sines = workspace + w.sines;
  cosine_table(B, m, table, scratch);
  transpose_cosine_table(B, m, table, transposed);
  synthesize_order_cosine(run_re, B, m, workspace + w.real_synthesis, transposed, sines, scratch,
                          cosine_plan);
  synthesize_order_cosine(run_im, B, m, workspace + w.imaginary_synthesis, transposed, sines,
                          scratch, cosine_plan);
}

void store_order(double* workspace, const InverseWorkspace& w, std::size_t row, int B) {
  const std::size_t side = 2 * static_cast<std::size_t>(B);
  std::copy_n(workspace + w.real_synthesis, side, workspace + w.real_frequencies + row * side);
  std::copy_n(workspace + w.imaginary_synthesis, side,
              workspace + w.imaginary_frequencies + row * side);
}

}  // namespace

void inverse_transform(const double* coeff_re, const double* coeff_im, double* out_re,
                       double* out_im, int B, double* workspace, fftw_plan cosine_plan,
                       fftw_plan longitude_plan) {
  const InverseWorkspace w = inverse_workspace_layout(B);
  const int side = 2 * B;
  const std::size_t rows = static_cast<std::size_t>(side);

  double* angles = workspace + w.angles;
  double* sines = workspace + w.sines;
  node_angles(side, angles);
  for (int j = 0; j < side; ++j) sines[j] = std::sin(angles[j]);

  // Non-negative orders: frequency m is row m.
  const double* run_re = coeff_re;
  const double* run_im = coeff_im;
  for (int m = 0; m < B; ++m) {
    synthesize_order(run_re, run_im, B, m, workspace, w, cosine_plan);
    store_order(workspace, w, static_cast<std::size_t>(m), B);
    run_re += B - m;
    run_im += B - m;
  }

  // Frequency B belongs to no order below B.
  std::fill_n(workspace + w.real_frequencies + rows * static_cast<std::size_t>(B), rows, 0.0);
  std::fill_n(workspace + w.imaginary_frequencies + rows * static_cast<std::size_t>(B), rows, 0.0);

  // Negative orders: row k holds frequency k - 2B = -m.  Each is synthesised
  // from its own run, with the sign (-1)^m that Pn_l^(-m) carries.
  for (int k = B + 1; k < side; ++k) {
    const int m = side - k;
    synthesize_order(run_re, run_im, B, m, workspace, w, cosine_plan);
    if (k % 2 == 1) {
      scale_vector(-1.0, workspace + w.real_synthesis, workspace + w.real_synthesis, side);
      scale_vector(-1.0, workspace + w.imaginary_synthesis, workspace + w.imaginary_synthesis,
                   side);
    }
    store_order(workspace, w, static_cast<std::size_t>(k), B);
    run_re += B - m;
    run_im += B - m;
  }

  // The longitude factor e^(i m phi) / sqrt(2 pi) of every harmonic.  The two
  // blocks are contiguous: 4B rows of 2B values.
  const double c = 1.0 / std::sqrt(6.283185307179586);
  for (std::size_t r = 0; r < 2 * rows; ++r) {
    double* row = workspace + r * rows;
    scale_vector(c, row, row, side);
  }

  // FFTW's DFT has the exponent sign -1; with the real and imaginary arrays
  // exchanged on both sides it computes the sum with sign +1.
  fftw_execute_split_dft(longitude_plan, workspace + w.imaginary_frequencies,
                         workspace + w.real_frequencies, out_im, out_re);
}

}  // namespace sphaera
