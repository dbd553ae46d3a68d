/*
 * Passes the wavelet code's harmonic transforms on to the sht engine and returns the engine's
 * Status as it comes. Sizes, null pointers and the interrupt poll in exec go through untouched, so
 * their meaning is settled by the engine and not here. The calls come in three forms: a bandwidth
 * alone, an explicit grid, and a grid whose maps may lie in either host layout. In the last form
 * the coefficients remain two separate arrays and are wrapped on the way.
 */
#include "cwt/harmonic_transforms.h"

#include "sht/sht.h"
#include "sht/spin_directional.h"

namespace sphaera::cwt {

Status analysis(std::size_t B, const double* map_re, const double* map_im, double* coef_re,
                double* coef_im, const wigner::Execution& exec) {
  // The 1 asks for a single map: these functions do not batch.
  return sht::analysis(B, 1, map_re, map_im, coef_re, coef_im, exec);
}

Status synthesis(std::size_t B, const double* coef_re, const double* coef_im, double* map_re,
                 double* map_im, const wigner::Execution& exec) {
  return sht::synthesis(B, 1, coef_re, coef_im, map_re, map_im, exec);
}

Status spin_directional(std::size_t B, const double* f_re, const double* f_im, const double* psi_re,
                        const double* psi_im, std::size_t band, std::size_t orientations, double* out_re,
                        double* out_im, const wigner::Execution& exec) {
  // One call covers one scale with all its orientations, so there is no count to pass.
  return sht::spin_directional(B, f_re, f_im, psi_re, psi_im, band, orientations, out_re, out_im,
                                         exec);
}

Status analysis(const sht::Grid& grid, std::size_t B, const double* map_re, const double* map_im,
                double* coef_re, double* coef_im, const wigner::Execution& exec) {
  // B goes beside the grid because the coefficient matrix is B x B whatever nlat and nlon are.
  return sht::analysis(grid, B, 1, map_re, map_im, coef_re, coef_im, exec);
}

Status synthesis(const sht::Grid& grid, std::size_t B, const double* coef_re, const double* coef_im,
                 double* map_re, double* map_im, const wigner::Execution& exec) {
  return sht::synthesis(grid, B, 1, coef_re, coef_im, map_re, map_im, exec);
}

Status spin_directional(const sht::Grid& grid, std::size_t B, const double* f_re, const double* f_im,
                        const double* psi_re, const double* psi_im, std::size_t band, std::size_t orientations,
                        double* out_re, double* out_im, const wigner::Execution& exec) {
  return sht::spin_directional(grid, B, f_re, f_im, psi_re, psi_im, band, orientations, out_re, out_im,
                                         exec);
}

Status analysis(const sht::Grid& grid, std::size_t B, const parallel::InParts& map, double* coef_re,
                double* coef_im, const wigner::Execution& exec) {
  // The map's layout is the caller's choice, but the coefficients are two plain arrays, so they
  // are wrapped as split parts.
  return sht::analysis(grid, B, 1, map, parallel::OutParts::split(coef_re, coef_im), exec);
}

Status synthesis(const sht::Grid& grid, std::size_t B, const double* coef_re, const double* coef_im,
                 const parallel::OutParts& map, const wigner::Execution& exec) {
  // The roles are the reverse of analysis: the coefficients are read and the map is written.
  return sht::synthesis(grid, B, 1, parallel::InParts::split(coef_re, coef_im), map, exec);
}

Status spin_directional(const sht::Grid& grid, std::size_t B, const double* f_re, const double* f_im,
                        const double* psi_re, const double* psi_im, std::size_t band, std::size_t orientations,
                        const parallel::OutParts& out, const wigner::Execution& exec) {
  return sht::spin_directional(grid, B, f_re, f_im, psi_re, psi_im, band, orientations, out, exec);
}

}  // namespace sphaera::cwt
