/*
 * Decodes a string of bytes into host arrays, calls a module with them and aborts the process at
 * the first broken rule. A harness fills an ArgumentList through add_argument, takes the call's
 * settings from the same reader, runs checked_call and passes the outcome to check_contract. The
 * first of these two checks looks at memory and arguments, the second at messages and results.
 * Everything draws on one ByteReader, so the order and number of reads give each byte its meaning,
 * and changing them changes what a stored input does.
 */
#include "tests/fuzz/fuzz_arguments.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace sphaera::fuzz {

// The position stops at the size, so an exhausted or empty reader never touches its data pointer.
std::uint8_t read_byte(ByteReader& r) { return r.pos < r.size ? r.data[r.pos++] : 0; }

std::uint64_t read_u64(ByteReader& r) {
  std::uint64_t v = 0;
  // The byte is widened before the shift, since shifting a promoted int by up to 56 bits would be
  // undefined. An input that ends after the bytes 1 and 2 gives 0x0201.
  for (int i = 0; i < 8; ++i) v |= std::uint64_t{read_byte(r)} << (8 * i);
  return v;
}

// One byte selects the source. Values 0 to 26 index the palette, 27 to 127 give quarters from
// -17.25 to 7.75 (100 gives 1.0), and 128 upwards takes eight more bytes as the bit pattern. An
// exhausted input therefore reads as 0.0.
double read_value(ByteReader& r) {
  using L = std::numeric_limits<double>;
  // Values at the edges of double arithmetic: 1e154 squared is still finite, for instance, but the
  // sum of two such squares overflows. Inserting an entry shifts the meaning of the bytes after
  // it, and the table must stay shorter than 128 entries to leave room for the quarters.
  static const double palette[] = {
      0.0,          -0.0,          1.0,        -1.0,      0.5,      2.0,         4.0,
      3.9999999999, L::quiet_NaN(), L::infinity(), -L::infinity(), L::max(), -L::max(), L::min(),
      L::denorm_min(), -L::denorm_min(), 1e-300,   1e300,    1e16,     -1e-16,      3.141592653589793,
      0.999999,     1e-13,         -4.0,       1e154,     -1e154,   6.283185307179586,
  };
  constexpr std::uint8_t palette_size = sizeof(palette) / sizeof(palette[0]);
  const std::uint8_t b = read_byte(r);
  if (b < palette_size) return palette[b];
  if (b < 128) return (static_cast<int>(b) - 96) * 0.25;  // small multiples of a quarter
  double v = 0.0;
  const std::uint64_t bits = read_u64(r);
  // Copying the bytes reinterprets the bits without breaking the aliasing rules, and any pattern
  // is possible, NaN payloads included.
  std::memcpy(&v, &bits, sizeof v);
  return v;
}

namespace {

// An empty list gives 1, the empty product, while a single zero dimension gives 0.
std::size_t element_count(const std::vector<std::size_t>& dims) {
  std::size_t n = 1;
  for (std::size_t d : dims) n *= d;
  return n;
}

// A deterministic stream for filling large arrays from a short input.
std::uint64_t splitmix(std::uint64_t& state) {
  // The state moves by a fixed odd step and the mixing works on a copy, so a seed of zero, as an
  // exhausted input supplies, still yields a varied stream.
  std::uint64_t z = (state += 0x9e3779b97f4a7c15ULL);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  return z ^ (z >> 31);
}

// Fills n doubles: a cycle of values from the input, a smooth random spread,
// or that spread salted with the palette's troublemakers.
void fill_doubles(ByteReader& r, double* p, std::size_t n) {
  // Returns before reading anything, so an empty array uses up no input. It also keeps the
  // remainder by n below from dividing by zero.
  if (p == nullptr || n == 0) return;
  const std::uint8_t mode = read_byte(r) % 3;
  if (mode == 0) {
    // Between 1 and 8 values, matching the array below. With the input exhausted, k is 1 and the
    // value 0.0, so the whole array becomes zeros.
    const std::size_t k = 1 + read_byte(r) % 8;
    double values[8];
    for (std::size_t i = 0; i < k; ++i) values[i] = read_value(r);
    for (std::size_t i = 0; i < n; ++i) p[i] = values[i % k];
    return;
  }
  // One seed fills any length. The shift keeps 53 bits, which a double holds exactly; scaling by
  // 2^-52 gives [0, 2) and subtracting 1 gives [-1, 1). A shifted value of 2^52 becomes 0.0.
  std::uint64_t state = read_u64(r);
  for (std::size_t i = 0; i < n; ++i)
    p[i] = static_cast<double>(splitmix(state) >> 11) * 0x1.0p-52 - 1.0;
  if (mode == 2) {
    const std::size_t k = 1 + read_byte(r) % 8;
    for (std::size_t i = 0; i < k; ++i) {
      // The factor 131 spreads one byte over positions up to 33405 before the remainder, so large
      // arrays are not salted just at their start: byte 40 with n = 4096 hits 5240 - 4096 = 1144.
      // Positions may repeat, and the later value then stands.
      const std::size_t at = static_cast<std::size_t>(read_byte(r)) * 131 % n;
      p[at] = read_value(r);
    }
  }
}

// Random bytes for the classes that are not double. Unlike fill_doubles, it takes its eight seed
// bytes even when there is nothing to fill.
void fill_bytes(ByteReader& r, void* p, std::size_t bytes) {
  if (p == nullptr) return;
  std::uint64_t state = read_u64(r);
  auto* out = static_cast<unsigned char*>(p);
  for (std::size_t i = 0; i < bytes; ++i) out[i] = static_cast<unsigned char>(splitmix(state));
}

// Bytes per stored element, which bound what fill_bytes may write. Classes not listed give 0, so
// no data of theirs is written or recorded by size.
std::size_t element_size(mxClassID cls) {
  switch (cls) {
    case mxDOUBLE_CLASS: return 8;
    case mxSINGLE_CLASS: return 4;
    case mxINT32_CLASS: return 4;
    case mxCHAR_CLASS: return 2;
    case mxLOGICAL_CLASS: return 1;
    default: return 0;
  }
}

// Counts an array together with everything nested in it, so a 2 x 2 cell holding one scalar counts
// 2. Unset elements are null and count 0.
std::size_t arrays_in(const mxArray* a) {
  if (a == nullptr) return 0;
  std::size_t n = 1;
  if (mxIsCell(a))
    for (std::size_t i = 0; i < mxGetNumberOfElements(a); ++i) n += arrays_in(mxGetCell(a, i));
  return n;
}

}  // namespace

std::vector<std::size_t> read_dims(ByteReader& r, const Limits& limits) {
  // The top two bits choose the number of dimensions: 0 and 3 give two, 1 gives three, 2 gives
  // four.
  const std::size_t ndims = 2 + (read_byte(r) >> 6) % 3;
  std::vector<std::size_t> dims(ndims);
  for (std::size_t& d : dims) d = read_byte(r) % (limits.max_dim + 1);
  // Halving the largest dimension shrinks the array while roughly keeping its shape. With a limit
  // of 4096, 64x64x3 becomes 32x64x3 (6144) and then 32x32x3 (3072).
  while (element_count(dims) > limits.max_elements) {
    auto largest = std::max_element(dims.begin(), dims.end());
    *largest /= 2;
  }
  return dims;
}

void add_argument(ByteReader& r, const Limits& limits, ArgumentList& args, Kind forced,
                  const std::vector<std::size_t>& shape) {
  Kind kind = forced;
  // The remainder excludes count_ itself, so a kind read from the input is a real one: byte 13
  // gives 13 % 11 = 2, a scalar.
  if (kind == Kind::count_) kind = static_cast<Kind>(read_byte(r) % static_cast<int>(Kind::count_));
  std::vector<std::size_t> dims = shape;
  // Called just by the kinds that have a free shape, so the others spend no input on dimensions.
  auto dims_from_input = [&] {
    if (dims.empty()) dims = read_dims(r, limits);
  };

  substitute::Array a;
  switch (kind) {
    case Kind::dense_double:
    case Kind::complex_double: {
      dims_from_input();
      const bool complex = kind == Kind::complex_double;
      a = substitute::make_numeric(mxDOUBLE_CLASS, dims, complex);
      const std::size_t n = element_count(dims);
      fill_doubles(r, mxGetPr(a.get()), n);
      if (complex) fill_doubles(r, mxGetPi(a.get()), n);
      break;
    }
    case Kind::scalar:
      a = substitute::make_scalar(read_value(r));
      break;
    case Kind::empty_double: {
      const std::size_t other = read_byte(r) % (limits.max_dim + 1);
      const std::uint8_t where = read_byte(r) % 3;
      // Gives 0x0, other x 0 or 0 x other, covering arrays that are empty but not 0x0.
      a = substitute::make_double(where == 1 ? other : 0, where == 2 ? other : 0);
      break;
    }
    case Kind::sparse: {
      const std::size_t rows = read_byte(r) % (limits.max_dim + 1);
      const std::size_t cols = read_byte(r) % (limits.max_dim + 1);
      // The number of nonzeros can exceed neither the cells of the matrix nor the element limit.
      // With no cells, no byte is read for it.
      const std::size_t cap = std::min(rows * cols, limits.max_elements);
      const std::size_t nonzeros = cap == 0 ? 0 : read_byte(r) % (cap + 1);
      const bool complex = read_byte(r) & 1;
      a = substitute::make_sparse(rows, cols, nonzeros, complex);
      fill_doubles(r, mxGetPr(a.get()), nonzeros);
      if (complex) fill_doubles(r, mxGetPi(a.get()), nonzeros);
      break;
    }
    case Kind::single:
    case Kind::int32:
    case Kind::text:
    case Kind::logical: {
      dims_from_input();
      const mxClassID cls = kind == Kind::single  ? mxSINGLE_CLASS
                            : kind == Kind::int32 ? mxINT32_CLASS
                            : kind == Kind::text  ? mxCHAR_CLASS
                                                  : mxLOGICAL_CLASS;
      // Text and logical arrays have no imaginary part, and the short circuit means they do not
      // read the byte either.
      const bool complex = (cls == mxSINGLE_CLASS || cls == mxINT32_CLASS) && (read_byte(r) & 1);
      a = substitute::make_numeric(cls, dims, complex);
      const std::size_t bytes = element_count(dims) * element_size(cls);
      fill_bytes(r, mxGetPr(a.get()), bytes);
      if (complex) fill_bytes(r, mxGetPi(a.get()), bytes);
      break;
    }
    case Kind::cell: {
      const std::size_t rows = read_byte(r) % 5;
      const std::size_t cols = read_byte(r) % 5;
      a = substitute::make_cell(rows, cols);
      // An odd byte sets the element and an even one leaves it null, so cells with gaps occur.
      // mxSetCell gives the new scalar to the cell, which releases it later.
      for (std::size_t i = 0; i < rows * cols; ++i)
        if (read_byte(r) & 1) mxSetCell(a.get(), i, mxCreateDoubleScalar(read_value(r)));
      break;
    }
    case Kind::alias:
    case Kind::count_:
      // Repeats the pointer without an entry in owned, so the array is released once and
      // fingerprinted once. A first argument has nothing to repeat and becomes a scalar instead.
      if (!args.inputs.empty()) {
        args.inputs.push_back(args.inputs[read_byte(r) % args.inputs.size()]);
        return;
      }
      a = substitute::make_scalar(read_value(r));
      break;
  }
  // The raw pointer is taken before the move empties the handle.
  args.inputs.push_back(a.get());
  args.owned.push_back(std::move(a));
}

// Works on bytes, not on numeric equality, so an unchanged NaN matches itself and a zero that
// changed sign is noticed. The argument must not be null; cell elements are tested before the
// recursion.
std::string fingerprint(const mxArray* a) {
  std::string s;
  auto put = [&s](const void* p, std::size_t n) { s.append(static_cast<const char*>(p), n); };
  const mxClassID cls = mxGetClassID(a);
  const bool complex = mxIsComplex(a);
  const bool sparse = mxIsSparse(a);
  const std::size_t ndims = mxGetNumberOfDimensions(a);
  put(&cls, sizeof cls);
  put(&complex, sizeof complex);
  put(&sparse, sizeof sparse);
  put(mxGetDimensions(a), ndims * sizeof(mwSize));
  if (cls == mxCELL_CLASS) {
    for (std::size_t i = 0; i < mxGetNumberOfElements(a); ++i) {
      const mxArray* c = mxGetCell(a, i);
      // The element's address is recorded too, so swapping it for an equal copy counts as a
      // change.
      put(&c, sizeof c);
      if (c != nullptr) s += fingerprint(c);
    }
    return s;
  }
  // real_part gives every stored element (a sparse array's nonzeros too).
  const std::vector<double> re = substitute::real_part(a);
  put(re.data(), re.size() * sizeof(double));
  if (complex && mxGetPi(a) != nullptr) put(mxGetPi(a), re.size() * element_size(cls));
  return s;
}

bool all_finite(const std::vector<double>& values) {
  return std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); });
}

// NaN and the infinities fail the comparison with 1e100, so no separate test is needed. A real
// array passes on its empty imaginary part, while sparse and non-double arguments are never
// moderate.
bool all_moderate(const mxArray* a) {
  if (!mxIsDouble(a) || mxIsSparse(a)) return false;
  auto moderate = [](const std::vector<double>& v) {
    return std::all_of(v.begin(), v.end(), [](double x) { return std::fabs(x) <= 1e100; });
  };
  return moderate(substitute::real_part(a)) && moderate(substitute::imag_part(a));
}

void violated(const std::string& what, const substitute::CallOutcome& out) {
  std::fprintf(stderr, "\n*** call violated its contract: %s\n    raised=%d error='%s' printed='%s'\n",
               what.c_str(), out.raised ? 1 : 0, out.error.c_str(), out.printed.c_str());
  // Callers rely on this not returning: check_contract, for one, uses the result right after its
  // null check.
  std::abort();
}

void check_identifier(const char* function, const substitute::CallOutcome& out) {
  if (!out.raised) return;
  if (out.error_id.empty()) {
    // The host's own errors (out of memory, a conversion it refuses) have
    // none; every error the module raises has one.
    const std::string own = std::string(function) + ": ";
    // Comparing the first characters is a prefix test that also works when the message is shorter
    // than the prefix.
    if (out.error.compare(0, own.size(), own) == 0 && out.error.find("out of memory") == std::string::npos)
      violated("an error without an identifier", out);
    return;
  }
  static const char* const faults[] = {"nargin", "nargout", "class",  "size",       "value",
                                       "range",  "option",  "memory", "interrupted"};
  const std::string prefix = std::string("sphaera:") + function + ":";
  bool known = false;
  // The whole identifier must match, so for a function f, sphaera:f:size is accepted and
  // sphaera:f:size2 is not.
  for (const char* f : faults) known = known || out.error_id == prefix + f;
  if (!known) violated("an identifier outside sphaera:" + std::string(function) + ":<fault> (" + out.error_id + ")", out);
}

CallSettings read_settings(ByteReader& r) {
  CallSettings s;
  const std::uint8_t b = read_byte(r);
  // Both 0 and 3 ask for no output, so that case comes up twice as often as one or two outputs.
  s.nlhs = (b & 3) % 3;
  s.unwind = (b & 0x80) == 0;
  // True when bits 2 to 4 are clear. An exhausted input lands here as well and gets a limit of 1
  // byte. The sum below is at least 1, so it cannot be mistaken for 0, which means no limit.
  if ((b >> 2) % 8 == 0) {
    // From a handful of bytes up to a few megabytes, so that each of a call's
    // allocations (copy, zero part, result, workspace) fails in turn.
    const std::uint8_t shift = read_byte(r) % 23;
    s.allocation_limit = (std::size_t{1} << shift) + read_byte(r);
  }
  return s;
}

substitute::CallOutcome checked_call(const testing::Module& module, const ArgumentList& args,
                                     const CallSettings& settings) {
  std::vector<std::string> before;
  before.reserve(args.owned.size());
  for (const substitute::Array& a : args.owned) before.push_back(fingerprint(a.get()));
  // Taken once the arguments exist, so the later differences are due to the call alone.
  const std::size_t arrays_before = substitute::live_arrays();
  const std::size_t blocks_before = substitute::live_host_blocks();

  if (settings.allocation_limit != 0) substitute::set_allocation_limit(settings.allocation_limit);
  substitute::set_error_unwinding(settings.unwind);
  substitute::CallOutcome out = module.call(args.inputs, settings.nlhs);
  // Both settings live in the host and outlast this function, so they are put back before any
  // check and before the next call.
  substitute::set_error_unwinding(true);
  substitute::set_allocation_limit(std::numeric_limits<std::size_t>::max());

  if (substitute::live_host_blocks() != blocks_before) violated("host memory outlives the call", out);
  std::size_t returned = 0;
  for (const substitute::Array& o : out.outputs) returned += arrays_in(o.get());
  // Outputs are the one thing allowed to remain, counted with their nested elements. A call that
  // returns one plain array must raise the count by exactly 1.
  if (substitute::live_arrays() != arrays_before + returned)
    violated("arrays made during the call outlive it", out);
  if (out.raised) {
    if (out.error.empty()) violated("an error without a message", out);
    for (const substitute::Array& o : out.outputs)
      if (o) violated("a raised call left an output", out);
  }
  for (std::size_t i = 0; i < args.owned.size(); ++i)
    if (fingerprint(args.owned[i].get()) != before[i]) violated("the call changed an argument", out);
  return out;
}

// The outcome is judged as interrupted, raised or successful, in that order, and the first two
// return early, so the checks on the result apply to successful calls.
void check_contract(const char* function, const ArgumentList& args, const substitute::CallOutcome& out,
                    const CallSettings& settings, std::size_t interrupt_at, bool well_formed, int most_outputs) {
  if (out.interrupted) {
    if (interrupt_at == 0) violated("interrupted without an interrupt", out);
    for (const substitute::Array& o : out.outputs)
      if (o) violated("an interrupted call left a result", out);
    return;
  }
  if (out.raised) {
    check_identifier(function, out);
    const std::string prefix = std::string(function) + ": ";
    if (out.error.compare(0, prefix.size(), prefix) != 0 && out.error.find("out of memory") == std::string::npos)
      violated("an error that names neither the function nor memory", out);
    // A refusal breaks the contract just when all three excuses are absent: bad arguments, too
    // many outputs asked for, and a memory limit.
    if (well_formed && settings.nlhs <= most_outputs && settings.allocation_limit == 0)
      violated("a well-formed call was refused", out);
    return;
  }
  if (!out.printed.empty()) violated("a successful call printed", out);
  const mxArray* result = out.outputs.empty() ? nullptr : out.outputs[0].get();
  // With no output asked for, a success may return nothing, but a result that is there still goes
  // through the checks below.
  if (settings.nlhs == 0 && result == nullptr) return;
  if (result == nullptr) violated("no result and no error", out);
  if (!mxIsDouble(result) || mxIsSparse(result)) violated("the result is no double array", out);
  // Reads the first argument, so a successful call with a result must have had one. A real result
  // passes on its empty imaginary part.
  if (all_moderate(args.inputs[0]) &&
      (!all_finite(substitute::real_part(result)) || !all_finite(substitute::imag_part(result))))
    violated("finite data of modest size gave a non-finite result", out);
}

}  // namespace sphaera::fuzz
