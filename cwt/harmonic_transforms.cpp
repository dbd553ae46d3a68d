// Through the drivers of ylmforward and ylminverse, which work in core
// storage (row-major); each call makes and releases its own plans on the
// calling thread.

#include "cwt/harmonic_transforms.h"

#include <fftw3.h>

#include <algorithm>
#include <new>
#include <vector>

#include "core/fftw_threads.h"
#include "core/quadrature.h"
#include "core/sample_grid.h"
#include "forward/forward_transform.h"
#include "inverse/inverse_transform.h"

namespace sphaera::cwt {

namespace {

// Copies an n x n host array (or zeros, for null) into core storage.
void to_core(const double* host, std::size_t n, std::vector<double>& core) {
  if (host == nullptr) {
    std::fill(core.begin(), core.end(), 0.0);
    return;
  }
  for (std::size_t r = 0; r < n; ++r)
    for (std::size_t c = 0; c < n; ++c) core[r * n + c] = host[c * n + r];
}

void to_host(const std::vector<double>& core, std::size_t n, double* host) {
  for (std::size_t r = 0; r < n; ++r)
    for (std::size_t c = 0; c < n; ++c) host[c * n + r] = core[r * n + c];
}

struct Plans {
  fftw_plan cosine = nullptr, longitude = nullptr;
  PlannerThreads saved = plan_single_threaded();
  ~Plans() {
    if (longitude != nullptr) fftw_destroy_plan(longitude);
    if (cosine != nullptr) fftw_destroy_plan(cosine);
    restore_planner_threads(saved);
  }
  bool made() const { return cosine != nullptr && longitude != nullptr; }
};

}  // namespace

Status analysis(std::size_t B, const double* map_re, const double* map_im, double* coef_re,
                double* coef_im) {
  if (B == 0 || B > static_cast<std::size_t>(max_bandwidth)) return Status::invalid_size;
  const int b = static_cast<int>(B);
  const std::size_t side = 2 * B;
  try {
    std::vector<double> re(side * side), im(side * side), out_re(B * B), out_im(B * B);
    std::vector<double> workspace(forward_workspace_doubles(b)), weights(4 * B);
    to_core(map_re, side, re);
    to_core(map_im, side, im);
    Plans plans;
    plans.cosine = plan_forward_cosine(b, workspace.data());
    plans.longitude = plan_forward_longitude(b, re.data(), im.data(), workspace.data());
    if (!plans.made()) return Status::out_of_memory;
    quadrature_weights(b, weights.data());
    forward_transform(re.data(), im.data(), out_re.data(), out_im.data(), b, workspace.data(),
                      plans.cosine, plans.longitude, weights.data());
    // The driver writes the packed sequence linearly: row by row for the host.
    to_host(out_re, B, coef_re);
    to_host(out_im, B, coef_im);
    return Status::ok;
  } catch (const std::bad_alloc&) {
    return Status::out_of_memory;
  }
}

Status synthesis(std::size_t B, const double* coef_re, const double* coef_im, double* map_re,
                 double* map_im) {
  if (B == 0 || B > static_cast<std::size_t>(max_bandwidth)) return Status::invalid_size;
  const int b = static_cast<int>(B);
  const std::size_t side = 2 * B;
  try {
    std::vector<double> cre(B * B), cim(B * B), out_re(side * side), out_im(side * side);
    const InverseWorkspace layout = inverse_workspace_layout(b);
    std::vector<double> workspace(layout.total);
    to_core(coef_re, B, cre);
    to_core(coef_im, B, cim);
    double* w = workspace.data();
    Plans plans;
    plans.cosine = fftw_plan_r2r_1d(static_cast<int>(side), w + layout.scratch,
                                    w + layout.real_synthesis, FFTW_REDFT01, FFTW_ESTIMATE);
    const int n = static_cast<int>(side);
    fftw_iodim transform{n, n, 1};
    fftw_iodim colatitudes{n, 1, n};
    plans.longitude = fftw_plan_guru_split_dft(1, &transform, 1, &colatitudes,
                                               w + layout.imaginary_frequencies,
                                               w + layout.real_frequencies, out_im.data(),
                                               out_re.data(), FFTW_ESTIMATE);
    if (!plans.made()) return Status::out_of_memory;
    inverse_transform(cre.data(), cim.data(), out_re.data(), out_im.data(), b, w, plans.cosine,
                      plans.longitude);
    // Samples come row by row (colatitude t, longitude j at t * 2B + j).
    to_host(out_re, side, map_re);
    if (map_im != nullptr) to_host(out_im, side, map_im);
    return Status::ok;
  } catch (const std::bad_alloc&) {
    return Status::out_of_memory;
  }
}

}  // namespace sphaera::cwt
