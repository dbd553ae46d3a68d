// What the wavelet transform's fuzz targets build their well-formed calls
// from: a known wavelet name, scales the wavelets can be evaluated at on a
// small grid, and 'params' values the modules keep finite.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "tests/fuzz/fuzz_arguments.h"

namespace sphaera::fuzz {

struct WaveletName {
  const char* name;
  int params;  // how many extra parameters it takes
};
inline constexpr std::array<WaveletName, 7> wavelet_names = {{{"hat", 0},
                                                              {"normal", 1},
                                                              {"normal_uu", 0},
                                                              {"normal_uv", 0},
                                                              {"gaussdiff", 2},
                                                              {"modgauss", 1},
                                                              {"stretchedhat", 2}}};

inline void push(ArgumentList& args, substitute::Array a) {
  args.owned.push_back(std::move(a));
  args.inputs.push_back(args.owned.back().get());
}

// A known wavelet name.
inline void add_wavelet(ByteReader& r, ArgumentList& args) {
  push(args, substitute::make_text(wavelet_names[read_byte(r) % wavelet_names.size()].name));
}

// K scales a wavelet can be evaluated at on a small grid.
inline void add_scales(ByteReader& r, ArgumentList& args, std::size_t K) {
  std::vector<double> scales;
  for (std::size_t i = 0; i < K; ++i) scales.push_back(0.05 + (read_byte(r) % 64) / 16.0);
  push(args, substitute::make_double(1, K, scales));
}

// 'params' with as many values as the wavelet takes, each one the modules
// keep finite: e in (-1, 1), positive s and alpha.
inline void add_params(ByteReader& r, ArgumentList& args, const char* wavelet) {
  int count = 0;
  for (const WaveletName& w : wavelet_names)
    if (std::string(w.name) == wavelet) count = w.params;
  substitute::Array cell = substitute::make_cell(1, static_cast<std::size_t>(count));
  for (int j = 0; j < count; ++j) {
    const double v = 0.1 + (read_byte(r) % 8) / 10.0;
    mxSetCell(cell.get(), static_cast<std::size_t>(j), mxCreateDoubleScalar(v));
  }
  push(args, substitute::make_text("params"));
  push(args, std::move(cell));
}

}  // namespace sphaera::fuzz
