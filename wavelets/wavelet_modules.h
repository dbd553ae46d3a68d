// The seven wavelets, each a WaveletModuleInfo whose evaluate works on plain
// arrays (see wavelet.h); the modules' gateways are built from these.
#pragma once

#include "wavelets/wavelet.h"

namespace sphaera {

extern const WaveletModuleInfo wav_hat_module;           // Mexican hat
extern const WaveletModuleInfo wav_normal_module;        // Gaussian
extern const WaveletModuleInfo wav_normal_uu_module;     // Gaussian, 2nd derivative along u
extern const WaveletModuleInfo wav_normal_uv_module;     // Gaussian, mixed 2nd derivative
extern const WaveletModuleInfo wav_gaussdiff_module;     // difference of Gaussians
extern const WaveletModuleInfo wav_modgauss_module;      // Morlet, complex
extern const WaveletModuleInfo wav_stretchedhat_module;  // elongated Mexican hat

}  // namespace sphaera
