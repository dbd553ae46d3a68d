// Fuzz target of ylm_analysis (see fuzz_fast_transform.h).

#include "tests/fuzz/fuzz_fast_transform.h"

#include <memory>

namespace {

// Maps up to bandwidth 16: every code path, fast executions.
const sphaera::fuzz::FastTransformEntry entry = {"ylm_analysis", 32, true};

std::unique_ptr<sphaera::testing::Module> loaded;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  loaded = std::make_unique<sphaera::testing::Module>(entry.module);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (!loaded) LLVMFuzzerInitialize(nullptr, nullptr);
  return sphaera::fuzz::run_fast_transform_input(entry, *loaded, data, size);
}
