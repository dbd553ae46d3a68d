#include "cwt/wavelet_names.h"

#include "wavelets/wavelet_modules.h"

namespace sphaera::cwt {

namespace {

const NamedWavelet table[] = {
    {"hat", &wav_hat_module, true},
    {"normal", &wav_normal_module, true},
    {"normal_uu", &wav_normal_uu_module, false},
    {"normal_uv", &wav_normal_uv_module, false},
    {"gaussdiff", &wav_gaussdiff_module, true},
    {"modgauss", &wav_modgauss_module, false},
    {"stretchedhat", &wav_stretchedhat_module, false},
};

}  // namespace

const NamedWavelet* find_wavelet(const std::string& name) {
  for (const NamedWavelet& w : table)
    if (name == w.name) return &w;
  return nullptr;
}

std::string wavelet_name_list() {
  std::string list;
  for (const NamedWavelet& w : table) {
    if (!list.empty()) list += ", ";
    list += w.name;
  }
  return list;
}

}  // namespace sphaera::cwt
