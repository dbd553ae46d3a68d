// The substitute host: an array type holding every class a caller can pass,
// and the gateway operations over it.  Data buffers are allocated to their
// exact byte size, so a module that reads an argument past its end is caught
// by the address sanitizer.

#include "substitute_host.h"

#include <algorithm>
#include <csetjmp>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <map>
#include <new>
#include <set>
#include <string>
#include <utility>
#include <vector>

// Runs a gateway function inside an imitation host and reports what it returned, raised, printed
// and left allocated. Every array is built by new_array, which registers it; arrays made while a
// call is running are also listed in the global scope, and substitute::call releases those still
// listed once the gateway ends. Storing an array in a cell or returning it as an output takes it
// off that list. Errors and interrupts reach substitute::call as C++ exceptions or, with unwinding
// off, through longjmp. The bookkeeping is global and unlocked, and follows one call at a time.
struct mxArray {
  mxClassID cls = mxDOUBLE_CLASS;
  // The creating functions give at least two entries, padding with 1 where needed, so mxGetM can
  // read dims[0] unchecked.
  std::vector<mwSize> dims{0, 0};
  bool complex = false;
  bool sparse = false;
  // The product of dims for a full array or a cell; for a sparse one the number of nonzeros asked
  // for, whatever dims say.
  std::size_t stored = 0;        // elements held by each data buffer
  unsigned char* re = nullptr;   // exactly stored * element_size bytes
  unsigned char* im = nullptr;
  std::vector<mxArray*> cells;   // owned elements of a cell array
};

namespace {

// Zero marks a class without readable elements (cell, struct, function handle, unknown);
// mxGetScalar and mxCreateNumericArray use it as that test.
std::size_t element_size(mxClassID cls) {
  switch (cls) {
    case mxDOUBLE_CLASS: return sizeof(double);
    case mxSINGLE_CLASS: return sizeof(float);
    case mxINT8_CLASS: case mxUINT8_CLASS: return 1;
    case mxINT16_CLASS: case mxUINT16_CLASS: return 2;
    case mxINT32_CLASS: case mxUINT32_CLASS: return 4;
    case mxINT64_CLASS: case mxUINT64_CLASS: return 8;
    case mxCHAR_CLASS: return sizeof(char16_t);
    case mxLOGICAL_CLASS: return 1;
    default: return 0;
  }
}

// Applies to each request on its own, not to the running total; a request of exactly this size
// still passes.
std::size_t allocation_limit = std::numeric_limits<std::size_t>::max();

// Bookkeeping of one gateway call, as a host keeps it.
struct CallScope {
  bool active = false;
  substitute::Gateway gateway = nullptr;
  // Blocks from mxMalloc that the gateway has not yet freed; what remains at the end is counted
  // and freed by substitute::call.
  std::set<void*> host_blocks;
  std::set<mxArray*> temporaries;  // created during the call, not yet owned elsewhere
  std::string printed;
  std::vector<std::string> warnings;
};
CallScope scope;
// Includes arrays nested in cells, and those made outside a call.
std::set<mxArray*> all_arrays;
std::size_t all_blocks = 0;

// Where mexErrMsgTxt jumps to while unwinding is off and a call is running,
// and the message it carries there.
bool error_unwinding = true;
// Points into the frame of substitute::call, so it must be null again before that function
// returns.
std::jmp_buf* raise_target = nullptr;
// Global because a longjmp carries only an int; the text has to outlive the frames being skipped.
std::string raised_message;
std::string raised_id;

// The exit handler each module registered, by its gateway.
std::map<substitute::Gateway, void (*)()> exit_handlers;

// The interrupt hook: polls counted since the request, and the poll from
// which an interrupt is pending (0: none requested).
std::size_t polls_seen = 0;
std::size_t interrupt_from = 0;

[[noreturn]] void fail(const std::string& message) { throw substitute::HostError{message}; }

// True when the product fits; on overflow `out` holds the wrapped value and must not be used.
bool multiply_fits(std::size_t a, std::size_t b, std::size_t& out) {
  return !__builtin_mul_overflow(a, b, &out);
}

// Gives zeroed storage, or null for zero bytes, so empty arrays and classes of size 0 have no
// buffer. Three doubles take exactly 24 bytes, with no padding to hide an overrun.
unsigned char* allocate_data(std::size_t count, std::size_t size) {
  std::size_t bytes = 0;
  if (!multiply_fits(count, size, bytes) || bytes > allocation_limit)
    fail("out of memory or dimension too large for Octave's index type");
  if (bytes == 0) return nullptr;
  auto* p = static_cast<unsigned char*>(std::calloc(1, bytes));
  if (p == nullptr) fail("out of memory or dimension too large for Octave's index type");
  return p;
}

mxArray* register_array(mxArray* a) {
  all_arrays.insert(a);
  if (scope.active) scope.temporaries.insert(a);
  return a;
}

// Dimensions {2, 3, 4} give 24. The product runs left to right and raises at the first overflow,
// even if a later dimension is 0.
std::size_t count_of(const std::vector<mwSize>& dims) {
  std::size_t n = 1;
  for (mwSize d : dims)
    if (!multiply_fits(n, d, n)) fail("out of memory or dimension too large for Octave's index type");
  return n;
}

// Registration comes last, so an array whose buffers could not be allocated never enters the
// bookkeeping.
mxArray* new_array(mxClassID cls, std::vector<mwSize> dims, bool complex, bool sparse,
                   std::size_t stored) {
  auto* a = new mxArray;
  a->cls = cls;
  a->dims = std::move(dims);
  a->complex = complex;
  a->sparse = sparse;
  a->stored = stored;
  try {
    if (cls == mxCELL_CLASS) {
      a->cells.assign(stored, nullptr);
    } else {
      a->re = allocate_data(stored, element_size(cls));
      if (complex) a->im = allocate_data(stored, element_size(cls));
    }
  } catch (...) {
    // If the imaginary buffer is the one that failed, the real one already exists and has to go;
    // otherwise re is null and free does nothing.
    std::free(a->re);
    delete a;
    throw;
  }
  return register_array(a);
}

// Reads the real part only and does not check k against `stored`. Classes without elements raise
// an error instead of returning; 64-bit integers beyond 2^53 may be rounded.
double element_as_double(const mxArray* a, std::size_t k) {
  switch (a->cls) {
    case mxDOUBLE_CLASS: return reinterpret_cast<const double*>(a->re)[k];
    case mxSINGLE_CLASS: return reinterpret_cast<const float*>(a->re)[k];
    case mxINT8_CLASS: return reinterpret_cast<const std::int8_t*>(a->re)[k];
    case mxUINT8_CLASS: return reinterpret_cast<const std::uint8_t*>(a->re)[k];
    case mxINT16_CLASS: return reinterpret_cast<const std::int16_t*>(a->re)[k];
    case mxUINT16_CLASS: return reinterpret_cast<const std::uint16_t*>(a->re)[k];
    case mxINT32_CLASS: return reinterpret_cast<const std::int32_t*>(a->re)[k];
    case mxUINT32_CLASS: return reinterpret_cast<const std::uint32_t*>(a->re)[k];
    case mxINT64_CLASS: return static_cast<double>(reinterpret_cast<const std::int64_t*>(a->re)[k]);
    case mxUINT64_CLASS: return static_cast<double>(reinterpret_cast<const std::uint64_t*>(a->re)[k]);
    case mxCHAR_CLASS: return reinterpret_cast<const char16_t*>(a->re)[k];
    case mxLOGICAL_CLASS: return a->re[k] != 0 ? 1.0 : 0.0;
    case mxSTRUCT_CLASS: fail("wrong type argument 'scalar struct'");
    case mxFUNCTION_CLASS: fail("wrong type argument 'function handle'");
    default: fail("wrong type argument 'cell array'");
  }
}

// Frees the whole tree below a cell array, and takes each array out of both sets so that no freed
// pointer stays listed.
void release_array(mxArray* a) {
  if (a == nullptr) return;
  for (mxArray* c : a->cells) release_array(c);
  std::free(a->re);
  std::free(a->im);
  all_arrays.erase(a);
  scope.temporaries.erase(a);
  delete a;
}

// Removes `a` (and its cells) from the call's temporaries: something else owns it now.
void adopt(mxArray* a) {
  if (a == nullptr) return;
  // Only `a` itself needs erasing: mxSetCell and mxDuplicateArray adopted its elements when they
  // put them in.
  scope.temporaries.erase(a);
}

// printf's formatting of a variadic call's arguments, whole.
std::string formatted(const char* format, va_list args) {
  va_list copy;
  // The first vsnprintf only measures, and uses up its argument list; the copy keeps `args` intact
  // for the second one.
  va_copy(copy, args);
  const int n = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  if (n <= 0) return std::string();
  // One extra character for the terminating zero vsnprintf writes; the resize below drops it
  // again.
  std::string text(static_cast<std::size_t>(n) + 1, '\0');
  std::vsnprintf(text.data(), text.size(), format, args);
  text.resize(static_cast<std::size_t>(n));
  return text;
}

}  // namespace

extern "C" {

mwSize mxGetM(const mxArray* a) { return a->dims[0]; }

// Folds all dimensions after the first into one: a 2 x 3 x 4 array has 12 columns.
mwSize mxGetN(const mxArray* a) {
  std::size_t n = 1;
  for (std::size_t i = 1; i < a->dims.size(); ++i) n *= a->dims[i];
  return n;
}

mwSize mxGetNumberOfDimensions(const mxArray* a) { return a->dims.size(); }
const mwSize* mxGetDimensions(const mxArray* a) { return a->dims.data(); }
// Counts by dims, not by stored values: a 5 x 5 sparse array with 3 nonzeros gives 25.
mwSize mxGetNumberOfElements(const mxArray* a) { return count_of(a->dims); }
mxClassID mxGetClassID(const mxArray* a) { return a->cls; }

// Like a real host, these hand out the data of any numeric class as it is
// stored; only the caller's class checks make reading it as doubles safe.
double* mxGetPr(const mxArray* a) { return reinterpret_cast<double*>(a->re); }
double* mxGetPi(const mxArray* a) { return reinterpret_cast<double*>(a->im); }
void* mxGetData(const mxArray* a) { return a->re; }

bool mxIsDouble(const mxArray* a) { return a->cls == mxDOUBLE_CLASS; }
bool mxIsSparse(const mxArray* a) { return a->sparse; }
bool mxIsComplex(const mxArray* a) { return a->complex; }
bool mxIsEmpty(const mxArray* a) { return mxGetNumberOfElements(a) == 0; }
bool mxIsCell(const mxArray* a) { return a->cls == mxCELL_CLASS; }
bool mxIsChar(const mxArray* a) { return a->cls == mxCHAR_CLASS; }
bool mxIsLogical(const mxArray* a) { return a->cls == mxLOGICAL_CLASS; }
bool mxIsNumeric(const mxArray* a) {
  // The range test relies on the eight integer classes standing together in mxClassID, from
  // mxINT8_CLASS to mxUINT64_CLASS.
  return a->cls == mxDOUBLE_CLASS || a->cls == mxSINGLE_CLASS || (a->cls >= mxINT8_CLASS && a->cls <= mxUINT64_CLASS);
}

const char* mxGetClassName(const mxArray* a) {
  switch (a->cls) {
    case mxCELL_CLASS: return "cell";
    case mxLOGICAL_CLASS: return "logical";
    case mxCHAR_CLASS: return "char";
    case mxDOUBLE_CLASS: return "double";
    case mxSINGLE_CLASS: return "single";
    case mxINT8_CLASS: return "int8";
    case mxUINT8_CLASS: return "uint8";
    case mxINT16_CLASS: return "int16";
    case mxUINT16_CLASS: return "uint16";
    case mxINT32_CLASS: return "int32";
    case mxUINT32_CLASS: return "uint32";
    case mxINT64_CLASS: return "int64";
    case mxUINT64_CLASS: return "uint64";
    case mxSTRUCT_CLASS: return "struct";
    case mxFUNCTION_CLASS: return "function_handle";
    default: return "unknown";
  }
}

// As in GNU Octave: an empty array, a cell, a struct or a function handle
// cannot be read as a scalar and raises an error; a sparse array gives its
// first stored value.
double mxGetScalar(const mxArray* a) {
  if (element_size(a->cls) == 0) return element_as_double(a, 0);  // raises the class's message
  // Tests `stored` because that is what guards the read: with nothing stored, re is null, also for
  // a sparse array with nonzero dimensions.
  if (a->stored == 0) fail("invalid conversion from empty value to real scalar");
  return element_as_double(a, 0);
}

// "gauss" with len 4 puts "gau" and a zero into buf and returns 1. For a non-char array or len 0,
// buf is left untouched.
int mxGetString(const mxArray* a, char* buf, mwSize len) {
  if (a->cls != mxCHAR_CLASS || len == 0) return 1;
  const std::string text = substitute::text_of(a);
  const std::size_t n = std::min<std::size_t>(text.size(), len - 1);
  std::memcpy(buf, text.data(), n);
  buf[n] = '\0';
  return n == text.size() ? 0 : 1;
}

mxArray* mxDuplicateArray(const mxArray* a) {
  mxArray* copy = new_array(a->cls, a->dims, a->complex, a->sparse, a->stored);
  const std::size_t bytes = a->stored * element_size(a->cls);
  if (bytes > 0) {
    std::memcpy(copy->re, a->re, bytes);
    if (a->complex) std::memcpy(copy->im, a->im, bytes);
  }
  for (std::size_t i = 0; i < a->cells.size(); ++i) {
    if (a->cells[i] == nullptr) continue;
    copy->cells[i] = mxDuplicateArray(a->cells[i]);
    // The copied element now belongs to the copy. Left among the temporaries, it would be released
    // twice at the end of the call: by itself and through its parent.
    adopt(copy->cells[i]);
  }
  return copy;
}

void mxDestroyArray(mxArray* a) { release_array(a); }

void* mxMalloc(std::size_t bytes) {
  if (bytes > allocation_limit) return nullptr;
  // A request for zero bytes still gets a block of its own, so null means failure only.
  void* p = std::malloc(bytes == 0 ? 1 : bytes);
  if (p == nullptr) return nullptr;
  ++all_blocks;
  if (scope.active) scope.host_blocks.insert(p);
  return p;
}

void* mxCalloc(std::size_t count, std::size_t size) {
  std::size_t bytes = 0;
  if (!multiply_fits(count, size, bytes)) return nullptr;
  // Goes through mxMalloc so that the limit and the bookkeeping apply here too.
  void* p = mxMalloc(bytes);
  if (p != nullptr) std::memset(p, 0, bytes);
  return p;
}

void mxFree(void* p) {
  if (p == nullptr) return;
  // During a call only blocks handed out in that same call are accepted. Outside a call nothing is
  // checked, which lets an exit handler free what it holds.
  if (scope.host_blocks.erase(p) == 0 && scope.active) fail("mxFree of memory the host did not give");
  --all_blocks;
  std::free(p);
}

mxArray* mxCreateDoubleMatrix(mwSize rows, mwSize cols, mxComplexity complexity) {
  std::size_t n = 0;
  if (!multiply_fits(rows, cols, n)) fail("out of memory or dimension too large for Octave's index type");
  return new_array(mxDOUBLE_CLASS, {rows, cols}, complexity == mxCOMPLEX, false, n);
}

mxArray* mxCreateNumericArray(mwSize ndim, const mwSize* dims, mxClassID cls, mxComplexity complexity) {
  // Char and logical have an element size, so they must be refused by name.
  if (element_size(cls) == 0 || cls == mxCHAR_CLASS || cls == mxLOGICAL_CLASS)
    fail("mxCreateNumericArray: not a numeric class");
  std::vector<mwSize> d(dims, dims + ndim);
  while (d.size() < 2) d.push_back(1);
  // As a host does, trailing singleton dimensions beyond the second go.
  while (d.size() > 2 && d.back() == 1) d.pop_back();
  // Counted in a statement of its own because d is moved from in the next one, where the order of
  // evaluating arguments is not fixed.
  const std::size_t n = count_of(d);
  return new_array(cls, std::move(d), complexity == mxCOMPLEX, false, n);
}

mxArray* mxCreateCellMatrix(mwSize rows, mwSize cols) {
  std::size_t n = 0;
  if (!multiply_fits(rows, cols, n)) fail("out of memory or dimension too large for Octave's index type");
  return new_array(mxCELL_CLASS, {rows, cols}, false, false, n);
}

mxArray* mxCreateString(const char* text) {
  const std::size_t n = std::strlen(text);
  // Empty text becomes 0 x 0, any other 1 x n.
  mxArray* a = new_array(mxCHAR_CLASS, {n == 0 ? 0u : 1u, n}, false, false, n);
  auto* chars = reinterpret_cast<char16_t*>(a->re);
  // Through unsigned char, a byte such as 0xE9 is stored as 233 and not sign-extended to a large
  // code; text_of narrows it back to the same byte.
  for (std::size_t i = 0; i < n; ++i) chars[i] = static_cast<unsigned char>(text[i]);
  return a;
}

mxArray* mxCreateDoubleScalar(double value) {
  mxArray* a = mxCreateDoubleMatrix(1, 1, mxREAL);
  *mxGetPr(a) = value;
  return a;
}

// Zeroed all the same: a module that leaves part of it unwritten gives zeros
// here, and the tests that compare against independent values see them.
mxArray* mxCreateUninitNumericArray(mwSize ndims, const mwSize* dims, mxClassID cls,
                                    mxComplexity complexity) {
  return mxCreateNumericArray(ndims, dims, cls, complexity);
}

char* mxArrayToString(const mxArray* a) {
  if (a->cls != mxCHAR_CLASS) return nullptr;
  const std::string s = substitute::text_of(a);
  auto* text = static_cast<char*>(mxMalloc(s.size() + 1));
  if (text == nullptr) return nullptr;
  std::memcpy(text, s.c_str(), s.size() + 1);
  return text;
}

// Column-major and zero-based: in a 3 x 4 array, subscripts {2, 1} give 2 + 1 * 3 = 5. Subscripts
// beyond the array's dimensions are ignored, and none is range-checked.
mwIndex mxCalcSingleSubscript(const mxArray* a, mwSize nsubs, const mwIndex* subs) {
  mwIndex index = 0;
  mwIndex stride = 1;
  for (mwSize i = 0; i < nsubs && i < a->dims.size(); ++i) {
    index += subs[i] * stride;
    stride *= a->dims[i];
  }
  return index;
}

void mxSetCell(mxArray* cell, mwIndex index, mxArray* value) {
  if (cell->cls != mxCELL_CLASS || index >= cell->cells.size()) fail("mxSetCell: index out of range");
  // The cell owns its elements, so the one being replaced is freed here and pointers to it from
  // mxGetCell become invalid.
  release_array(cell->cells[index]);
  cell->cells[index] = value;
  adopt(value);
}

// The result still belongs to the cell. Null means an unset element as well as a bad index, where
// mxSetCell raises an error.
mxArray* mxGetCell(const mxArray* cell, mwIndex index) {
  if (cell->cls != mxCELL_CLASS || index >= cell->cells.size()) return nullptr;
  return cell->cells[index];
}

void mexErrMsgTxt(const char* message) {
  if (raise_target != nullptr) {
    raised_message = message;
    // Otherwise the identifier of an earlier error would be reported with this message.
    raised_id.clear();
    std::longjmp(*raise_target, 1);
  }
  fail(message);
}

void mexErrMsgIdAndTxt(const char* id, const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string text = formatted(format, args);
  va_end(args);
  if (raise_target != nullptr) {
    // Nothing of this frame may be left to release: the jump skips it.
    raised_message.assign(text);
    raised_id.assign(id);
    // The temporary takes over the text's storage and frees it at the end of this statement;
    // clear() would keep the storage allocated.
    std::string().swap(text);
    std::longjmp(*raise_target, 1);
  }
  throw substitute::HostError{std::move(text), id};
}

int mexAtExit(void (*handler)(void)) {
  // Filed under the gateway now running; outside a call there is none, and the handler is not
  // recorded.
  if (scope.active) exit_handlers[scope.gateway] = handler;
  return 0;
}

// Asking is what advances the count: after request_interrupt_after(3), two polls give false, and
// the third and later ones true until the interrupt is raised or a new request is made.
bool substituteInterruptPending(void) {
  ++polls_seen;
  return interrupt_from != 0 && polls_seen >= interrupt_from;
}

void substituteRaiseInterrupt(void) {
  // Used up here, so the next call does not start out interrupted.
  interrupt_from = 0;
  // The value 2 lets substitute::call tell an interrupt from an error, which jumps with 1.
  if (raise_target != nullptr) std::longjmp(*raise_target, 2);
  throw substitute::HostInterrupt{};
}

int mexPrintf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  const std::string text = formatted(format, args);
  va_end(args);
  scope.printed += text;
  return static_cast<int>(text.size());
}

void mexWarnMsgIdAndTxt(const char* id, const char* format, ...) {
  va_list args;
  va_start(args, format);
  const std::string text = formatted(format, args);
  va_end(args);
  scope.warnings.push_back(std::string(id) + ": " + text);
}

}  // extern "C"

namespace substitute {

namespace {
Array owned(mxArray* a) {
  // Taken off the temporaries first, so that the end of a call does not release an array the
  // wrapper still points to.
  adopt(a);
  return Array(a);
}
}  // namespace

// Values fill column by column; missing ones stay zero and surplus ones are dropped. An empty `im`
// makes the array real.
Array make_double(std::size_t rows, std::size_t cols, const std::vector<double>& re,
                  const std::vector<double>& im) {
  Array a = owned(mxCreateDoubleMatrix(rows, cols, im.empty() ? mxREAL : mxCOMPLEX));
  const std::size_t n = rows * cols;
  if (!re.empty()) std::copy_n(re.begin(), std::min(n, re.size()), mxGetPr(a.get()));
  if (!im.empty()) std::copy_n(im.begin(), std::min(n, im.size()), mxGetPi(a.get()));
  return a;
}

Array make_scalar(double value) { return owned(mxCreateDoubleScalar(value)); }
Array make_empty() { return make_double(0, 0); }

// Takes any class, including those mxCreateNumericArray refuses, and keeps trailing singleton
// dimensions: {2, 3, 1} stays three-dimensional.
Array make_numeric(mxClassID cls, const std::vector<std::size_t>& dims, bool complex) {
  std::vector<mwSize> d(dims.begin(), dims.end());
  while (d.size() < 2) d.push_back(1);
  const std::size_t n = count_of(d);
  return owned(new_array(cls, d, complex && cls != mxCELL_CLASS, false, n));
}

Array make_sparse(std::size_t rows, std::size_t cols, std::size_t nonzeros, bool complex) {
  return owned(new_array(mxDOUBLE_CLASS, {rows, cols}, complex, true, nonzeros));
}

Array make_cell(std::size_t rows, std::size_t cols) { return owned(mxCreateCellMatrix(rows, cols)); }
Array make_text(const std::string& text) { return owned(mxCreateString(text.c_str())); }

std::vector<double> real_part(const mxArray* a) {
  std::vector<double> out(a->stored);
  for (std::size_t k = 0; k < a->stored; ++k) out[k] = element_as_double(a, k);
  return out;
}

std::vector<double> imag_part(const mxArray* a) {
  // Only double data is read back; other complex classes give an empty vector, just like a real
  // array.
  if (!a->complex || a->cls != mxDOUBLE_CLASS) return {};
  const auto* p = reinterpret_cast<const double*>(a->im);
  return std::vector<double>(p, p + a->stored);
}

std::string text_of(const mxArray* a) {
  std::string s;
  if (a->cls != mxCHAR_CLASS) return s;
  const auto* chars = reinterpret_cast<const char16_t*>(a->re);
  for (std::size_t i = 0; i < a->stored; ++i) s.push_back(static_cast<char>(chars[i]));
  return s;
}

CallOutcome call(Gateway gateway, const std::vector<const mxArray*>& inputs, int nlhs) {
  CallOutcome outcome;
  scope = CallScope{};
  scope.active = true;
  scope.gateway = gateway;
  // One slot exists even for nlhs 0, since a gateway may still set plhs[0], the value a host shows
  // as ans.
  std::vector<mxArray*> plhs(static_cast<std::size_t>(std::max(nlhs, 1)), nullptr);
  mxArray** slots = plhs.data();
  const int nrhs = static_cast<int>(inputs.size());
  const mxArray** prhs = const_cast<const mxArray**>(inputs.data());
  std::jmp_buf target;
  try {
    // With unwinding on, errors arrive as exceptions and destructors in the gateway run. With it
    // off, setjmp marks the return point, and a raised error skips those destructors.
    if (error_unwinding) {
      gateway(nlhs, slots, nrhs, prhs);
    } else if (const int jumped = setjmp(target); jumped == 0) {
      raise_target = &target;
      gateway(nlhs, slots, nrhs, prhs);
      raise_target = nullptr;
    } else {
      raise_target = nullptr;
      if (jumped == 2) {
        outcome.interrupted = true;
      } else {
        outcome.raised = true;
        outcome.error = raised_message;
        outcome.error_id = raised_id;
      }
    }
  } catch (const HostError& e) {
    // Needed even with unwinding off: fail() inside a host operation throws in either mode,
    // passing over the reset after the gateway call.
    raise_target = nullptr;
    outcome.raised = true;
    outcome.error = e.message;
    outcome.error_id = e.id;
  } catch (const HostInterrupt&) {
    raise_target = nullptr;
    outcome.interrupted = true;
  }
  scope.active = false;
  // A host discards the outputs of a call that raised or was interrupted.
  for (mxArray*& out : plhs) {
    if (out == nullptr) continue;
    // Outputs leave the temporaries before the sweep below, which would otherwise free arrays the
    // caller is about to receive.
    adopt(out);
    if (outcome.raised || outcome.interrupted) {
      release_array(out);
      out = nullptr;
    }
  }
  // Unset slots are passed on as null, so outputs has max(nlhs, 1) entries whatever the gateway
  // did.
  for (mxArray* out : plhs) outcome.outputs.emplace_back(out);
  outcome.printed = scope.printed;
  outcome.warnings = scope.warnings;
  // A copy, because release_array erases from the temporaries and would upset a loop running over
  // the set itself.
  std::vector<mxArray*> leftovers(scope.temporaries.begin(), scope.temporaries.end());
  for (mxArray* a : leftovers) release_array(a);
  outcome.host_blocks_released = scope.host_blocks.size();
  for (void* p : scope.host_blocks) {
    // Freed directly: mxFree would erase from the set this loop is walking.
    std::free(p);
    --all_blocks;
  }
  scope = CallScope{};
  return outcome;
}

void unload(Gateway gateway) {
  const auto it = exit_handlers.find(gateway);
  if (it == exit_handlers.end()) return;
  void (*handler)() = it->second;
  // Removed before it runs, so a second unload does nothing until the gateway registers a handler
  // again.
  exit_handlers.erase(it);
  if (handler != nullptr) handler();
}

// Polls count from this request on; 0 withdraws a pending one.
void request_interrupt_after(std::size_t polls) {
  polls_seen = 0;
  interrupt_from = polls;
}

std::size_t interrupt_polls() { return polls_seen; }

void set_allocation_limit(std::size_t bytes) { allocation_limit = bytes; }
void set_error_unwinding(bool unwind) { error_unwinding = unwind; }
std::size_t live_arrays() { return all_arrays.size(); }
std::size_t live_host_blocks() { return all_blocks; }

}  // namespace substitute
