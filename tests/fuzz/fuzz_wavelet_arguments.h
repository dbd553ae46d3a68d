// What the wavelet transform's fuzz targets build their well-formed calls
// from: a known wavelet name, scales the wavelets can be evaluated at on a
// small grid, and 'params' values the modules keep finite; and the one
// input of a family of such modules.
#pragma once

#include <fftw3.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "tests/fuzz/fuzz_arguments.h"
#include "tests/support/module_loader.h"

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

// The modules of one fuzz target, loaded once.
template <std::size_t N>
struct Family {
  std::array<const char*, N> names;
  std::array<std::unique_ptr<testing::Module>, N> loaded{};
  void load() {
    for (std::size_t i = 0; i < N; ++i) loaded[i] = std::make_unique<testing::Module>(names[i]);
  }
};

// One input for a family: module and flags | call settings | interrupt |
// arguments.  With the "well formed" flag `well_formed(r, which, args)`
// builds a call the module must answer; otherwise up to eight arguments of
// any kind.  The call is checked against the contract, with
// `outputs(which)` outputs asked.
template <std::size_t N, class WellFormed, class Outputs>
void run_family_input(Family<N>& family, const std::uint8_t* data, std::size_t size, WellFormed&& well_formed,
                      Outputs&& outputs) {
  if (!family.loaded[0]) family.load();
  ByteReader r{data, size, 0};
  const std::uint8_t head = read_byte(r);
  const std::size_t which = head % N;
  const bool is_well_formed = (head / N) & 1;
  const CallSettings settings = read_settings(r);
  const std::uint8_t interrupt = read_byte(r);
  const std::size_t interrupt_at = interrupt % 4 == 0 ? 1 + (interrupt >> 2) % 8 : 0;

  ArgumentList args;
  if (is_well_formed) {
    well_formed(r, which, args);
  } else {
    const Limits limits{16, 256};
    const int count = read_byte(r) % 9;
    for (int i = 0; i < count; ++i) add_argument(r, limits, args);
  }

  const testing::Module& module = *family.loaded[which];
  substitute::request_interrupt_after(interrupt_at);
  const substitute::CallOutcome out = checked_call(module, args, settings);
  substitute::request_interrupt_after(0);
  module.clear();
  fftw_cleanup();

  check_contract(family.names[which], args, out, settings, interrupt_at, is_well_formed, outputs(which));
}

}  // namespace sphaera::fuzz
