// Second derivative of a Gaussian along the first axis of the wavelet's
// frame, signed so that the value at the centre is positive.
#include "wavelets/gaussian_second_derivative.h"
#include "wavelets/wavelet_modules.h"

namespace sphaera {

namespace {

void evaluate_normal_uu(const WaveletCall& call, double* out_re, double* /*out_im*/) {
  evaluate_gaussian_second_derivative(call, out_re, [](double rho, const AzimuthCosSin& az) {
    return 1.0 - (rho * rho * az.ca) * az.ca;
  });
}

}  // namespace

const WaveletModuleInfo wav_normal_uu_module = {8, 0, {}, false, evaluate_normal_uu};

}  // namespace sphaera
