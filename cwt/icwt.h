// The way back from the wavelet transform of cwt.h: its frame operator, its
// adjoint and the dual-frame reconstruction.
//
// The grid's quadrature on the rotations, for W sampled at the grid's
// centres (t, j) and the angles gamma_g = 2 pi g / Ng, is
//
//   <W, V> = sum_(s,g,t,j) w_t (2 pi / 2B) (2 pi / Ng) W(t, j, g, s) conj(V(t, j, g, s)),
//
// w_t the weights of the grid's colatitudes for sin(theta) d theta (those of
// its analysis).  For orders |n| < N of the wavelet and Ng >= 2N - 1 it is
// the integral over dphi sin(theta) dtheta dgamma of band-limited W, and
// then, by the orthogonality of the Wigner functions,
//
//   <W, W> = sum_l A_l sum_m |f_lm|^2,
//   A_l = (8 pi^2 / (2l + 1)) sum_s sum_(|n| < N) |psi_s,ln|^2:
//
// the frame operator is diagonal per degree.  The adjoint of the transform
// in this quadrature, for each order n of the wavelet, takes
// V_n = (2 pi / Ng) sum_g e^(-i n gamma_g) V_g, analyses it with spin -n
// (the rings' quadrature, the exact adjoint of the spin synthesis the
// transform makes) and sums (-1)^n sqrt(4 pi / (2l + 1)) psi_ln times those
// coefficients over n and the scales.
#pragma once

#include <cstddef>
#include <vector>

#include "cwt/cwt.h"

namespace sphaera::cwt {

// Degrees whose A_l is at most this fraction of the largest A_l are not
// seen by the transform: the reconstruction gives them as zero.
inline constexpr double missing_fraction = 1e-10;

// A_l for l < B, from the prepared scales' orders |n| < azimuthal_band.
std::vector<double> frame_diagonal(const Prepared& p);

// The degrees l with A_l <= missing_fraction max A (every degree when all
// A_l are zero), increasing.
std::vector<std::size_t> missing_degrees(const std::vector<double>& A);

// The adjoint applied to V, 2B x 2B x Ng x K doubles (column-major, the
// layout of transform's W): the B x B coefficient matrix of the map,
// into coef_re and coef_im.  V_im null is a real V.  When V and the wavelet
// are both real, the result is the coefficients of a real map.
Status adjoint(const Prepared& p, const double* V_re, const double* V_im, std::size_t orientations,
               double* coef_re, double* coef_im, const Execution& exec);

// The least-squares map F of bandwidth B for V: the adjoint followed by the
// division by A_l per degree, degrees of missing_degrees set to zero;
// the 2B x 2B map into map_re and map_im (map_im null: the real part only,
// which is F itself when V and the wavelet are real).
Status inverse_transform(const Prepared& p, const std::vector<double>& A, const double* V_re,
                         const double* V_im, std::size_t orientations, double* map_re, double* map_im,
                         const Execution& exec);

// The same for V on a grid of any rule and size (sht/geometry.h), as
// transform writes it there: nlat x nlon planes, the grid's weights w_t and
// 2 pi / nlon in the quadrature, the map on the same grid.  p.B must not
// exceed the grid's largest exact bandwidth for the frame operator above to
// be the transform's.  The functions above are these on
// sht::square_grid(p.B).
Status adjoint(const Prepared& p, const sht::Grid& grid, const double* V_re, const double* V_im,
               std::size_t orientations, double* coef_re, double* coef_im, const Execution& exec);
Status inverse_transform(const Prepared& p, const sht::Grid& grid, const std::vector<double>& A,
                         const double* V_re, const double* V_im, std::size_t orientations, double* map_re,
                         double* map_im, const Execution& exec);

// The same with V and the map in either of the host's layouts
// (parallel/complex_parts.h; a real `map`: the real part).
Status adjoint(const Prepared& p, const sht::Grid& grid, const parallel::InParts& V, std::size_t orientations,
               double* coef_re, double* coef_im, const Execution& exec);
Status inverse_transform(const Prepared& p, const sht::Grid& grid, const std::vector<double>& A,
                         const parallel::InParts& V, std::size_t orientations, const parallel::OutParts& map,
                         const Execution& exec);

}  // namespace sphaera::cwt
