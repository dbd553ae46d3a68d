// Reading the arguments wav_cwt and wav_coefficients share: the wavelet's
// name, the scales, and the options 'params', 'threads' and (wav_cwt only)
// 'orientations', through the shared argument layer (host/arguments.h,
// host/options.h).  Each reader returns the fault to raise, if any.
#pragma once

#include <cstddef>
#include <vector>

#include "cwt/wavelet_coefficients.h"
#include "host/errors.h"
#include "host/host.h"
#include "sht/geometry.h"

namespace sphaera::cwt {

struct CommonArguments {
  WaveletChoice choice;          // wavelet and extra parameters (scale unset)
  std::vector<double> scales;
  unsigned threads = 1;
  std::size_t orientations = 0;  // 0: not given
  sht::Rule rule = sht::Rule::fejer1;  // wav_cwt only: the map's grid
  double phi0 = 0.0;
};

// The wavelet's name, argument `name`: one of the names of wavelet_names().
host::Problem read_wavelet(const char* function, const mxArray* name, WaveletChoice* choice);

// The scales a: a nonempty real vector of positive finite values.
host::Problem read_scales(const char* function, const mxArray* a, std::vector<double>* scales);

// Options args[0 .. n-1], in name-value pairs; args[0] is argument `position`.
// With `orientations_allowed` also 'orientations', and with `grid_allowed`
// (wav_cwt) 'grid' and 'phi0' after it.
host::Problem read_options(const char* function, const mxArray* const* args, int n, int position,
                           bool orientations_allowed, CommonArguments* out, bool grid_allowed = false);

// The grid of the maps (`what` names them: "F" or "W") of nlat x nlon
// samples under the options' rule and phi0, and its largest exact
// bandwidth, which the wavelet transforms work at: refused when the rule
// cannot take that many rows or the bandwidth is above what the quarter-turn
// tables hold.
host::Problem read_map_grid(const char* function, const char* what, std::size_t nlat, std::size_t nlon,
                            const CommonArguments& args, sht::Grid* grid, std::size_t* B);

}  // namespace sphaera::cwt
