// Fuzz target of the wavelet calling protocol: any of the seven wavelet
// modules (picked by the first byte) called with any argument list.
//
// Input layout, each field one or more bytes (missing bytes read as zero):
//   module and shape flags | call settings | argument count | arguments...
// With the "well formed" flag the count is the module's own and X, Y, Z are
// dense doubles of one shape, so the formulas themselves meet every value.

#include "tests/fuzz/fuzz_arguments.h"
#include "tests/support/module_loader.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

using sphaera::fuzz::ArgumentList;
using sphaera::fuzz::ByteReader;
using sphaera::fuzz::Kind;

struct WaveletModule {
  const char* name;
  int arg_count;
  bool complex_output;
};

constexpr std::array<WaveletModule, 7> wavelets = {{
    {"wav_hat", 8, false},
    {"wav_normal", 9, false},
    {"wav_normal_uu", 8, false},
    {"wav_normal_uv", 8, false},
    {"wav_gaussdiff", 10, false},
    {"wav_modgauss", 9, true},
    {"wav_stretchedhat", 10, false},
}};

std::array<std::unique_ptr<sphaera::testing::Module>, 7> loaded;

void check_parameter_list(const WaveletModule& w, const substitute::CallOutcome& out) {
  const mxArray* list = out.outputs.empty() ? nullptr : out.outputs[0].get();
  const std::size_t p = static_cast<std::size_t>(w.arg_count - 8);
  if (list == nullptr || !mxIsCell(list) || mxGetM(list) != 1 || mxGetN(list) != 2 * p)
    sphaera::fuzz::violated("the parameter list is not a 1 x 2p cell", out);
  for (std::size_t j = 0; j < p; ++j) {
    const mxArray* name = mxGetCell(list, 2 * j);
    const mxArray* value = mxGetCell(list, 2 * j + 1);
    if (name == nullptr || !mxIsChar(name) || value == nullptr || !mxIsDouble(value) ||
        mxGetNumberOfElements(value) != 1)
      sphaera::fuzz::violated("a parameter list entry is not a name and a scalar", out);
  }
}

std::vector<std::size_t> dimensions_of(const mxArray* a) {
  std::vector<std::size_t> d(mxGetDimensions(a), mxGetDimensions(a) + mxGetNumberOfDimensions(a));
  while (d.size() > 2 && d.back() == 1) d.pop_back();
  return d;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  for (std::size_t i = 0; i < wavelets.size(); ++i)
    loaded[i] = std::make_unique<sphaera::testing::Module>(wavelets[i].name);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (!loaded[0]) LLVMFuzzerInitialize(nullptr, nullptr);
  ByteReader r{data, size, 0};
  const std::uint8_t head = sphaera::fuzz::read_byte(r);
  const std::size_t which = (head & 7) % wavelets.size();
  const bool well_formed = head & 8;
  const WaveletModule& w = wavelets[which];
  const sphaera::fuzz::CallSettings settings = sphaera::fuzz::read_settings(r);
  const int count = well_formed ? w.arg_count : sphaera::fuzz::read_byte(r) % 13;

  const sphaera::fuzz::Limits limits{64, 4096};
  ArgumentList args;
  std::vector<std::size_t> point_shape;
  for (int i = 0; i < count; ++i) {
    if (well_formed && i < 3) {
      if (i == 0) point_shape = sphaera::fuzz::read_dims(r, limits);
      sphaera::fuzz::add_argument(r, limits, args, Kind::dense_double, point_shape);
    } else if (well_formed) {
      const bool plain = sphaera::fuzz::read_byte(r) % 4 != 0;
      sphaera::fuzz::add_argument(r, limits, args, plain ? Kind::scalar : Kind::count_);
    } else {
      sphaera::fuzz::add_argument(r, limits, args);
    }
  }

  const substitute::CallOutcome out =
      sphaera::fuzz::checked_call(*loaded[which], args, settings);

  sphaera::fuzz::check_identifier(w.name, out);
  if (!out.printed.empty()) sphaera::fuzz::violated("a wavelet module printed", out);
  const auto& in = args.inputs;
  if (count == 1 && mxIsEmpty(in[0])) {
    if (!out.raised) check_parameter_list(w, out);
    else if (settings.allocation_limit == 0) sphaera::fuzz::violated("the parameter list query raised", out);
    return 0;
  }
  if (count != w.arg_count) {
    if (!out.raised || out.error != "There are not enough parameters")
      sphaera::fuzz::violated("a wrong argument count was not refused", out);
    return 0;
  }
  // The sizes are compared before anything else is read.
  const bool sizes_differ = mxGetM(in[0]) != mxGetM(in[1]) || mxGetN(in[0]) != mxGetN(in[1]) ||
                            mxGetM(in[2]) != mxGetM(in[0]) || mxGetN(in[2]) != mxGetN(in[0]);
  if (sizes_differ) {
    if (!out.raised || out.error != "'X', 'Y' and 'Z' must have the same size!")
      sphaera::fuzz::violated("points of different sizes were not refused", out);
    return 0;
  }
  if (out.raised) return 0;
  const mxArray* result = out.outputs.empty() ? nullptr : out.outputs[0].get();
  if (result == nullptr) sphaera::fuzz::violated("no result and no error", out);
  if (!mxIsDouble(result) || mxIsSparse(result) || mxGetM(result) != mxGetM(in[0]) ||
      mxGetN(result) != mxGetN(in[0]) || mxIsComplex(result) != w.complex_output)
    sphaera::fuzz::violated("the result is not a double array of the points' size", out);
  // Every dimension of the result is that of X, and Y and Z had them too
  // (trailing dimensions of 1 aside, which a host drops).
  for (const mxArray* a : {result, in[1], in[2]}) {
    if (dimensions_of(a) != dimensions_of(in[0]))
      sphaera::fuzz::violated("a result for points of other dimensions than X's", out);
  }
  return 0;
}
