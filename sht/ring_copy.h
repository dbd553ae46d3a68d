// Copies between a map in the host's layout (column-major: the samples of a
// ring are nlat apart, a longitude's rings adjacent) and the rows of a ring
// group (fft_rows rows, each ring's samples contiguous), for the ring stages
// of every transform.  Row r of the group holds ring[r] (-1: no ring, a row
// of zeros on the way in, nothing on the way out).  Two rows whose rings are
// adjacent in the host's layout go together, two longitudes at a time.
#pragma once

#include <cstddef>

#include "sht/cache.h"

namespace sphaera::sht::detail {

// The group's rings of a map (re; im unless null) into its rows: complex rows
// (real and imaginary parts interleaved, a null im giving zeros) of `stride`
// complex elements, or real rows of `stride` doubles (im unused).
void copy_to_rows(const double* re, const double* im, std::size_t nlat, std::size_t nlon, const std::ptrdiff_t* ring,
                  const GroupRows& runs, bool complex_rows, double* rows, std::size_t stride);

// And back: the rows of rings there are into the map (re; im for complex rows).
void copy_from_rows(const double* rows, bool complex_rows, std::size_t stride, const std::ptrdiff_t* ring,
                    const GroupRows& runs, std::size_t nlat, std::size_t nlon, double* re, double* im);

}  // namespace sphaera::sht::detail
