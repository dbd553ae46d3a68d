// The vectors of the sht kernels, for every instruction set: each kernel
// file defines, before it includes its kernels (which include this file
// inside the kernel file's own namespace),
//   SPHAERA_KERNEL_LANES  doubles a vector: 4 (AVX2; two SSE2 registers on
//                         the baseline) or 8 (AVX-512),
//   SPHAERA_KERNEL_FMA    256 or 512 where fused multiply-adds are had
//                         (left undefined on the baseline),
// and `block_pairs` is in scope.
//
// (no include guard: included once per kernel file, after <cstring>)

constexpr int W = SPHAERA_KERNEL_LANES;
typedef double Vec __attribute__((vector_size(8 * W)));
static_assert(W == 4 || W == 8, "four or eight doubles a vector");
static_assert(block_pairs % W == 0, "a vector's pairs lie in one block");

inline Vec load(const double* p) {
  Vec v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

inline void store(double* p, Vec v) { std::memcpy(p, &v, sizeof v); }

inline Vec broadcast(double a) {
#if SPHAERA_KERNEL_LANES == 8
  return Vec{a, a, a, a, a, a, a, a};
#else
  return Vec{a, a, a, a};
#endif
}

// a b + c and a b - c: one rounding where the instruction set has fused
// multiply-adds, two on the baseline.  The kernels are compiled without
// contraction, so these are the only fused operations and every
// instantiation (a map alone or in a batch) rounds alike.
inline Vec fmadd(Vec a, Vec b, Vec c) {
#if SPHAERA_KERNEL_FMA == 512
  return _mm512_fmadd_pd(a, b, c);
#elif SPHAERA_KERNEL_FMA == 256
  return _mm256_fmadd_pd(a, b, c);
#else
  return a * b + c;
#endif
}

inline Vec fmsub(Vec a, Vec b, Vec c) {
#if SPHAERA_KERNEL_FMA == 512
  return _mm512_fmsub_pd(a, b, c);
#elif SPHAERA_KERNEL_FMA == 256
  return _mm256_fmsub_pd(a, b, c);
#else
  return a * b - c;
#endif
}

// c - a b.
inline Vec fnmadd(Vec a, Vec b, Vec c) {
#if SPHAERA_KERNEL_FMA == 512
  return _mm512_fnmadd_pd(a, b, c);
#elif SPHAERA_KERNEL_FMA == 256
  return _mm256_fnmadd_pd(a, b, c);
#else
  return c - a * b;
#endif
}

