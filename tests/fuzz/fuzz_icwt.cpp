// Fuzz target of the inverse wavelet transform gateways: wav_icwt and
// wav_frame (picked by the first byte), each with a well-formed call or any
// argument list at all.
//
// Input layout (missing bytes read as zero):
//   module and flags | call settings | interrupt | arguments...
// With the "well formed" flag the call is one the module must answer: for
// wav_icwt a small dense W of the transform's shape (2B x 2B x Ng x K, or a
// stack of two of them), real or complex; for wav_frame a bandwidth; a known
// wavelet name with one or two positive scales (K of them), and up to three
// valid options ('orientations' equal to the third dimension of W, or any
// count for wav_frame; 'params'; 'threads'; a repeat is skipped).  It must
// then succeed, unless an allocation limit or an interrupt stops it.
// Otherwise up to eight arguments of any kind: a call may fail, but only
// with a message that names the function or memory.

#include "tests/fuzz/fuzz_arguments.h"
#include "tests/fuzz/fuzz_wavelet_arguments.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using sphaera::fuzz::add_params;
using sphaera::fuzz::add_scales;
using sphaera::fuzz::add_wavelet;
using sphaera::fuzz::ArgumentList;
using sphaera::fuzz::ByteReader;
using sphaera::fuzz::Kind;
using sphaera::fuzz::push;
using sphaera::fuzz::read_byte;

sphaera::fuzz::Family<2> family{{"wav_icwt", "wav_frame"}};

void well_formed_call(ByteReader& r, std::size_t which, ArgumentList& args) {
  const std::size_t B = 1 + read_byte(r) % 4;
  const std::size_t K = 1 + read_byte(r) % 2;
  std::size_t Ng = 1;
  if (which == 0) {
    const sphaera::fuzz::Limits limits{16, 4096};
    // The form byte: complex or real, one transform or a stack of two, and
    // the orientation count.
    const std::uint8_t form = read_byte(r);
    const Kind kind = form & 1 ? Kind::complex_double : Kind::dense_double;
    Ng = 1 + (form >> 2) % 4;
    std::vector<std::size_t> shape = {2 * B, 2 * B, Ng, K};
    if ((form >> 1) & 1) shape.push_back(2);
    sphaera::fuzz::add_argument(r, limits, args, kind, shape);
    add_wavelet(r, args);
    add_scales(r, args, K);
  } else {
    add_wavelet(r, args);
    add_scales(r, args, K);
    push(args, substitute::make_scalar(static_cast<double>(B)));
  }
  const std::string wavelet = substitute::text_of(args.inputs[which == 0 ? 1 : 0]);
  const int pairs = read_byte(r) % 4;
  bool given[3] = {false, false, false};  // an option given twice is refused: each at most once
  for (int p = 0; p < pairs; ++p) {
    const std::uint8_t choice = read_byte(r);
    const int option = choice % 3;
    if (given[option]) continue;
    given[option] = true;
    if (option == 1) {
      push(args, substitute::make_text("orientations"));
      push(args, substitute::make_scalar(static_cast<double>(which == 0 ? Ng : 1 + (choice >> 2) % 6)));
    } else if (option == 2) {
      add_params(r, args, wavelet.c_str());
    } else {
      push(args, substitute::make_text("threads"));
      push(args, substitute::make_scalar(1 + (choice >> 2) % 8));
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  family.load();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  sphaera::fuzz::run_family_input(family, data, size, well_formed_call,
                                  [](std::size_t which) { return which == 0 ? 2 : 3; });
  return 0;
}
