#include "cwt/harmonic_transforms.h"

#include "sht/sht.h"
#include "sht/spin_directional.h"

namespace sphaera::cwt {

namespace {

sht::Execution engine_execution(const wigner::Execution& exec) {
  sht::Execution e;
  e.nthreads = exec.nthreads;
  e.interrupt_pending = exec.interrupt_pending;
  e.context = exec.context;
  return e;
}

Status status_of(sht::Status s) {
  switch (s) {
    case sht::Status::ok: return Status::ok;
    case sht::Status::out_of_memory: return Status::out_of_memory;
    case sht::Status::interrupted: return Status::interrupted;
    case sht::Status::invalid_size: return Status::invalid_size;
    default: break;  // the shared status's other values, once sht speaks it
  }
  return Status::invalid_argument;
}

}  // namespace

Status analysis(std::size_t B, const double* map_re, const double* map_im, double* coef_re,
                double* coef_im, const wigner::Execution& exec) {
  return status_of(sht::analysis(B, 1, map_re, map_im, coef_re, coef_im, engine_execution(exec)));
}

Status synthesis(std::size_t B, const double* coef_re, const double* coef_im, double* map_re,
                 double* map_im, const wigner::Execution& exec) {
  return status_of(sht::synthesis(B, 1, coef_re, coef_im, map_re, map_im, engine_execution(exec)));
}

Status spin_directional(std::size_t B, const double* f_re, const double* f_im, const double* psi_re,
                        const double* psi_im, std::size_t band, std::size_t orientations, double* out_re,
                        double* out_im, const wigner::Execution& exec) {
  return status_of(sht::spin_directional(B, f_re, f_im, psi_re, psi_im, band, orientations, out_re, out_im,
                                         engine_execution(exec)));
}

Status analysis(const sht::Grid& grid, std::size_t B, const double* map_re, const double* map_im,
                double* coef_re, double* coef_im, const wigner::Execution& exec) {
  return status_of(sht::analysis(grid, B, 1, map_re, map_im, coef_re, coef_im, engine_execution(exec)));
}

Status synthesis(const sht::Grid& grid, std::size_t B, const double* coef_re, const double* coef_im,
                 double* map_re, double* map_im, const wigner::Execution& exec) {
  return status_of(sht::synthesis(grid, B, 1, coef_re, coef_im, map_re, map_im, engine_execution(exec)));
}

Status spin_directional(const sht::Grid& grid, std::size_t B, const double* f_re, const double* f_im,
                        const double* psi_re, const double* psi_im, std::size_t band, std::size_t orientations,
                        double* out_re, double* out_im, const wigner::Execution& exec) {
  return status_of(sht::spin_directional(grid, B, f_re, f_im, psi_re, psi_im, band, orientations, out_re, out_im,
                                         engine_execution(exec)));
}

}  // namespace sphaera::cwt
