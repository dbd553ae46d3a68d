// The records every wavelet module is made of.  They do not depend on any
// host: the same evaluate function serves the module's gateway and any caller
// with plain arrays of doubles.
#pragma once

#include <cstddef>

namespace sphaera {

// One entry of a module's parameter list: an extra parameter and its default.
struct ParamDefault {
  const char* name;
  double value;
};

// A decoded evaluation call.  x, y, z are views of `count` doubles each,
// owned by the caller; point k is (x[k], y[k], z[k]).
struct WaveletCall {
  std::size_t count = 0;
  const double* x = nullptr;
  const double* y = nullptr;
  const double* z = nullptr;
  double x0 = 0.0, y0 = 0.0, z0 = 1.0;  // centre direction, any nonzero length
  double scale = 1.0;
  double angle = 0.0;                   // rotation about the centre, radians
  double extra[2] = {0.0, 0.0};         // extra parameters in argument order
};

// Writes call.count values to out_re and, for complex wavelets, to out_im
// (null for real ones).  Element k comes from point k alone.
using WaveletEvaluate = void (*)(const WaveletCall& call, double* out_re, double* out_im);

// A module's constants.
struct WaveletModuleInfo {
  int arg_count;                // 8, 9 or 10
  int param_count;              // 0, 1 or 2 extra parameters
  ParamDefault params[2];       // the first param_count are used, in argument order
  bool complex_output;
  WaveletEvaluate evaluate;
};

}  // namespace sphaera
