// The nine modules and the facts about their calling conventions that the
// reliability tests rely on.
#pragma once

#include <vector>

namespace sphaera::testing {

struct ModuleEntry {
  const char* name;
  // Wavelets: the argument count of an evaluation call, and whether the
  // values are complex.
  int arg_count = 0;
  bool complex_output = false;
  // Transforms (usage is null for wavelets): the usage line and the messages
  // of the argument checks in their order (odd_side null when any side is
  // accepted); takes_grid for the one whose argument is the 2B x 2B grid.
  const char* usage = nullptr;
  const char* not_square = nullptr;
  const char* odd_side = nullptr;
  const char* not_double = nullptr;
  bool takes_grid = false;
};

inline std::vector<ModuleEntry> all_modules() {
  std::vector<ModuleEntry> m = {
      {"wav_hat", 8},          {"wav_normal", 9},        {"wav_normal_uu", 8}, {"wav_normal_uv", 8},
      {"wav_gaussdiff", 10},   {"wav_modgauss", 9, true}, {"wav_stretchedhat", 10},
  };
  ModuleEntry forward{"ylmforward"};
  forward.usage = "Usage: sph_harm_coeff = ylmforward(sph_data)\n";
  forward.not_square = "Error: data must be a square matrix.";
  forward.odd_side = "Error: rows must be even.";
  forward.not_double = "Error: input data must be recorded as double (real or complex).";
  forward.takes_grid = true;
  ModuleEntry inverse{"ylminverse"};
  inverse.usage = "Usage: sph_data = ylminverse(sph_harm_coeff)\n";
  inverse.not_square = "Error: coeffs must be a square matrix.";
  inverse.not_double = "Error: input coeffs must be recorded as double (real or complex).";
  m.push_back(forward);
  m.push_back(inverse);
  return m;
}

inline std::vector<ModuleEntry> transform_modules() {
  std::vector<ModuleEntry> m = all_modules();
  return {m.end() - 2, m.end()};
}

}  // namespace sphaera::testing
