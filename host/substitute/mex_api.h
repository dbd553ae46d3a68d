// The gateway and array operations of the substitute host: the same names and
// meanings the modules use from a real host, realised by our own array type
// so that modules run in unit tests, under sanitizers and in fuzzers without
// any host installed.  Only host/host.h includes this file.
#pragma once

#include <cstddef>

struct mxArray;  // opaque; defined by the substitute host

using mwSize = std::size_t;
using mwIndex = std::size_t;

enum mxComplexity { mxREAL = 0, mxCOMPLEX = 1 };

enum mxClassID {
  mxUNKNOWN_CLASS = 0,
  mxCELL_CLASS,
  mxLOGICAL_CLASS,
  mxCHAR_CLASS,
  mxDOUBLE_CLASS,
  mxSINGLE_CLASS,
  mxINT8_CLASS,
  mxUINT8_CLASS,
  mxINT16_CLASS,
  mxUINT16_CLASS,
  mxINT32_CLASS,
  mxUINT32_CLASS,
  mxINT64_CLASS,
  mxUINT64_CLASS,
  mxSTRUCT_CLASS,    // stand-ins without elements the host can read:
  mxFUNCTION_CLASS,  // a struct and a function handle
};

extern "C" {

mwSize mxGetM(const mxArray* a);
mwSize mxGetN(const mxArray* a);
mwSize mxGetNumberOfDimensions(const mxArray* a);
const mwSize* mxGetDimensions(const mxArray* a);
mwSize mxGetNumberOfElements(const mxArray* a);
mxClassID mxGetClassID(const mxArray* a);

double* mxGetPr(const mxArray* a);
double* mxGetPi(const mxArray* a);
void* mxGetData(const mxArray* a);  // the real part's storage, of the array's own class

bool mxIsDouble(const mxArray* a);
bool mxIsSparse(const mxArray* a);
bool mxIsComplex(const mxArray* a);
bool mxIsEmpty(const mxArray* a);
bool mxIsCell(const mxArray* a);
bool mxIsChar(const mxArray* a);
bool mxIsLogical(const mxArray* a);
bool mxIsNumeric(const mxArray* a);
const char* mxGetClassName(const mxArray* a);

double mxGetScalar(const mxArray* a);
// The text of a char array into buf (at most len - 1 characters and a
// terminating zero); 0 when it all fitted, 1 otherwise.
int mxGetString(const mxArray* a, char* buf, mwSize len);

mxArray* mxDuplicateArray(const mxArray* a);
void mxDestroyArray(mxArray* a);

void* mxMalloc(std::size_t bytes);
void* mxCalloc(std::size_t count, std::size_t size);
void mxFree(void* p);

mxArray* mxCreateDoubleMatrix(mwSize rows, mwSize cols, mxComplexity complexity);
mxArray* mxCreateNumericArray(mwSize ndim, const mwSize* dims, mxClassID cls, mxComplexity complexity);
mxArray* mxCreateCellMatrix(mwSize rows, mwSize cols);
mxArray* mxCreateString(const char* text);
mxArray* mxCreateDoubleScalar(double value);
mxArray* mxCreateUninitNumericArray(mwSize ndims, const mwSize* dims, mxClassID cls,
                                    mxComplexity complexity);
char* mxArrayToString(const mxArray* a);  // mxMalloc'd; null for anything but char

mwIndex mxCalcSingleSubscript(const mxArray* a, mwSize nsubs, const mwIndex* subs);
void mxSetCell(mxArray* cell, mwIndex index, mxArray* value);
mxArray* mxGetCell(const mxArray* cell, mwIndex index);

[[noreturn]] void mexErrMsgTxt(const char* message);
[[noreturn]] void mexErrMsgIdAndTxt(const char* id, const char* format, ...)
    __attribute__((format(printf, 2, 3)));
int mexPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
void mexWarnMsgIdAndTxt(const char* id, const char* format, ...)
    __attribute__((format(printf, 2, 3)));
// Registers the function the host calls before it unloads the calling
// module (clear, clear all, exit); a later registration replaces it.
int mexAtExit(void (*handler)(void));

// The host's interrupt state, as host/interrupt.h reaches it: whether an
// interrupt is pending (the test hook substitute::request_interrupt_after
// makes one), and ending the call as an interrupted one.
bool substituteInterruptPending(void);
[[noreturn]] void substituteRaiseInterrupt(void);

}  // extern "C"
