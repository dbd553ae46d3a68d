// Fuzz target of the forward transform's entry (see fuzz_transform.h).

#include "tests/fuzz/fuzz_transform.h"

namespace {

// Sample grids up to bandwidth 16: every code path, fast executions.
const sphaera::fuzz::TransformEntry forward_entry = {
    "ylmforward",
    "Usage: sph_harm_coeff = ylmforward(sph_data)\n",
    "Error: data must be a square matrix.",
    "Error: rows must be even.",
    "Error: input data must be recorded as double (real or complex).",
    32,
    true,
};

std::unique_ptr<sphaera::testing::Module> loaded;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  loaded = std::make_unique<sphaera::testing::Module>(forward_entry.module);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (!loaded) LLVMFuzzerInitialize(nullptr, nullptr);
  return sphaera::fuzz::run_transform_input(forward_entry, *loaded, data, size);
}
