#include "cwt/cwt_arguments.h"

#include <cmath>

#include "host/options.h"
#include "parallel/thread_pool.h"
#include "wigner/gateway_arguments.h"

namespace sphaera::cwt {

bool read_wavelet(const mxArray* name, WaveletChoice* choice, std::string* message) {
  std::string text;
  if (!wigner::read_text("the wavelet name", name, &text, message)) return false;
  choice->wavelet = find_wavelet(text);
  if (choice->wavelet == nullptr) {
    *message = "unknown wavelet '" + text + "' (the wavelets are " + wavelet_name_list() + ")";
    return false;
  }
  for (int j = 0; j < choice->wavelet->info->param_count; ++j)
    choice->extra[j] = choice->wavelet->info->params[j].value;
  return true;
}

bool read_scales(const mxArray* a, std::vector<double>* scales, std::string* message) {
  if (!host::is_full_double(a) || mxIsComplex(a) || mxIsEmpty(a) || !host::is_two_dimensional(a) ||
      (host::rows(a) != 1 && host::columns(a) != 1)) {
    *message = "the scales a must be a nonempty real vector";
    return false;
  }
  const double* v = mxGetPr(a);
  const std::size_t n = mxGetNumberOfElements(a);
  for (std::size_t i = 0; i < n; ++i)
    if (!(std::isfinite(v[i]) && v[i] > 0.0)) {
      *message = "the scales a must be positive and finite";
      return false;
    }
  scales->assign(v, v + n);
  return true;
}

namespace {

bool read_params(const mxArray* cell, WaveletChoice* choice, std::string* message) {
  const int count = choice->wavelet->info->param_count;
  const std::string wanted = "'params' of wav_" + std::string(choice->wavelet->name) +
                             " must be a cell of " + std::to_string(count) + " real finite scalar" +
                             (count == 1 ? "" : "s") + " (see wav_" + choice->wavelet->name + " ([]))";
  if (!mxIsCell(cell) || mxGetNumberOfElements(cell) != static_cast<std::size_t>(count)) {
    *message = wanted;
    return false;
  }
  for (int j = 0; j < count; ++j) {
    const mxArray* v = mxGetCell(cell, static_cast<mwIndex>(j));
    std::string ignored;
    if (v == nullptr || !wigner::read_finite_scalar("", v, &choice->extra[j], &ignored)) {
      *message = wanted;
      return false;
    }
  }
  return true;
}

}  // namespace

bool read_options(int nrhs, const mxArray* prhs[], int first, bool orientations_allowed,
                  CommonArguments* args, std::string* message) {
  args->threads = parallel::available_cpus();
  const std::string known = orientations_allowed ? "'orientations', 'params' and 'threads'"
                                                 : "'params' and 'threads'";
  for (int k = first; k < nrhs; k += 2) {
    std::string option;
    if (!wigner::read_text("an option name", prhs[k], &option, message)) return false;
    const mxArray* value = prhs[k + 1];
    const std::string name = wigner::lower_case(option);
    if (name == "params") {
      if (!read_params(value, &args->choice, message)) return false;
    } else if (name == "threads") {
      std::size_t t = 0;
      if (!wigner::read_positive_integer("'threads'", value, host::largest_thread_count, &t, message)) return false;
      args->threads = static_cast<unsigned>(t);
    } else if (name == "orientations" && orientations_allowed) {
      if (!wigner::read_positive_integer("'orientations'", value, 1e6, &args->orientations, message))
        return false;
    } else {
      *message = "unknown option '" + option + "' (the options are " + known + ")";
      return false;
    }
  }
  return true;
}

}  // namespace sphaera::cwt
