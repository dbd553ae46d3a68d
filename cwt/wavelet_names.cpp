/*
 * Keeps one constant table that find_wavelet scans by exact name and wavelet_names copies into a
 * list, so lookup and listing cannot disagree.
 */
#include "cwt/wavelet_names.h"

#include "wavelets/wavelet_modules.h"

#include <array>
#include <cstddef>
#include <iterator>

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

const char* const* wavelet_names() {
  static const auto names = [] {
    // One slot more than the table: the braces zero it and the loop never reaches it, which leaves
    // the terminating null.
    std::array<const char*, std::size(table) + 1> n{};
    for (std::size_t i = 0; i < std::size(table); ++i) n[i] = table[i].name;
    return n;
  }();
  return names.data();
}

const NamedWavelet* find_wavelet(const std::string& name) {
  for (const NamedWavelet& w : table)
    if (name == w.name) return &w;
  return nullptr;
}

}  // namespace sphaera::cwt
