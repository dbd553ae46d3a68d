// The ring stage's kernels (kernels.h), for every instruction set: each
// kernel file includes this inside its own namespace, compiled with its own
// target flags.
//
// The copies of a whole block (BlockToRows).  A longitude's samples of
// the block's eight northern rings (and of its eight southern ones) are
// adjacent in the host's layout, a ring's longitudes adjacent in the rows:
// n longitudes of n adjacent rings go as an n x n transpose in registers
// (real samples: 4 x 4, or 2 x 2 with SSE2 alone; interleaved complex
// ones: 2 x 2, or plain moves; split complex ones: each part as the real
// samples, then the two parts' samples interleaved in the rows), all
// sixteen rings of those longitudes together, so that each of the host's
// cache lines is read or written once, the lines some longitudes ahead
// asked for meanwhile (reading).
//
// (no include guard: included once per kernel file, after <cstring>,
// <type_traits> and "sht/kernels.h")

#if defined(__AVX__)
constexpr std::size_t part_doubles = 4;
#else
constexpr std::size_t part_doubles = 2;
#endif
typedef double Part __attribute__((vector_size(8 * part_doubles)));

inline Part load_part(const double* p) {
  Part v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

inline void store_part(double* p, Part v) { std::memcpy(p, &v, sizeof v); }

// Parts v[0 .. n-1], each n samples of C doubles, become the columns of
// the n x n block they are the rows of.
template <std::size_t C>
inline void transpose_parts(Part* v) {
#if defined(__AVX__)
  if constexpr (C == 1) {
    const Part t0 = __builtin_shufflevector(v[0], v[1], 0, 4, 2, 6);
    const Part t1 = __builtin_shufflevector(v[0], v[1], 1, 5, 3, 7);
    const Part t2 = __builtin_shufflevector(v[2], v[3], 0, 4, 2, 6);
    const Part t3 = __builtin_shufflevector(v[2], v[3], 1, 5, 3, 7);
    v[0] = __builtin_shufflevector(t0, t2, 0, 1, 4, 5);
    v[1] = __builtin_shufflevector(t1, t3, 0, 1, 4, 5);
    v[2] = __builtin_shufflevector(t0, t2, 2, 3, 6, 7);
    v[3] = __builtin_shufflevector(t1, t3, 2, 3, 6, 7);
  } else {
    const Part t = __builtin_shufflevector(v[0], v[1], 0, 1, 4, 5);
    v[1] = __builtin_shufflevector(v[0], v[1], 2, 3, 6, 7);
    v[0] = t;
  }
#else
  if constexpr (C == 1) {
    const Part t = __builtin_shufflevector(v[0], v[1], 0, 2);
    v[1] = __builtin_shufflevector(v[0], v[1], 1, 3);
    v[0] = t;
  }
#endif
}

// How many longitudes ahead the copies ask for the host's lines.
constexpr std::size_t copy_ahead = 16;

// Row of the group that ring (run, i) of the block goes to: the northern
// rings n + i to rows i, the southern ones s + i to rows 15 - i.
inline std::size_t block_row(int run, std::size_t i) {
  return run == 0 ? i : static_cast<std::size_t>(2 * block_pairs - 1) - i;
}

// Asks for longitudes j .. j+n-1 of the block's two runs of C-double
// samples.  Only the copies out of the map ask ahead: asking for the lines
// a copy into the map will write made a synthesis into fresh memory (a
// result the host has just allocated) 10-15% slower at B = 2048, and
// gained nothing elsewhere.
template <std::size_t C>
inline void fetch_block(const double* map, const std::size_t* first, std::size_t nlat, std::size_t j, std::size_t n) {
  for (int run = 0; run < 2; ++run)
    for (std::size_t k = 0; k < n; ++k) {
      const double* p = map + C * (first[run] + nlat * (j + k));
      __builtin_prefetch(p);
      __builtin_prefetch(p + C * block_pairs - 1);
    }
}

// Samples of C doubles (1: real, 2: interleaved complex) between the map
// and rows of `stride` samples; to_rows gives the direction.
template <std::size_t C, bool to_rows>
inline void move_block(std::conditional_t<to_rows, const double*, double*> map, std::size_t north, std::size_t south,
                       std::size_t nlat, std::size_t nlon, std::conditional_t<to_rows, double*, const double*> rows,
                       std::size_t stride) {
  constexpr std::size_t n = part_doubles / C;  // samples a part, rings and longitudes a transpose
  static_assert(block_pairs % n == 0, "whole transposes a run");
  const std::size_t first[2] = {north, south};
  std::size_t j = 0;
  for (; j + n <= nlon; j += n) {
    if (to_rows && j + copy_ahead + n <= nlon) fetch_block<C>(map, first, nlat, j + copy_ahead, n);
    for (int run = 0; run < 2; ++run)
      for (std::size_t i = 0; i < block_pairs; i += n) {
        const auto p = map + C * (first[run] + i + nlat * j);
        Part v[n];
        for (std::size_t k = 0; k < n; ++k) {
          if constexpr (to_rows)
            v[k] = load_part(p + C * nlat * k);
          else
            v[k] = load_part(rows + C * (block_row(run, i + k) * stride + j));
        }
        transpose_parts<C>(v);
        for (std::size_t k = 0; k < n; ++k) {
          if constexpr (to_rows)
            store_part(rows + C * (block_row(run, i + k) * stride + j), v[k]);
          else
            store_part(p + C * nlat * k, v[k]);
        }
      }
  }
  for (; j < nlon; ++j)
    for (int run = 0; run < 2; ++run)
      for (std::size_t i = 0; i < block_pairs; ++i) {
        const auto at = map + C * (first[run] + i + nlat * j);
        const auto row = rows + C * (block_row(run, i) * stride + j);
        for (std::size_t c = 0; c < C; ++c) {
          if constexpr (to_rows)
            row[c] = at[c];
          else
            at[c] = row[c];
        }
      }
}

// The samples of n = part_doubles longitudes of one ring, a part of real
// parts and one of imaginary parts, as the complex row holds them (two
// parts, each n/2 samples), and back.
inline void interleave_parts(Part re, Part im, Part& low, Part& high) {
#if defined(__AVX__)
  low = __builtin_shufflevector(re, im, 0, 4, 1, 5);
  high = __builtin_shufflevector(re, im, 2, 6, 3, 7);
#else
  low = __builtin_shufflevector(re, im, 0, 2);
  high = __builtin_shufflevector(re, im, 1, 3);
#endif
}

inline void split_parts(Part low, Part high, Part& re, Part& im) {
#if defined(__AVX__)
  re = __builtin_shufflevector(low, high, 0, 2, 4, 6);
  im = __builtin_shufflevector(low, high, 1, 3, 5, 7);
#else
  re = __builtin_shufflevector(low, high, 0, 2);
  im = __builtin_shufflevector(low, high, 1, 3);
#endif
}

// Split complex samples (the parts in two maps) between the maps and
// complex rows of `stride` samples; to_rows gives the direction.
template <bool to_rows>
inline void move_split_block(std::conditional_t<to_rows, const double*, double*> re,
                             std::conditional_t<to_rows, const double*, double*> im, std::size_t north,
                             std::size_t south, std::size_t nlat, std::size_t nlon,
                             std::conditional_t<to_rows, double*, const double*> rows, std::size_t stride) {
  constexpr std::size_t n = part_doubles;  // rings and longitudes a transpose
  static_assert(block_pairs % n == 0, "whole transposes a run");
  const std::size_t first[2] = {north, south};
  std::size_t j = 0;
  for (; j + n <= nlon; j += n) {
    if (to_rows && j + copy_ahead + n <= nlon) {
      fetch_block<1>(re, first, nlat, j + copy_ahead, n);
      fetch_block<1>(im, first, nlat, j + copy_ahead, n);
    }
    for (int run = 0; run < 2; ++run)
      for (std::size_t i = 0; i < block_pairs; i += n) {
        const std::size_t at = first[run] + i + nlat * j;
        Part v[n], w[n];
        if constexpr (to_rows) {
          for (std::size_t k = 0; k < n; ++k) {
            v[k] = load_part(re + at + nlat * k);
            w[k] = load_part(im + at + nlat * k);
          }
          transpose_parts<1>(v);
          transpose_parts<1>(w);
          for (std::size_t k = 0; k < n; ++k) {
            double* row = rows + 2 * (block_row(run, i + k) * stride + j);
            Part low, high;
            interleave_parts(v[k], w[k], low, high);
            store_part(row, low);
            store_part(row + n, high);
          }
        } else {
          for (std::size_t k = 0; k < n; ++k) {
            const double* row = rows + 2 * (block_row(run, i + k) * stride + j);
            split_parts(load_part(row), load_part(row + n), v[k], w[k]);
          }
          transpose_parts<1>(v);
          transpose_parts<1>(w);
          for (std::size_t k = 0; k < n; ++k) {
            store_part(re + at + nlat * k, v[k]);
            store_part(im + at + nlat * k, w[k]);
          }
        }
      }
  }
  for (; j < nlon; ++j)
    for (int run = 0; run < 2; ++run)
      for (std::size_t i = 0; i < block_pairs; ++i) {
        const std::size_t at = first[run] + i + nlat * j;
        const auto row = rows + 2 * (block_row(run, i) * stride + j);
        if constexpr (to_rows) {
          row[0] = re[at];
          row[1] = im[at];
        } else {
          re[at] = row[0];
          im[at] = row[1];
        }
      }
}

void block_to_rows(const double* re, const double* im, bool interleaved, std::size_t north, std::size_t south,
                   std::size_t nlat, std::size_t nlon, double* rows, std::size_t stride) {
  if (interleaved)
    move_block<2, true>(re, north, south, nlat, nlon, rows, stride);
  else if (im != nullptr)
    move_split_block<true>(re, im, north, south, nlat, nlon, rows, stride);
  else
    move_block<1, true>(re, north, south, nlat, nlon, rows, stride);
}

void rows_to_block(const double* rows, std::size_t stride, bool interleaved, std::size_t north, std::size_t south,
                   std::size_t nlat, std::size_t nlon, double* re, double* im) {
  if (interleaved)
    move_block<2, false>(re, north, south, nlat, nlon, rows, stride);
  else if (im != nullptr)
    move_split_block<false>(re, im, north, south, nlat, nlon, rows, stride);
  else
    move_block<1, false>(re, north, south, nlat, nlon, rows, stride);
}

// The folds of two bins between the rows and the spectra's blocks
// (FoldBins, UnfoldBins): a row's two bins are four adjacent doubles, so
// four rows' go as a 4 x 4 transpose, each value by the operations of the
// scalar loop in rings.cpp.  Four-wide vectors only: the baseline set has
// none and leaves the bins to that loop.
#if defined(__AVX__)
// Rows r0 .. r0+3's bins bin, bin+1 as [re bin][im bin][re bin+1][im bin+1]
// over the four rows.
inline void load_bins(const double* z, std::size_t stride, std::size_t r0, std::size_t bin, Part* v) {
  for (std::size_t k = 0; k < 4; ++k) v[k] = load_part(z + 2 * ((r0 + k) * stride + bin));
  transpose_parts<1>(v);
}

void fold_bins(const double* z, std::size_t stride, std::size_t bin, const double* w, double sign, double* out0,
               double* out1) {
  static_assert(block_pairs == 8, "two four-wide halves a block");
  const Part s = {sign, sign, sign, sign};
  double* out[2] = {out0, out1};
  for (std::size_t half = 0; half < 2; ++half) {
    Part north[4], south[4];
    load_bins(z, stride, 4 * half, bin, north);
    load_bins(z, stride, block_pairs + 4 * half, bin, south);
    const Part wt = load_part(w + 4 * half);
    for (std::size_t i = 0; i < 2; ++i) {
      const Part nr = north[2 * i], ni = north[2 * i + 1], sr = south[2 * i], si = south[2 * i + 1];
      double* o = out[i] + 4 * half;
      store_part(o, (nr + sr) * wt);
      store_part(o + block_pairs, s * ((ni + si) * wt));
      store_part(o + 2 * block_pairs, (nr - sr) * wt);
      store_part(o + 3 * block_pairs, s * ((ni - si) * wt));
    }
  }
}

void unfold_bins(const double* from0, const double* from1, double* z, std::size_t stride, std::size_t bin) {
  const Part zero = {0.0, 0.0, 0.0, 0.0};
  for (std::size_t r0 = 0; r0 < 2 * block_pairs; r0 += 4) {
    // Rows r0 .. r0+3: hemisphere h, lanes l0 .. l0+3.
    const std::size_t h = r0 / block_pairs, l0 = r0 % block_pairs;
    Part v[4];
    v[0] = from0 == nullptr ? zero : load_part(from0 + 2 * h * block_pairs + l0);
    v[1] = from0 == nullptr ? zero : load_part(from0 + (2 * h + 1) * block_pairs + l0);
    v[2] = from1 == nullptr ? zero : load_part(from1 + 2 * h * block_pairs + l0);
    v[3] = from1 == nullptr ? zero : load_part(from1 + (2 * h + 1) * block_pairs + l0);
    transpose_parts<1>(v);
    for (std::size_t k = 0; k < 4; ++k) store_part(z + 2 * ((r0 + k) * stride + bin), v[k]);
  }
}
#endif
