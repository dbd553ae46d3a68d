// Reading the arguments wav_cwt and wav_coefficients share: the wavelet's
// name, the scales, and the options 'params', 'threads' and (wav_cwt only)
// 'orientations' (names in any case).  Each reader returns false with the
// message to raise.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "cwt/wavelet_coefficients.h"
#include "host/host.h"

namespace sphaera::cwt {

struct CommonArguments {
  WaveletChoice choice;          // wavelet and extra parameters (scale unset)
  std::vector<double> scales;
  unsigned threads = 1;
  std::size_t orientations = 0;  // 0: not given
};

bool read_wavelet(const mxArray* name, WaveletChoice* choice, std::string* message);
bool read_scales(const mxArray* a, std::vector<double>* scales, std::string* message);

// Options from prhs[first] on, in name-value pairs.
bool read_options(int nrhs, const mxArray* prhs[], int first, bool orientations_allowed,
                  CommonArguments* args, std::string* message);

}  // namespace sphaera::cwt
