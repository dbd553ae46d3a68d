/*
 * Computes a wavelet transform on the sphere in two stages. The first, prepare, turns the wavelet
 * at each scale into harmonic coefficients and records how far they reach in azimuthal order. The
 * second, transform, analyses the map once, then combines its coefficients with those of each
 * scale and synthesises one plane per orientation. Prepared carries the state between the two, so
 * prepare has to succeed first. An axisymmetric wavelet takes a shorter path, unless the caller
 * asks for the directional one. The remaining helpers explain why a wavelet's values cannot be
 * used and estimate the memory at hand.
 */
#include "cwt/cwt.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <new>

#include <sys/resource.h>
#include <unistd.h>

#include "cwt/directional.h"
#include "wigner/coefficient_layout.h"
#include "wigner/half_pi.h"

namespace sphaera::cwt {

namespace {


// W at one scale of an axisymmetric wavelet: W_lm = sqrt(4 pi / (2l + 1))
// f_lm conj(psi_l0), made in w_re, w_im (B^2 each, every cell written),
// synthesised.
Status axisymmetric(const sht::Grid& grid, std::size_t B, const std::vector<double>& f_re,
                    const std::vector<double>& f_im, const PreparedScale& s, std::vector<double>& w_re,
                    std::vector<double>& w_im, const parallel::OutParts& out, const Execution& exec) {
  // The wavelet enters only through its order 0 coefficients, so one complex factor per degree
  // serves all orders of the map.
  std::vector<double> factor_re(B), factor_im(B);
  const double four_pi = 4.0 * 3.141592653589793;
  for (std::size_t l = 0; l < B; ++l) {
    const std::size_t zero = wigner::host_offset(l, 0, B);
    const double factor = std::sqrt(four_pi / static_cast<double>(2 * l + 1));
    factor_re[l] = s.re[zero] * factor;
    // The minus sign is the conjugation. The real factor is sqrt(4 pi), about 3.545, at l = 0 and
    // about 2.047 at l = 1.
    factor_im[l] = -s.im[zero] * factor;
  }
  wigner::for_each_coefficient_by_memory(B, [&](std::size_t l, long, std::size_t at) {
    const double pr = factor_re[l], pi = factor_im[l];
    w_re[at] = f_re[at] * pr - f_im[at] * pi;
    w_im[at] = f_re[at] * pi + f_im[at] * pr;
  });
  return synthesis(grid, B, w_re.data(), w_im.data(), out, exec);
}

}  // namespace

// Returns one more than the largest |n| with a coefficient above the tolerance, relative to the
// largest magnitude of all, hence the two passes. If the outermost such order is n = -3, the band
// is 4. The comparison is strict, so all-zero coefficients give 1.
std::size_t azimuthal_band(std::size_t B, const double* re, const double* im) {
  double largest = 0.0;
  for (std::size_t i = 0; i < B * B; ++i) largest = std::fmax(largest, std::hypot(re[i], im[i]));
  std::size_t band = 1;
  wigner::for_each_coefficient(B, [&](std::size_t, long n, std::size_t at) {
    const std::size_t u = static_cast<std::size_t>(n < 0 ? -n : n);
    // Testing the order first skips the hypot for orders the band already covers.
    if (u + 1 > band && std::hypot(re[at], im[at]) > azimuthal_tolerance * largest) band = u + 1;
  });
  return band;
}

namespace {

// Tries the wavelet at scale 1 on 35 points, to tell bad extra parameters from a bad scale.
bool finite_at_scale_one(const WaveletChoice& choice) {
  constexpr int rings = 7, longitudes = 5;
  double x[rings * longitudes], y[rings * longitudes], z[rings * longitudes];
  double re[rings * longitudes] = {}, im[rings * longitudes] = {};
  for (int i = 0; i < rings; ++i)
    for (int j = 0; j < longitudes; ++j) {
      // Colatitudes run from 0.05 to 3.05 in steps of 0.5, so no point falls on a pole.
      const double theta = 0.05 + 3.0 * i / (rings - 1), phi = 0.3 + 1.2 * j;
      x[i * longitudes + j] = std::sin(theta) * std::cos(phi);
      y[i * longitudes + j] = std::sin(theta) * std::sin(phi);
      z[i * longitudes + j] = std::cos(theta);
    }
  WaveletCall call;
  call.count = rings * longitudes;
  call.x = x;
  call.y = y;
  call.z = z;
  call.scale = 1.0;
  call.extra[0] = choice.extra[0];
  call.extra[1] = choice.extra[1];
  // A real wavelet gets no imaginary array; im then keeps its zeros and passes the check below.
  choice.wavelet->info->evaluate(call, re, choice.wavelet->info->complex_output ? im : nullptr);
  for (int k = 0; k < rings * longitudes; ++k)
    if (!std::isfinite(re[k]) || !std::isfinite(im[k])) return false;
  return true;
}

}  // namespace

// Returns -1 if the wavelet is finite at scale 1. Otherwise each parameter in turn is put back to
// its default while the other keeps its value, and the first that cures the result is returned. If
// neither does so alone, 2 stands for the pair.
int non_finite_parameter(const WaveletChoice& choice) {
  if (finite_at_scale_one(choice)) return -1;
  const int count = choice.wavelet->info->param_count;
  for (int j = 0; j < count; ++j) {
    WaveletChoice c = choice;
    c.extra[j] = choice.wavelet->info->params[j].value;
    if (finite_at_scale_one(c)) return j;
  }
  return count > 1 ? 2 : 0;
}

// Returns the reason the values cannot be used, or an empty string if they can. A parameter is
// blamed only if the values also fail at scale 1; otherwise the message names the scale.
std::string unrepresentable(const WaveletChoice& choice, double scale, const Spectrum& spectrum,
                            bool* parameter_at_fault) {
  *parameter_at_fault = false;
  const std::string module = std::string("wav_") + choice.wavelet->name;
  char text[400];
  if (!spectrum.finite) {
    const int j = non_finite_parameter(choice);
    if (j >= 0) {
      *parameter_at_fault = true;
      const ParamDefault* p = choice.wavelet->info->params;
      if (j == 2)
        std::snprintf(text, sizeof text, "%s is not finite for '%s' = %g with '%s' = %g", module.c_str(), p[0].name,
                      choice.extra[0], p[1].name, choice.extra[1]);
      else
        std::snprintf(text, sizeof text, "%s is not finite for '%s' = %g", module.c_str(), p[j].name, choice.extra[j]);
      return text;
    }
    std::snprintf(text, sizeof text, "at scale %g the values of %s are not finite in double precision", scale,
                  module.c_str());
    return text;
  }
  if (!(spectrum.norm > 0.0)) {
    std::snprintf(text, sizeof text, "at scale %g the values of %s underflow: its norm is 0 in double precision",
                  scale, module.c_str());
    return text;
  }
  return {};
}

// Returns the smaller of the system's available memory and what the address-space limit leaves to
// this process.
std::size_t available_memory(unsigned threads) {
  std::size_t physical = 0;
  if (std::FILE* f = std::fopen("/proc/meminfo", "r")) {
    char line[256];
    while (std::fgets(line, sizeof line, f) != nullptr) {
      unsigned long long kb = 0;
      if (std::sscanf(line, "MemAvailable: %llu kB", &kb) == 1) {
        physical = static_cast<std::size_t>(kb) * 1024;
        break;
      }
    }
    std::fclose(f);
  }
  // Without a figure from /proc/meminfo, free pages are counted instead; if that fails too, the
  // maximum value means no known bound.
  if (physical == 0) {
    const long pages = sysconf(_SC_AVPHYS_PAGES), size = sysconf(_SC_PAGESIZE);
    physical = pages > 0 && size > 0 ? static_cast<std::size_t>(pages) * static_cast<std::size_t>(size)
                                     : std::numeric_limits<std::size_t>::max();
  }
  std::size_t room = physical;
  struct rlimit limit;
  if (getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
    std::size_t used = 0;
    if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
      unsigned long long pages = 0;
      if (std::fscanf(f, "%llu", &pages) == 1) used = static_cast<std::size_t>(pages) * sysconf(_SC_PAGESIZE);
      std::fclose(f);
    }
    const std::size_t cap = static_cast<std::size_t>(limit.rlim_cur);
    // Each thread, and at least one, is charged 72 MiB in advance: 8 threads take 576 MiB off the
    // room.
    used += static_cast<std::size_t>(std::max(threads, 1u)) * (std::size_t(72) << 20);
    // The comparison keeps the unsigned difference from wrapping when use already exceeds the cap.
    room = std::min(room, cap > used ? cap - used : 0);
  }
  return room;
}

// True exactly when unrepresentable would return an empty string for the same spectrum.
bool representable(const PreparedScale& s) { return s.spectrum.finite && s.spectrum.norm > 0.0; }

// Sizes are checked before out is touched, but a later failure leaves it partly filled.
Status prepare(std::size_t B, const WaveletChoice& choice, const double* scales,
               std::size_t scale_count, Prepared* out, const Execution& exec, std::size_t memory_limit) {
  if (B == 0 || B > max_bandwidth || scale_count == 0) return Status::invalid_size;
  try {
    out->B = B;
    out->choice = choice;
    out->scales.assign(scale_count, PreparedScale());
    std::size_t widest = 1;
    for (std::size_t k = 0; k < scale_count; ++k) {
      PreparedScale& s = out->scales[k];
      s.scale = scales[k];
      // Both arrays stay in Prepared, 16 B^2 bytes per scale: ten scales at B = 1000 hold 160 MB.
      s.re.assign(B * B, 0.0);
      s.im.assign(B * B, 0.0);
      // Only this copy gets the scale; out->choice keeps the caller's.
      WaveletChoice c = choice;
      c.scale = scales[k];
      const Status st =
          north_pole_coefficients(c, B, s.re.data(), s.im.data(), &s.spectrum, exec, memory_limit);
      if (st != Status::ok) return st;
      // A spectrum that is not finite counts as wholly lost.
      s.lost = s.spectrum.finite ? s.spectrum.lost : 1.0;
      s.azimuthal_band = choice.wavelet->axisymmetric ? 1 : azimuthal_band(B, s.re.data(), s.im.data());
      widest = std::max(widest, s.azimuthal_band);
    }
    // A band of b covers the orders -(b-1) to b-1, so a widest band of 4 gives 7 orientations. An
    // axisymmetric wavelet gives 1.
    out->default_orientations = 2 * widest - 1;
    return Status::ok;
  } catch (const std::bad_alloc&) {
    return Status::out_of_memory;
  }
}

Status transform(const Prepared& p, const double* map_re, const double* map_im,
                 std::size_t orientations, double* out_re, double* out_im, const Execution& exec,
                 bool directional_path) {
  return transform(p, sht::square_grid(p.B), map_re, map_im, orientations, out_re, out_im, exec,
                   directional_path);
}

Status transform(const Prepared& p, const sht::Grid& grid, const double* map_re, const double* map_im,
                 std::size_t orientations, double* out_re, double* out_im, const Execution& exec,
                 bool directional_path) {
  return transform(p, grid, parallel::InParts::split(map_re, map_im), orientations,
                   parallel::OutParts::split(out_re, out_im), exec, directional_path);
}

// The other overloads end here. Output planes are ordered by scale, then orientation: with 3
// orientations, scale 2 and orientation 1 land in plane 7.
Status transform(const Prepared& p, const sht::Grid& grid, const parallel::InParts& map, std::size_t orientations,
                 const parallel::OutParts& out, const Execution& exec, bool directional_path) {
  const std::size_t B = p.B;
  const std::size_t plane = grid.nlat * grid.nlon;
  if (orientations == 0 || !sht::valid_grid(grid)) return Status::invalid_size;
  try {
    std::vector<double> f_re(B * B), f_im(B * B), w_re, w_im;
    Status st = analysis(grid, B, map, f_re.data(), f_im.data(), exec);
    if (st != Status::ok) return st;
    for (std::size_t k = 0; k < p.scales.size(); ++k) {
      const PreparedScale& s = p.scales[k];
      const parallel::OutParts out_w = out.from(k * orientations * plane);
      if (p.choice.wavelet->axisymmetric && !directional_path) {
        // Allocates at the first scale only; later scales reuse the storage, as every cell is
        // overwritten.
        w_re.resize(B * B);
        w_im.resize(B * B);
        st = axisymmetric(grid, B, f_re, f_im, s, w_re, w_im, out_w, exec);
        if (st != Status::ok) return st;
        // The same values at every orientation.
        for (std::size_t g = 1; g < orientations; ++g) parallel::copy_parts(out_w, plane, out_w.from(g * plane));
      } else {
        // One spin-weighted synthesis per order of the wavelet.
        st = spin_directional(grid, B, f_re.data(), f_im.data(), s.re.data(), s.im.data(), s.azimuthal_band,
                              orientations, out_w, exec);
        if (st != Status::ok) return st;
      }
      // Asked after each scale, including the last, so the call can report an interruption with
      // all planes written.
      if (exec.interrupt_pending != nullptr && exec.interrupt_pending(exec.context))
        return Status::interrupted;
    }
    return Status::ok;
  } catch (const std::bad_alloc&) {
    return Status::out_of_memory;
  }
}

}  // namespace sphaera::cwt
