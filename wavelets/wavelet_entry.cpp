// The gateway of one wavelet module.  The build compiles this file once per
// module, with SPHAERA_WAVELET_MODULE naming that module's WaveletModuleInfo.
#include "wavelets/wavelet_gateway.h"
#include "wavelets/wavelet_modules.h"

#ifndef SPHAERA_WAVELET_MODULE
#error "SPHAERA_WAVELET_MODULE must name the module's WaveletModuleInfo"
#endif

#include <cstring>

#define SPHAERA_TEXT_OF(token) #token
#define SPHAERA_TEXT(token) SPHAERA_TEXT_OF(token)

namespace {

// The module's name, "wav_hat" of wav_hat_module.
const char* module_name() {
  static char name[64] = "";
  if (name[0] == '\0') {
    const char* info = SPHAERA_TEXT(SPHAERA_WAVELET_MODULE);
    const std::size_t n = std::strlen(info) - std::strlen("_module");
    std::memcpy(name, info, n < sizeof name ? n : sizeof name - 1);
  }
  return name;
}

}  // namespace

SPHAERA_MEX_ENTRY {
  sphaera::wavelet_gateway(sphaera::SPHAERA_WAVELET_MODULE, module_name(), nlhs, plhs, nrhs, prhs);
}
