#include "forward/forward_transform.h"

#include <cmath>

#include "core/cosine_table.h"
#include "forward/project_order.h"

namespace sphaera {

std::size_t forward_workspace_doubles(int B) {
  const std::size_t b = static_cast<std::size_t>(B);
  return (10 * b + 24) * b;
}

ForwardWorkspace forward_workspace(double* workspace, int B) {
  const std::size_t b = static_cast<std::size_t>(B);
  const std::size_t block = 4 * b * b;
  ForwardWorkspace ws;
  ws.frequency_re = workspace;
  ws.frequency_im = workspace + block;
  ws.run = workspace + 2 * block;
  ws.table = ws.run + 5 * b;
  ws.scratch = ws.table + 2 * b * b;
  return ws;
}

// FFTW requires the arrays of a new-array execution (fftw_execute_r2r,
// fftw_execute_split_dft) to have the alignment of those the plan was made
// on.  The workspace regions are not all 16-byte aligned: for odd B the
// scratch region starts at the odd offset 10B^2 + 5B doubles.  So each plan
// is made on exactly the arrays it executes on: the cosine plan on the
// projection scratch (input at its start, output 2B further), where
// project_order_cosine executes it for every order and part, and the
// longitude plan on the grid and the two frequency blocks.  (cosine_table
// does the same with its own plan.)
fftw_plan plan_forward_cosine(int B, double* workspace) {
  const ForwardWorkspace ws = forward_workspace(workspace, B);
  const int side = 2 * B;
  return fftw_plan_r2r_1d(side, ws.scratch, ws.scratch + side, FFTW_REDFT10, FFTW_ESTIMATE);
}

fftw_plan plan_forward_longitude(int B, double* re, double* im, double* workspace) {
  const ForwardWorkspace ws = forward_workspace(workspace, B);
  const int side = 2 * B;
  // Transform t reads colatitude t (elements t * 2B + j, j < 2B) and writes
  // its frequency k to t + k * 2B: row k, column t of the frequency block.
  fftw_iodim dims = {side, 1, side};
  fftw_iodim howmany = {side, side, 1};
  return fftw_plan_guru_split_dft(1, &dims, 1, &howmany, re, im, ws.frequency_re, ws.frequency_im,
                                  FFTW_ESTIMATE);
}

namespace {

// Projects both parts of frequency row `row` onto order `order` and stores
// the B - order results of each at `position`, negated when `negate`.
void project_row(const ForwardWorkspace& ws, std::size_t row, int order, int B, bool negate,
                 double* out_re, double* out_im, std::size_t position, fftw_plan cosine_plan,
                 const double* weights) {
  const std::size_t side = 2 * static_cast<std::size_t>(B);
  const int count = B - order;
  const double* parts[2] = {ws.frequency_re + row * side, ws.frequency_im + row * side};
  double* outs[2] = {out_re + position, out_im + position};
  for (int p = 0; p < 2; ++p) {
    project_order_cosine(parts[p], B, order, ws.run, ws.scratch, ws.table, weights, cosine_plan);
    double* out = outs[p];
    if (negate) {
      for (int i = 0; i < count; ++i) out[i] = -ws.run[i];
    } else {
      for (int i = 0; i < count; ++i) out[i] = ws.run[i];
    }
  }
}

}  // namespace

void forward_transform(double* re, double* im, double* out_re, double* out_im, int B,
                       double* workspace, fftw_plan cosine_plan, fftw_plan longitude_plan,
                       const double* weights) {
  const ForwardWorkspace ws = forward_workspace(workspace, B);
  const std::size_t side = 2 * static_cast<std::size_t>(B);

  // All 2B longitude transforms at once, regrouped by frequency: row k of
  // the frequency blocks holds frequency k at the 2B colatitudes.
  fftw_execute_split_dft(longitude_plan, re, im, ws.frequency_re, ws.frequency_im);

  // sqrt(2 pi) / (2B): the reciprocal of 2B first, then the product.
  const double c = std::sqrt(6.283185307179586) * (1.0 / static_cast<double>(side));
  const std::size_t block = side * side;
  for (std::size_t i = 0; i < block; ++i) ws.frequency_re[i] = ws.frequency_re[i] * c;
  for (std::size_t i = 0; i < block; ++i) ws.frequency_im[i] = ws.frequency_im[i] * c;

  // Orders 0 .. B-1 from rows 0 .. B-1.  Row B (frequency B) is never read.
  std::size_t position = 0;
  for (int m = 0; m < B; ++m) {
    cosine_table(B, m, ws.table, ws.scratch);
    project_row(ws, static_cast<std::size_t>(m), m, B, false, out_re, out_im, position,
                cosine_plan, weights);
    position += static_cast<std::size_t>(B - m);
  }

  // Orders -(B-1) .. -1 from rows B+1 .. 2B-1 (row k holds frequency k - 2B
  // = -u), each projected from its own row onto the table of u = 2B - k and
  // stored times (-1)^u: negated exactly when k, and so u, is odd.
  for (std::size_t k = static_cast<std::size_t>(B) + 1; k < side; ++k) {
    const int u = static_cast<int>(side - k);
    cosine_table(B, u, ws.table, ws.scratch);
    project_row(ws, k, u, B, k % 2 == 1, out_re, out_im, position, cosine_plan, weights);
    position += static_cast<std::size_t>(B - u);
  }
}

}  // namespace sphaera
