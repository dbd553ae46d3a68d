// Test-side view of the substitute host: building argument arrays of every
// class a caller can pass, calling a module's gateway exactly as a host does,
// and reading back what it returned, raised and printed.
#pragma once

#include "mex_api.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace substitute {

// Raised by mexErrMsgTxt, mexErrMsgIdAndTxt and by host operations that
// fail; ends the call.  `id` is empty for an error raised without one.
struct HostError {
  std::string message;
  std::string id{};
};

// Raised when a module hands a pending interrupt back to the host.
struct HostInterrupt {};

struct ArrayDeleter {
  void operator()(mxArray* a) const { mxDestroyArray(a); }
};
using Array = std::unique_ptr<mxArray, ArrayDeleter>;

// Arrays owned by the caller (a test), in host storage (column-major).
Array make_double(std::size_t rows, std::size_t cols, const std::vector<double>& re = {},
                  const std::vector<double>& im = {});
Array make_scalar(double value);
Array make_empty();  // 0 x 0 double
Array make_numeric(mxClassID cls, const std::vector<std::size_t>& dims, bool complex);
Array make_sparse(std::size_t rows, std::size_t cols, std::size_t nonzeros, bool complex);
Array make_cell(std::size_t rows, std::size_t cols);
Array make_text(const std::string& text);

// Reading results.
std::vector<double> real_part(const mxArray* a);  // M*N doubles, column-major
std::vector<double> imag_part(const mxArray* a);  // empty for a real array
std::string text_of(const mxArray* a);            // a char array's text

using Gateway = void (*)(int, mxArray**, int, const mxArray**);

struct CallOutcome {
  bool raised = false;
  std::string error;            // the message passed to mexErrMsgTxt or mexErrMsgIdAndTxt
  std::string error_id;         // the identifier passed to mexErrMsgIdAndTxt; empty otherwise
  bool interrupted = false;     // the module ended the call as interrupted
  std::string printed;          // everything passed to mexPrintf
  std::vector<std::string> warnings;  // "id: text" of each mexWarnMsgIdAndTxt
  std::vector<Array> outputs;   // plhs[0 .. nlhs-1]; null where unset
  std::size_t host_blocks_released = 0;  // mxMalloc blocks the host freed at the end
};

// Calls `gateway` as a host does: inputs are read-only, host memory obtained
// during the call (mxMalloc, temporary arrays) is released when it ends,
// whether it returns, raises or is interrupted; the outputs of a call that
// raised or was interrupted are discarded.
CallOutcome call(Gateway gateway, const std::vector<const mxArray*>& inputs, int nlhs = 1);

// What a host does before it unloads a module (clear, clear all, exit):
// calls the exit handler the module registered with mexAtExit, if any, once.
void unload(Gateway gateway);

// The interrupt hook: from now on, the polls of host::interrupt_pending()
// are counted, and the `polls`-th one and every later one find an interrupt
// pending (polls >= 1), until the module raises it or the request is
// withdrawn with polls = 0.  An interrupt raised ends the call with
// `interrupted` set; the count goes on across calls.
void request_interrupt_after(std::size_t polls);
std::size_t interrupt_polls();  // polls since the last request

// Makes mxMalloc return null, and array creation fail with an out-of-memory
// error, for any single request above `bytes` (the default is no limit).
void set_allocation_limit(std::size_t bytes);

// How mexErrMsgTxt ends a call.  By default it throws, and the module's
// destructors run as the error travels out, as with a host that unwinds.
// With unwinding off it jumps straight back to the host (longjmp), the way a
// host without unwinding does: nothing of the module's frames is cleaned up,
// so memory a module meant to release through a destructor stays behind and
// the leak checker sees it.  Failures of the host's own operations (out of
// memory, unreadable scalars) always throw.
void set_error_unwinding(bool unwind);

// Number of arrays and host blocks alive right now (for leak checks).
std::size_t live_arrays();
std::size_t live_host_blocks();

}  // namespace substitute
