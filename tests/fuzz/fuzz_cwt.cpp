// Fuzz target of the rotation and wavelet transform gateways: ylm_rotate,
// wav_cwt and wav_coefficients (picked by the first byte), each with a
// well-formed call or any argument list at all.
//
// Input layout (missing bytes read as zero):
//   module and flags | call settings | interrupt | arguments...
// With the "well formed" flag the call is one the module must answer: a
// small dense argument of the right shape (for ylm_rotate and wav_cwt one
// matrix or a stack of two; for wav_cwt now and then a map of any nlat x
// nlon with 'grid' and 'phi0'), angles or scales from the input (any finite
// value, or positive scales), a known wavelet name, and up to three valid
// options (a repeat is skipped).  It must then succeed, unless an
// allocation limit or an interrupt stops it.  Otherwise up to eight
// arguments of any kind: a call may fail, but only with a message that
// names the function or memory.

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

sphaera::fuzz::Family<3> family{{"ylm_rotate", "wav_cwt", "wav_coefficients"}};

// A known wavelet name and one or two scales.
void add_wavelet_and_scales(ByteReader& r, ArgumentList& args) {
  add_wavelet(r, args);
  add_scales(r, args, 1 + read_byte(r) % 2);
}

// A finite value from the input, of any size.
double finite_value(ByteReader& r) {
  const double v = sphaera::fuzz::read_value(r);
  return std::isfinite(v) ? v : 1.0;
}

void well_formed_call(ByteReader& r, std::size_t which, ArgumentList& args) {
  const std::size_t B = 1 + read_byte(r) % 6;
  const sphaera::fuzz::Limits limits{16, 256};
  // The kind byte: complex or real, and for ylm_rotate and wav_cwt one
  // matrix or a stack of two.
  const std::uint8_t form = read_byte(r);
  const Kind kind = form & 1 ? Kind::complex_double : Kind::dense_double;
  const auto shape = [&](std::size_t side) {
    return (form >> 1) & 1 ? std::vector<std::size_t>{side, side, 2} : std::vector<std::size_t>{side, side};
  };
  if (which == 0) {
    sphaera::fuzz::add_argument(r, limits, args, kind, shape(B));
    for (int k = 0; k < 3; ++k) push(args, substitute::make_scalar(finite_value(r)));
  } else if (which == 1) {
    // Now and then a map on another grid: any rule, nlat x nlon of the
    // sizes the rule takes, any finite phi0.
    const std::uint8_t grid = read_byte(r);
    if (grid & 1) {
      static constexpr const char* rules[] = {"fejer1", "clenshaw_curtis", "gauss", "driscoll_healy"};
      const std::size_t rule = (grid >> 1) % 4;
      std::size_t nlat = 1 + read_byte(r) % 9;
      const std::size_t nlon = 1 + read_byte(r) % 12;
      if (rule == 1 && nlat < 2) nlat = 2;
      if (rule == 3 && nlat % 2 != 0) ++nlat;
      std::vector<std::size_t> dims{nlat, nlon};
      if ((form >> 1) & 1) dims.push_back(2);
      sphaera::fuzz::add_argument(r, limits, args, kind, dims);
      add_wavelet_and_scales(r, args);
      push(args, substitute::make_text("grid"));
      push(args, substitute::make_text(rules[rule]));
      push(args, substitute::make_text("phi0"));
      push(args, substitute::make_scalar(finite_value(r)));
    } else {
      sphaera::fuzz::add_argument(r, limits, args, kind, shape(2 * B));
      add_wavelet_and_scales(r, args);
    }
  } else {
    add_wavelet_and_scales(r, args);
    push(args, substitute::make_scalar(static_cast<double>(B)));
  }
  const std::string wavelet = which == 0 ? "" : substitute::text_of(args.inputs[which == 1 ? 1 : 0]);
  const int pairs = read_byte(r) % 4;
  bool given[3] = {false, false, false};  // an option given twice is refused: each at most once
  for (int p = 0; p < pairs; ++p) {
    const std::uint8_t choice = read_byte(r);
    const int option = which == 1 && choice % 3 == 1 ? 1 : which != 0 && choice % 3 == 2 ? 2 : 0;
    if (given[option]) continue;
    given[option] = true;
    if (which == 1 && choice % 3 == 1) {
      push(args, substitute::make_text("orientations"));
      push(args, substitute::make_scalar(1 + (choice >> 2) % 6));
    } else if (which != 0 && choice % 3 == 2) {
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
                                  [](std::size_t which) { return which == 2 ? 2 : 1; });
  return 0;
}
