#include "wavelets/wavelet_gateway.h"

namespace sphaera {

namespace {

void answer_parameter_list(const WaveletModuleInfo& info, mxArray* plhs[]) {
  mxArray* cell = mxCreateCellMatrix(1, static_cast<mwSize>(2 * info.param_count));
  for (int j = 0; j < info.param_count; ++j) {
    mwIndex k = static_cast<mwIndex>(2 * j);
    mxSetCell(cell, mxCalcSingleSubscript(cell, 1, &k), mxCreateString(info.params[j].name));
    k = static_cast<mwIndex>(2 * j + 1);
    mxSetCell(cell, mxCalcSingleSubscript(cell, 1, &k), mxCreateDoubleScalar(info.params[j].value));
  }
  plhs[0] = cell;
}

bool same_size(const mxArray* a, const mxArray* b) {
  return mxGetM(a) == mxGetM(b) && mxGetN(a) == mxGetN(b);
}

}  // namespace

void wavelet_gateway(const WaveletModuleInfo& info, int /*nlhs*/, mxArray* plhs[], int nrhs,
                     const mxArray* prhs[]) {
  if (nrhs == 1 && mxIsEmpty(prhs[0])) {
    answer_parameter_list(info, plhs);
    return;
  }
  if (nrhs != info.arg_count) mexErrMsgTxt("There are not enough parameters");

  const mxArray* x = prhs[0];
  const mxArray* y = prhs[1];
  const mxArray* z = prhs[2];
  // Rows of X against Y, columns of X against Y, then Z against X.
  if (mxGetM(x) != mxGetM(y) || mxGetN(x) != mxGetN(y) || !same_size(z, x))
    mexErrMsgTxt("'X', 'Y' and 'Z' must have the same size!");
  // Only a dense double array holds M*N doubles; any other class or a sparse
  // array would be read past its end.
  if (!host::is_full_double(x) || !host::is_full_double(y) || !host::is_full_double(z))
    mexErrMsgTxt("'X', 'Y' and 'Z' must be full double arrays");

  const mwSize rows = mxGetM(x);
  const mwSize cols = mxGetN(x);

  WaveletCall call;
  call.count = static_cast<std::size_t>(rows) * static_cast<std::size_t>(cols);
  call.x = mxGetPr(x);
  call.y = mxGetPr(y);
  call.z = mxGetPr(z);
  call.x0 = mxGetScalar(prhs[3]);
  call.y0 = mxGetScalar(prhs[4]);
  call.z0 = mxGetScalar(prhs[5]);
  call.scale = mxGetScalar(prhs[6]);
  call.angle = mxGetScalar(prhs[7]);
  for (int j = 0; j < info.param_count; ++j) call.extra[j] = mxGetScalar(prhs[8 + j]);

  mxArray* result = mxCreateDoubleMatrix(rows, cols, info.complex_output ? mxCOMPLEX : mxREAL);
  plhs[0] = result;
  if (call.count == 0) return;
  info.evaluate(call, mxGetPr(result), info.complex_output ? mxGetPi(result) : nullptr);
}

}  // namespace sphaera
