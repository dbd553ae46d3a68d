// Copies between a map in the host's layout (column-major: the samples of a
// ring are nlat apart, a longitude's rings adjacent) and the rows of a ring
// group (fft_rows rows, each ring's samples contiguous), for the ring stages
// of every transform.  Row r of the group holds ring[r] (-1: no ring, a row
// of zeros on the way in, nothing on the way out).  Two rows whose rings are
// adjacent in the host's layout go together, two longitudes at a time.
#pragma once

#include <cstddef>

#include "parallel/complex_parts.h"
#include "sht/cache.h"

namespace sphaera::sht::detail {

// The group's rings of a map, in either layout, into its rows: complex rows
// (real and imaginary parts interleaved, a real map giving zeros) of
// `stride` complex elements, or real rows of `stride` doubles (the map's real
// parts only; an interleaved map needs complex rows).
void copy_to_rows(const parallel::InParts& map, std::size_t nlat, std::size_t nlon, const std::ptrdiff_t* ring,
                  const GroupRows& runs, bool complex_rows, double* rows, std::size_t stride);

// And back: the rows of rings there are into the map (its real parts only
// for real rows, which need a split or real map).
void copy_from_rows(const double* rows, bool complex_rows, std::size_t stride, const std::ptrdiff_t* ring,
                    const GroupRows& runs, std::size_t nlat, std::size_t nlon, const parallel::OutParts& map);

}  // namespace sphaera::sht::detail
