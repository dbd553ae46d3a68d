// The fast spherical harmonic transforms on grids of iso-latitude rings
// (geometry.h): the engine behind ylm_analysis and ylm_synthesis.
//
// A plain C++ interface with no host types, so that tests, fuzzers and
// benchmarks call it without Octave.  Arrays are in the host's column-major
// order, complex ones in either of its layouts (parallel/complex_parts.h:
// split real and imaginary parts, or interleaved); the forms that take
// pointers take split parts:
//
//   map   nlat x nlon, element (t, j) at [t + nlat j]: colatitude theta_t of
//         the grid's rule, longitude phi0 + 2 pi j / nlon; the 2B x 2B
//         fejer1 grid (square_grid) when no grid is given;
//   coef  B x B, the packed coefficient sequence read row by row, so the
//         sequence position p sits at row p / B, column p % B, that is at
//         [(p / B) + B (p % B)] (the layout of ylmforward and ylminverse).
//
// A batch of K maps or coefficient matrices lies one after the other
// (nlat nlon or B^2 doubles apart).  Results never depend on the thread count.
// Large result arrays are asked to sit on huge pages before they are
// written (a hint to the system, engine.h), as fresh memory from a host is
// faster to fill that way.
#pragma once

#include <cstddef>

#include "parallel/complex_parts.h"
#include "parallel/execution.h"
#include "sht/geometry.h"

namespace sphaera::sht {

// The engines' shared status and execution (parallel/execution.h):
// `interrupt_pending` (may be null) is called on the calling thread only,
// between blocks of work, a few times a second at least; returning true ends
// the call with Status::interrupted after every worker has stopped and every
// buffer is released.  Worker threads never call it.
using parallel::Execution;
using parallel::InParts;
using parallel::OutParts;
using parallel::Status;

// Coefficients of degree < B of K maps on a grid: the grid's quadrature of
// F conj(Y_l^m), exact when B <= largest_exact_bandwidth(grid) and the maps
// are band-limited to B (the engine computes the quadrature for any B; the
// gateways refuse the inexact ones).  map_im may be null: the maps are real,
// the work is halved and the negative orders follow from
// Y_l^-m = (-1)^m conj(Y_l^m).  coef_re and coef_im receive K B x B matrices.
Status analysis(const Grid& grid, std::size_t B, std::size_t K, const double* map_re, const double* map_im,
                double* coef_re, double* coef_im, const Execution& exec);

// Samples on a grid of K coefficient matrices of bandwidth B: evaluation,
// exact for every grid (orders |m| >= nlon/2 alias onto the samples as
// evaluation at those longitudes makes them).  coef_im may be null (real
// coefficients).  map_im null asks for the real part of the synthesis only,
// at about half the cost: the synthesis of (c_lm + (-1)^m conj(c_l,-m)) / 2.
Status synthesis(const Grid& grid, std::size_t B, std::size_t K, const double* coef_re, const double* coef_im,
                 double* map_re, double* map_im, const Execution& exec);

// The same with maps and coefficients in either layout (a real `map` in,
// or out for the real part of a synthesis; `coef` may be real on the way
// in).  Results are the same bit for bit in both layouts.
Status analysis(const Grid& grid, std::size_t B, std::size_t K, const InParts& map, const OutParts& coef,
                const Execution& exec);
Status synthesis(const Grid& grid, std::size_t B, std::size_t K, const InParts& coef, const OutParts& map,
                 const Execution& exec);

// The same on the 2B x 2B fejer1 grid (square_grid(B)).
Status analysis(std::size_t B, std::size_t K, const double* map_re, const double* map_im,
                double* coef_re, double* coef_im, const Execution& exec);
Status synthesis(std::size_t B, std::size_t K, const double* coef_re, const double* coef_im,
                 double* map_re, double* map_im, const Execution& exec);

// Releases every per-grid constant and FFTW plan the engine keeps
// between calls (the module's exit and clear handlers call it).
void release_cache();

}  // namespace sphaera::sht
