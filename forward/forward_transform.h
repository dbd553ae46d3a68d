// The forward transform driver: a 2B x 2B sample grid in core storage to the
// packed coefficient sequence of bandwidth B.
#pragma once

#include <fftw3.h>

#include <cstddef>

namespace sphaera {

// The regions of the workspace, (10B + 24) * B doubles, in doubles from its
// start:
//   frequency_re  0            4B^2  row k: frequency k at the 2B colatitudes
//   frequency_im  4B^2         4B^2
//   run           8B^2         5B    the results of the current order
//   table         8B^2 + 5B    2B^2  the cosine-series table of the order
//   scratch       10B^2 + 5B   19B   the table builder's (9B), then the
//                                    projection's (4B)
// Offsets are formed in std::size_t (4B^2 leaves the int range above
// B = 23170).  For odd B, run, table and scratch start at odd offsets.
struct ForwardWorkspace {
  double* frequency_re;
  double* frequency_im;
  double* run;
  double* table;
  double* scratch;
};

// Number of doubles of the workspace of bandwidth B.
std::size_t forward_workspace_doubles(int B);

ForwardWorkspace forward_workspace(double* workspace, int B);

// The two plans of the driver, each made on the very arrays the driver
// executes it on (see forward_transform.cpp); with FFTW_ESTIMATE, planning
// reads and writes none of them.  Null when FFTW cannot make the plan.
//   the cosine plan: DCT-II (FFTW_REDFT10) of length 2B, scratch -> scratch + 2B
//   the longitude plan: 2B split-format DFTs of length 2B (sign -1) from the
//     grid (re, im) in core storage to the frequency blocks
fftw_plan plan_forward_cosine(int B, double* workspace);
fftw_plan plan_forward_longitude(int B, double* re, double* im, double* workspace);

// Computes the packed coefficients of the grid (re, im), 2B x 2B doubles each
// in core storage, into out_re and out_im (B * B doubles each).
//   cosine_plan     plan_forward_cosine(B, workspace);
//   longitude_plan  plan_forward_longitude(B, re, im, workspace);
//   weights         the 4B doubles of quadrature_weights(B).
// Every plan runs on exactly the arrays it was planned on.  Builds each
// order's table with cosine_table, which makes its own plan.  Allocates
// nothing; re and im are only read (through the longitude plan).
void forward_transform(double* re, double* im, double* out_re, double* out_im, int B,
                       double* workspace, fftw_plan cosine_plan, fftw_plan longitude_plan,
                       const double* weights);

}  // namespace sphaera
