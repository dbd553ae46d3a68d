// Mixed second derivative of a Gaussian across the two axes of the
// wavelet's frame.
#include "wavelets/gaussian_second_derivative.h"
#include "wavelets/wavelet_modules.h"

namespace sphaera {

namespace {

void evaluate_normal_uv(const WaveletCall& call, double* out_re, double* /*out_im*/) {
  evaluate_gaussian_second_derivative(call, out_re, [](double rho, const AzimuthCosSin& az) {
    return -((az.ca * (rho * rho)) * az.sa);
  });
}

}  // namespace

const WaveletModuleInfo wav_normal_uv_module = {8, 0, {}, false, evaluate_normal_uv};

}  // namespace sphaera
