// The gateway of one wavelet module.  The build compiles this file once per
// module, with SPHAERA_WAVELET_MODULE naming that module's WaveletModuleInfo.
#include "wavelets/wavelet_gateway.h"
#include "wavelets/wavelet_modules.h"

#ifndef SPHAERA_WAVELET_MODULE
#error "SPHAERA_WAVELET_MODULE must name the module's WaveletModuleInfo"
#endif

SPHAERA_MEX_ENTRY { sphaera::wavelet_gateway(sphaera::SPHAERA_WAVELET_MODULE, nlhs, plhs, nrhs, prhs); }
