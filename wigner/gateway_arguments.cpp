/*
 * Checks an argument's type and shape before touching its value, and writes the output only on
 * success; on failure the output keeps its old value and the message says what was expected.
 */
#include "wigner/gateway_arguments.h"

#include <cmath>

namespace sphaera::wigner {

namespace {

bool real_double_scalar(const mxArray* a) {
  return host::is_full_double(a) && !mxIsComplex(a) && mxGetNumberOfElements(a) == 1;
}

}  // namespace

bool read_finite_scalar(const char* what, const mxArray* a, double* out,
                        std::string* message) {
  // The type test comes first, so the data pointer is read only for a real double with exactly one
  // element.
  if (!real_double_scalar(a) || !std::isfinite(*mxGetPr(a))) {
    *message = std::string(what) + " must be a real finite scalar";
    return false;
  }
  *out = *mxGetPr(a);
  return true;
}

bool read_positive_integer(const char* what, const mxArray* a,
                           double most, std::size_t* out, std::string* message) {
  // A wrong type or shape becomes 0, which fails the range test below and so shares its message.
  const double v = real_double_scalar(a) ? *mxGetPr(a) : 0.0;
  // The negated comparison also refuses NaN; 2.5 fails the floor test.
  if (!(v >= 1.0) || v != std::floor(v) || v > most) {
    *message = std::string(what) + " must be a positive integer";
    if (v > most) *message += " no larger than " + std::to_string(static_cast<long long>(most));
    return false;
  }
  *out = static_cast<std::size_t>(v);
  return true;
}

bool read_text(const char* what, const mxArray* a, std::string* out,
               std::string* message) {
  // At most one row, so an empty 0 x 0 character array passes.
  if (!mxIsChar(a) || mxGetM(a) > 1 || !host::is_two_dimensional(a)) {
    *message = std::string(what) + " must be a character string";
    return false;
  }
  char* text = mxArrayToString(a);
  if (text == nullptr) {
    *message = std::string(what) + " could not be read";
    return false;
  }
  *out = text;
  // The text is the caller's to free, and is copied into the string first.
  mxFree(text);
  return true;
}

std::string lower_case(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

}  // namespace sphaera::wigner
