#include "wavelets/wavelet_gateway.h"

#include <cstdio>

#include "host/errors.h"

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

// Every dimension alike, not only the row count and the product of the rest.
// Dimensions past the last one above 1 count as 1, as the hosts take them.
bool same_dimensions(const mxArray* a, const mxArray* b) {
  const mwSize na = mxGetNumberOfDimensions(a);
  const mwSize nb = mxGetNumberOfDimensions(b);
  const mwSize* da = mxGetDimensions(a);
  const mwSize* db = mxGetDimensions(b);
  for (mwSize i = 0; i < na || i < nb; ++i)
    if ((i < na ? da[i] : 1) != (i < nb ? db[i] : 1)) return false;
  return true;
}

// What the host can read as a number: a nonempty numeric, logical or char
// array, of which the first element counts.  Empty arrays, cells, structs,
// function handles and objects have no such element.
bool readable_scalar(const mxArray* a) {
  return !mxIsEmpty(a) && (mxIsNumeric(a) || mxIsLogical(a) || mxIsChar(a));
}

// The names the help gives arguments 4 to 8; the extra parameters after
// them go by the names of the module's parameter list.
constexpr const char* scalar_names[] = {"x0", "y0", "z0", "a", "gamma"};
constexpr int first_scalar = 3;
constexpr int fixed_scalars = sizeof(scalar_names) / sizeof(scalar_names[0]);

const char* scalar_name(const WaveletModuleInfo& info, int k) {
  const int j = k - first_scalar;
  return j < fixed_scalars ? scalar_names[j] : info.params[j - fixed_scalars].name;
}

}  // namespace

void wavelet_gateway(const WaveletModuleInfo& info, const char* name, int /*nlhs*/, mxArray* plhs[], int nrhs,
                     const mxArray* prhs[]) {
  if (nrhs == 1 && mxIsEmpty(prhs[0])) {
    answer_parameter_list(info, plhs);
    return;
  }
  if (nrhs != info.arg_count) host::raise_text(name, host::Fault::nargin, "There are not enough parameters");

  const mxArray* x = prhs[0];
  const mxArray* y = prhs[1];
  const mxArray* z = prhs[2];
  // Rows of X against Y, columns of X against Y, then Z against X.
  if (mxGetM(x) != mxGetM(y) || mxGetN(x) != mxGetN(y) || !same_size(z, x))
    host::raise_text(name, host::Fault::size, "'X', 'Y' and 'Z' must have the same size!");
  // Only a dense double array holds M*N doubles; any other class or a sparse
  // array would be read past its end.
  if (!host::is_full_double(x) || !host::is_full_double(y) || !host::is_full_double(z))
    host::raise_text(name, host::Fault::class_, "'X', 'Y' and 'Z' must be full double arrays");
  // Arrays of more than two dimensions: the same rows and element count are
  // not enough, the result takes the dimensions of X and so must Y and Z.
  if (!same_dimensions(y, x)) host::raise_text(name, host::Fault::size, "'Y' must have the same dimensions as 'X'");
  if (!same_dimensions(z, x)) host::raise_text(name, host::Fault::size, "'Z' must have the same dimensions as 'X'");
  for (int k = first_scalar; k < info.arg_count; ++k) {
    if (readable_scalar(prhs[k])) continue;
    // The message lives on this frame: nothing is left to release when the
    // host ends the call.
    char message[64];
    std::snprintf(message, sizeof message, "'%s' must be a numeric scalar", scalar_name(info, k));
    host::raise_text(name, host::Fault::class_, message);
  }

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

  mxArray* result = mxCreateNumericArray(mxGetNumberOfDimensions(x), mxGetDimensions(x), mxDOUBLE_CLASS,
                                         info.complex_output ? mxCOMPLEX : mxREAL);
  plhs[0] = result;
  if (call.count == 0) return;
  info.evaluate(call, mxGetPr(result), info.complex_output ? mxGetPi(result) : nullptr);
}

}  // namespace sphaera
