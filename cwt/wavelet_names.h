// The wavelets the transform knows, by the names of their modules without
// the "wav_" prefix.
#pragma once

#include <string>

#include "wavelets/wavelet.h"

namespace sphaera::cwt {

struct NamedWavelet {
  const char* name;               // "hat", "normal", ...
  const WaveletModuleInfo* info;  // the module's own evaluate and parameters
  bool axisymmetric;              // the value does not depend on the angle
};

// Null for an unknown name.
const NamedWavelet* find_wavelet(const std::string& name);

// The names, null-terminated, in the order of the help.
const char* const* wavelet_names();

}  // namespace sphaera::cwt
