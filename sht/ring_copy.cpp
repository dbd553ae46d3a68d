/*
 * Moves the samples of one ring group between a column-major map and the group's contiguous rows.
 * Both entry points try three routes in the same order: the kernel set's block copy when the rows
 * form a whole block, the pairwise copy when the map is interleaved, and otherwise a path for
 * split and real maps that takes adjacent rings two at a time and finishes with scalar loops. The
 * order matters, because the last path indexes the map as one double per sample. Outside the
 * kernel route, work goes in slices of copy_columns longitudes, each preceded by a prefetch call.
 * No state is kept between calls.
 */
#include "sht/ring_copy.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "sht/kernels.h"

namespace sphaera::sht::detail {

namespace {

// whole_block walks block_pairs rows from each end of the ring list, so the two walks meet and
// cover each row once only under this equality.
static_assert(fft_rows == 2 * block_pairs, "a ring group is the two rings of every pair of a block");

// Whether the group's rows are a whole block of a grid: rows 0 .. 7 the
// adjacent rings north .. north+7, rows 8 .. 15 the adjacent rings
// south+7 .. south (the block copies of the kernel sets).
bool whole_block(const std::ptrdiff_t* ring, std::size_t* north, std::size_t* south) {
  // The southern run is stored descending, so its lowest ring is in the last row: with ring[15] =
  // 40, ring[8] must be 47.
  const std::ptrdiff_t n = ring[0], s = ring[fft_rows - 1];
  // Without this test the rows -1, 0, 1, ... would pass as a run starting at -1, and the cast
  // below would make a huge index of it.
  if (n < 0 || s < 0) return false;
  for (int i = 0; i < block_pairs; ++i)
    if (ring[i] != n + i || ring[fft_rows - 1 - i] != s + i) return false;
  *north = static_cast<std::size_t>(n);
  *south = static_cast<std::size_t>(s);
  return true;
}

// Whether the kernel set's block copies take the group: a whole block of a
// map whose samples the rows hold as they are (interleaved or split
// complex ones to complex rows, real ones to real rows; not a real map to
// complex rows).
template <class Parts>
bool kernel_block(const Parts& map, bool complex_rows, const std::ptrdiff_t* ring, std::size_t* north,
                  std::size_t* south) {
  // An interleaved map passes whatever complex_rows says, so the caller must ask for complex rows
  // with it. A split map going to real rows is turned away here and takes the pair path, which
  // then ignores its imaginary parts.
  return (map.step == 2 || complex_rows == (map.im != nullptr)) && whole_block(ring, north, south);
}

// Rows r and r+1 as a pair of adjacent rings: `low` the lower ring, and
// which of the two rows holds it; -1 when the rings are not adjacent.
std::ptrdiff_t adjacent_low(const std::ptrdiff_t* ring, int r, bool* first_is_low) {
  const std::ptrdiff_t a = ring[r], b = ring[r + 1];
  // Rings 5, 6 give low 5 with the first row low; 47, 46 give 46 with the second row low. The sign
  // tests keep a missing ring beside ring 0 (-1, 0 or 0, -1) from counting as adjacent.
  if (a >= 0 && b == a + 1) {
    *first_is_low = true;
    return a;
  }
  if (b >= 0 && a == b + 1) {
    *first_is_low = false;
    return b;
  }
  return -1;
}

// Copies longitudes j0 to j1 - 1 of a single ring, with j counted from the start of the row. A
// missing ring still writes its zeros, so nothing from an earlier use of the row remains.
void one_to_row(const double* re, const double* im, std::size_t nlat, std::ptrdiff_t ring, bool complex_rows,
                double* row, std::size_t j0, std::size_t j1) {
  const bool inside = ring >= 0;
  // The 0 for a missing ring only avoids casting -1; the reads below are all guarded by `inside`.
  const std::size_t from = inside ? static_cast<std::size_t>(ring) : 0;
  for (std::size_t j = j0; j < j1; ++j) {
    if (complex_rows) {
      row[2 * j] = inside ? re[from + nlat * j] : 0.0;
      row[2 * j + 1] = inside && im != nullptr ? im[from + nlat * j] : 0.0;
    } else {
      row[j] = inside ? re[from + nlat * j] : 0.0;
    }
  }
}

void one_from_row(const double* row, bool complex_rows, std::ptrdiff_t ring, std::size_t nlat, double* re, double* im,
                  std::size_t j0, std::size_t j1) {
  // A row without a ring leaves the map untouched. For complex rows `im` must be non-null, as it
  // is written without a test.
  if (ring < 0) return;
  const std::size_t to = static_cast<std::size_t>(ring);
  for (std::size_t j = j0; j < j1; ++j) {
    if (complex_rows) {
      re[to + nlat * j] = row[2 * j];
      im[to + nlat * j] = row[2 * j + 1];
    } else {
      re[to + nlat * j] = row[j];
    }
  }
}

// An interleaved map holds each sample as the pair its complex row takes.
void interleaved_to_rows(const double* z, std::size_t nlat, std::size_t nlon, const std::ptrdiff_t* ring,
                         const GroupRows& runs, double* rows, std::size_t stride) {
  for (std::size_t j0 = 0; j0 < nlon; j0 += copy_columns) {
    const std::size_t j1 = std::min<std::size_t>(nlon, j0 + copy_columns);
    prefetch_ahead(z, nullptr, 2, nlat, nlon, runs, j0, j1, false);
    for (int r = 0; r < fft_rows; ++r) {
      double* row = rows + 2 * static_cast<std::size_t>(r) * stride;
      if (ring[r] < 0) {
        std::fill(row + 2 * j0, row + 2 * j1, 0.0);
        continue;
      }
      // A sample starts at double 2 * (ring + nlat * j): with nlat 64, ring 3 and longitude 2 that
      // is 6 + 256 = 262.
      const double* p = z + 2 * static_cast<std::size_t>(ring[r]);
      for (std::size_t j = j0; j < j1; ++j) std::memcpy(row + 2 * j, p + 2 * nlat * j, 2 * sizeof(double));
    }
  }
}

void interleaved_from_rows(const double* rows, std::size_t stride, const std::ptrdiff_t* ring, const GroupRows& runs,
                           std::size_t nlat, std::size_t nlon, double* z) {
  for (std::size_t j0 = 0; j0 < nlon; j0 += copy_columns) {
    const std::size_t j1 = std::min<std::size_t>(nlon, j0 + copy_columns);
    prefetch_ahead(z, nullptr, 2, nlat, nlon, runs, j0, j1, true);
    // Longitudes are the outer loop here, the reverse of the way in, so that the writes to
    // neighbouring rings of the map fall together.
    for (std::size_t j = j0; j < j1; ++j)
      for (int r = 0; r < fft_rows; ++r) {
        if (ring[r] < 0) continue;
        const double* row = rows + 2 * static_cast<std::size_t>(r) * stride;
        std::memcpy(z + 2 * (static_cast<std::size_t>(ring[r]) + nlat * j), row + 2 * j, 2 * sizeof(double));
      }
  }
}

}  // namespace

void copy_to_rows(const parallel::InParts& map, std::size_t nlat, std::size_t nlon, const std::ptrdiff_t* ring,
                  const GroupRows& runs, bool complex_rows, double* rows, std::size_t stride) {
  std::size_t north = 0, south = 0;
  if (kernel_block(map, complex_rows, ring, &north, &south)) {
    kernel_set().block_to_rows(map.re, map.im, map.step == 2, north, south, nlat, nlon, rows, stride);
    return;
  }
  if (map.step == 2) {
    interleaved_to_rows(map.re, nlat, nlon, ring, runs, rows, stride);
    return;
  }
  const double* re = map.re;
  const double* im = map.im;
  // `stride` counts elements, and a complex element takes two doubles.
  const std::size_t row_doubles = complex_rows ? 2 * stride : stride;
  for (std::size_t j0 = 0; j0 < nlon; j0 += copy_columns) {
    const std::size_t j1 = std::min<std::size_t>(nlon, j0 + copy_columns);
    prefetch_ahead(re, complex_rows ? im : nullptr, 1, nlat, nlon, runs, j0, j1, false);
    for (int r = 0; r < fft_rows; r += 2) {
      double* row[2] = {rows + static_cast<std::size_t>(r) * row_doubles, rows + static_cast<std::size_t>(r + 1) * row_doubles};
      bool first_is_low = true;
      const std::ptrdiff_t low = adjacent_low(ring, r, &first_is_low);
      // Declared outside the vector loop so that the scalar calls resume where it stops: for a
      // slice of 5 longitudes an adjacent pair leaves only the last, while rings that are not
      // adjacent leave all 5.
      std::size_t j = j0;
#if defined(__SSE2__)
      if (low >= 0) {
        double* lo = row[first_is_low ? 0 : 1];
        double* hi = row[first_is_low ? 1 : 0];
        const double* p = re + low;
        const double* q = im == nullptr ? nullptr : im + low;
        for (; j + 2 <= j1; j += 2) {
          // Each load takes rings low and low + 1 at one longitude, which is why the pair must be
          // adjacent in the map.
          const __m128d x0 = _mm_loadu_pd(p + nlat * j), x1 = _mm_loadu_pd(p + nlat * (j + 1));
          if (complex_rows) {
            const __m128d y0 = q != nullptr ? _mm_loadu_pd(q + nlat * j) : _mm_setzero_pd();
            const __m128d y1 = q != nullptr ? _mm_loadu_pd(q + nlat * (j + 1)) : _mm_setzero_pd();
            // The low halves pair the real and imaginary part of ring low, the high halves those
            // of ring low + 1.
            _mm_storeu_pd(lo + 2 * j, _mm_unpacklo_pd(x0, y0));
            _mm_storeu_pd(lo + 2 * j + 2, _mm_unpacklo_pd(x1, y1));
            _mm_storeu_pd(hi + 2 * j, _mm_unpackhi_pd(x0, y0));
            _mm_storeu_pd(hi + 2 * j + 2, _mm_unpackhi_pd(x1, y1));
          } else {
            // A 2 x 2 transpose: x0 = {1, 2} and x1 = {3, 4} put 1, 3 in the lower ring's row and
            // 2, 4 in the other.
            _mm_storeu_pd(lo + j, _mm_unpacklo_pd(x0, x1));
            _mm_storeu_pd(hi + j, _mm_unpackhi_pd(x0, x1));
          }
        }
      }
#endif
      one_to_row(re, im, nlat, ring[r], complex_rows, row[0], j, j1);
      one_to_row(re, im, nlat, ring[r + 1], complex_rows, row[1], j, j1);
    }
  }
}

void copy_from_rows(const double* rows, bool complex_rows, std::size_t stride, const std::ptrdiff_t* ring,
                    const GroupRows& runs, std::size_t nlat, std::size_t nlon, const parallel::OutParts& map) {
  std::size_t north = 0, south = 0;
  if (kernel_block(map, complex_rows, ring, &north, &south)) {
    kernel_set().rows_to_block(rows, stride, map.step == 2, north, south, nlat, nlon, map.re, map.im);
    return;
  }
  if (map.step == 2) {
    interleaved_from_rows(rows, stride, ring, runs, nlat, nlon, map.re);
    return;
  }
  double* re = map.re;
  double* im = map.im;
  const std::size_t row_doubles = complex_rows ? 2 * stride : stride;
  // A longitude's samples of the group's rings go out together: the host's
  // cache line of eight rings is then filled in one go rather than
  // revisited once per ring.
  for (std::size_t j0 = 0; j0 < nlon; j0 += copy_columns) {
    const std::size_t j1 = std::min<std::size_t>(nlon, j0 + copy_columns);
    prefetch_ahead(re, complex_rows ? im : nullptr, 1, nlat, nlon, runs, j0, j1, true);
    for (std::size_t j = j0; j < j1;) {
      // An odd slice ends with a single longitude, which goes through the scalar copies: 5
      // longitudes go as 2, 2, 1.
      const std::size_t step = j + 2 <= j1 ? 2 : 1;
      for (int r = 0; r < fft_rows; r += 2) {
        const double* row[2] = {rows + static_cast<std::size_t>(r) * row_doubles,
                                rows + static_cast<std::size_t>(r + 1) * row_doubles};
        bool first_is_low = true;
        const std::ptrdiff_t low = adjacent_low(ring, r, &first_is_low);
#if defined(__SSE2__)
        if (low >= 0 && step == 2) {
          const double* lo = row[first_is_low ? 0 : 1];
          const double* hi = row[first_is_low ? 1 : 0];
          double* p = re + low;
          if (complex_rows) {
            double* q = im + low;
            const __m128d a0 = _mm_loadu_pd(lo + 2 * j), a1 = _mm_loadu_pd(lo + 2 * j + 2);
            const __m128d b0 = _mm_loadu_pd(hi + 2 * j), b1 = _mm_loadu_pd(hi + 2 * j + 2);
            // a0 holds the real and imaginary part of ring low, b0 those of ring low + 1;
            // unpacking gathers the two real parts for `re` and the two imaginary ones for `im`.
            _mm_storeu_pd(p + nlat * j, _mm_unpacklo_pd(a0, b0));
            _mm_storeu_pd(q + nlat * j, _mm_unpackhi_pd(a0, b0));
            _mm_storeu_pd(p + nlat * (j + 1), _mm_unpacklo_pd(a1, b1));
            _mm_storeu_pd(q + nlat * (j + 1), _mm_unpackhi_pd(a1, b1));
          } else {
            const __m128d a = _mm_loadu_pd(lo + j), b = _mm_loadu_pd(hi + j);
            _mm_storeu_pd(p + nlat * j, _mm_unpacklo_pd(a, b));
            _mm_storeu_pd(p + nlat * (j + 1), _mm_unpackhi_pd(a, b));
          }
          // Goes on to the next pair of rows at the same longitudes; j advances only once all rows
          // have been written.
          continue;
        }
#endif
        one_from_row(row[0], complex_rows, ring[r], nlat, re, im, j, j + step);
        one_from_row(row[1], complex_rows, ring[r + 1], nlat, re, im, j, j + step);
      }
      j += step;
    }
  }
}

}  // namespace sphaera::sht::detail
