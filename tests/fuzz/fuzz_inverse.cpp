// Fuzz target of the inverse transform's entry (see fuzz_transform.h).

#include "tests/fuzz/fuzz_transform.h"

namespace {

// Coefficient matrices up to bandwidth 16: every code path, fast executions.
const sphaera::fuzz::TransformEntry inverse_entry = {
    "ylminverse",
    "Usage: sph_data = ylminverse(sph_harm_coeff)\n",
    "Error: coeffs must be a square matrix.",
    nullptr,
    "Error: input coeffs must be recorded as double (real or complex).",
    16,
    false,
};

std::unique_ptr<sphaera::testing::Module> loaded;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  loaded = std::make_unique<sphaera::testing::Module>(inverse_entry.module);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (!loaded) LLVMFuzzerInitialize(nullptr, nullptr);
  return sphaera::fuzz::run_transform_input(inverse_entry, *loaded, data, size);
}
