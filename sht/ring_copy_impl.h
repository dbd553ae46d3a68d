// The ring stage's copies of a whole block (kernels.h, BlockCopy), for
// every instruction set: each kernel file includes this inside its own
// namespace, compiled with its own target flags.  A longitude's samples of
// the block's eight northern rings (and of its eight southern ones) are
// adjacent in the host's layout, a ring's longitudes adjacent in the rows:
// four longitudes of four adjacent rings go as a 4 x 4 transpose in
// registers (two of two with SSE2 alone), all sixteen rings of those
// longitudes together, so that each of the host's
// cache lines is read or written once, the lines some longitudes ahead
// asked for meanwhile.
//
// (no include guard: included once per kernel file, after "sht/kernels.h")

#if defined(__AVX__)
// Four longitudes of four adjacent rings at a time.
constexpr std::size_t copy_width = 4;
typedef double Part __attribute__((vector_size(32)));
typedef long long Pick __attribute__((vector_size(32)));

// Rows v[0 .. 3] of a 4 x 4 block become its columns.
inline void transpose_parts(Part* v) {
  const Part t0 = __builtin_shuffle(v[0], v[1], Pick{0, 4, 2, 6}), t1 = __builtin_shuffle(v[0], v[1], Pick{1, 5, 3, 7});
  const Part t2 = __builtin_shuffle(v[2], v[3], Pick{0, 4, 2, 6}), t3 = __builtin_shuffle(v[2], v[3], Pick{1, 5, 3, 7});
  v[0] = __builtin_shuffle(t0, t2, Pick{0, 1, 4, 5});
  v[1] = __builtin_shuffle(t1, t3, Pick{0, 1, 4, 5});
  v[2] = __builtin_shuffle(t0, t2, Pick{2, 3, 6, 7});
  v[3] = __builtin_shuffle(t1, t3, Pick{2, 3, 6, 7});
}
#else
// Two longitudes of two adjacent rings at a time (SSE2).
constexpr std::size_t copy_width = 2;
typedef double Part __attribute__((vector_size(16)));
typedef long long Pick __attribute__((vector_size(16)));

inline void transpose_parts(Part* v) {
  const Part t = __builtin_shuffle(v[0], v[1], Pick{0, 2});
  v[1] = __builtin_shuffle(v[0], v[1], Pick{1, 3});
  v[0] = t;
}
#endif

inline Part load_part(const double* p) {
  Part v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

inline void store_part(double* p, Part v) { std::memcpy(p, &v, sizeof v); }

// How many longitudes ahead the copies ask for the host's lines.
constexpr std::size_t copy_ahead = 16;

// Row of the group that ring (run, i) of the block goes to: the northern
// rings n + i to rows i, the southern ones s + i to rows 15 - i.
inline std::size_t block_row(int run, std::size_t i) {
  return run == 0 ? i : static_cast<std::size_t>(2 * block_pairs - 1) - i;
}

inline void fetch_block(const double* map, const std::size_t* first, std::size_t nlat, std::size_t j, bool write) {
  for (int run = 0; run < 2; ++run)
    for (std::size_t k = 0; k < copy_width; ++k) {
      const double* p = map + first[run] + nlat * (j + k);
      if (write) {
        __builtin_prefetch(p, 1);
        __builtin_prefetch(p + block_pairs - 1, 1);
      } else {
        __builtin_prefetch(p);
        __builtin_prefetch(p + block_pairs - 1);
      }
    }
}

void block_to_rows(const double* map, std::size_t north, std::size_t south, std::size_t nlat, std::size_t nlon,
                   double* rows, std::size_t stride) {
  static_assert(block_pairs % copy_width == 0, "whole transposes a run");
  constexpr std::size_t n = copy_width;
  const std::size_t first[2] = {north, south};
  std::size_t j = 0;
  for (; j + n <= nlon; j += n) {
    if (j + copy_ahead + n <= nlon) fetch_block(map, first, nlat, j + copy_ahead, false);
    for (int run = 0; run < 2; ++run)
      for (std::size_t i = 0; i < block_pairs; i += n) {
        const double* p = map + first[run] + i + nlat * j;
        Part v[n];
        for (std::size_t k = 0; k < n; ++k) v[k] = load_part(p + nlat * k);
        transpose_parts(v);
        for (std::size_t k = 0; k < n; ++k) store_part(rows + block_row(run, i + k) * stride + j, v[k]);
      }
  }
  for (; j < nlon; ++j)
    for (int run = 0; run < 2; ++run)
      for (std::size_t i = 0; i < block_pairs; ++i)
        rows[block_row(run, i) * stride + j] = map[first[run] + i + nlat * j];
}

void rows_to_block(const double* rows, std::size_t stride, std::size_t north, std::size_t south, std::size_t nlat,
                   std::size_t nlon, double* map) {
  constexpr std::size_t n = copy_width;
  const std::size_t first[2] = {north, south};
  std::size_t j = 0;
  for (; j + n <= nlon; j += n) {
    if (j + copy_ahead + n <= nlon) fetch_block(map, first, nlat, j + copy_ahead, true);
    for (int run = 0; run < 2; ++run)
      for (std::size_t i = 0; i < block_pairs; i += n) {
        Part v[n];
        for (std::size_t k = 0; k < n; ++k) v[k] = load_part(rows + block_row(run, i + k) * stride + j);
        transpose_parts(v);
        double* p = map + first[run] + i + nlat * j;
        for (std::size_t k = 0; k < n; ++k) store_part(p + nlat * k, v[k]);
      }
  }
  for (; j < nlon; ++j)
    for (int run = 0; run < 2; ++run)
      for (std::size_t i = 0; i < block_pairs; ++i)
        map[first[run] + i + nlat * j] = rows[block_row(run, i) * stride + j];
}
