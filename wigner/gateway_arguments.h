// Reading the scalar and option arguments of the rotation and wavelet
// transform gateways.  Each function returns false with a message naming the
// argument; the gateway puts its function's name before it and raises it
// (host/errors.h) once everything it owns is released.
#pragma once

#include <cstddef>
#include <string>

#include "host/host.h"

namespace sphaera::wigner {

// A real, finite double scalar.
bool read_finite_scalar(const char* what, const mxArray* a, double* out,
                        std::string* message);

// A positive integer scalar (a double holding an integer >= 1, at most `most`).
bool read_positive_integer(const char* what, const mxArray* a,
                           double most, std::size_t* out, std::string* message);

// The text of a character row vector (option names, wavelet names).
// Option names are matched without regard to case: see lower_case.
bool read_text(const char* what, const mxArray* a, std::string* out,
               std::string* message);

// `text` in lower case (ASCII), for matching option names as the other
// gateways do.
std::string lower_case(std::string text);

}  // namespace sphaera::wigner
