// The calling protocol all wavelet modules share.
#pragma once

#include "host/host.h"
#include "wavelets/wavelet.h"

namespace sphaera {

// Answers the parameter-list query (one empty argument) with the module's
// parameter list, and an evaluation call (exactly info.arg_count arguments)
// with the wavelet's values at the points X, Y, Z.  Sets plhs[0].  `name`
// is the module's ("wav_hat"), for the identifiers of its errors.
void wavelet_gateway(const WaveletModuleInfo& info, const char* name, int nlhs, mxArray* plhs[], int nrhs,
                     const mxArray* prhs[]);

}  // namespace sphaera
