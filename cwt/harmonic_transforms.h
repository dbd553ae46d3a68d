// The two spherical harmonic transforms the wavelet transform is made of, in
// host storage: a 2B x 2B column-major map and the B x B packed coefficient
// matrix of wigner/coefficient_layout.h, split complex.  They are the fast
// transforms' engine (sht/sht.h), run with the call's threads and interrupt
// poll.
#pragma once

#include <cstddef>

#include "parallel/complex_parts.h"
#include "sht/geometry.h"
#include "wigner/execution.h"

namespace sphaera::cwt {

using wigner::Status;

// Coefficients of a map.  map_im may be null (a real map).
Status analysis(std::size_t B, const double* map_re, const double* map_im, double* coef_re,
                double* coef_im, const wigner::Execution& exec = {});

// Samples of coefficients.  coef_im may be null (real coefficients); map_im
// null keeps the real part only.
Status synthesis(std::size_t B, const double* coef_re, const double* coef_im, double* map_re,
                 double* map_im, const wigner::Execution& exec = {});

// The directional transform at one scale by spin-weighted syntheses
// (sht/spin_directional.h); the arguments as for directional (directional.h).
Status spin_directional(std::size_t B, const double* f_re, const double* f_im, const double* psi_re,
                        const double* psi_im, std::size_t band, std::size_t orientations, double* out_re,
                        double* out_im, const wigner::Execution& exec = {});

// The same on a grid of the map's (sht/geometry.h): maps nlat x nlon, the
// analysis the grid's quadrature, the syntheses evaluation at its samples.
Status analysis(const sht::Grid& grid, std::size_t B, const double* map_re, const double* map_im,
                double* coef_re, double* coef_im, const wigner::Execution& exec = {});
Status synthesis(const sht::Grid& grid, std::size_t B, const double* coef_re, const double* coef_im,
                 double* map_re, double* map_im, const wigner::Execution& exec = {});
Status spin_directional(const sht::Grid& grid, std::size_t B, const double* f_re, const double* f_im,
                        const double* psi_re, const double* psi_im, std::size_t band, std::size_t orientations,
                        double* out_re, double* out_im, const wigner::Execution& exec = {});

// The same with maps in either of the host's layouts (parallel/complex_parts.h).
Status analysis(const sht::Grid& grid, std::size_t B, const parallel::InParts& map, double* coef_re,
                double* coef_im, const wigner::Execution& exec = {});
Status synthesis(const sht::Grid& grid, std::size_t B, const double* coef_re, const double* coef_im,
                 const parallel::OutParts& map, const wigner::Execution& exec = {});
Status spin_directional(const sht::Grid& grid, std::size_t B, const double* f_re, const double* f_im,
                        const double* psi_re, const double* psi_im, std::size_t band, std::size_t orientations,
                        const parallel::OutParts& out, const wigner::Execution& exec = {});

}  // namespace sphaera::cwt
