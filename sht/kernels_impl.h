// The Legendre kernels, written once for every instruction set: each
// kernels_<set>.cpp includes this file inside its own namespace, compiled
// with its own target flags.  See kernels.h for what they compute.
//
// A block is two vectors of four ring pairs.  The vectors are GCC/clang
// vector extensions: one AVX2 register each, or two SSE2 registers on the
// baseline.  Each kernel walks the degrees of one block once, and every map
// of a batch takes the very same Legendre values in the same order, so a
// batch gives the bits of its separate calls.
//
// (no include guard: included once per kernel file, after <cmath>, <cstring>
// and "sht/kernels.h")

typedef double Vec __attribute__((vector_size(32)));
static_assert(block_pairs == 8, "a block is two vectors of four ring pairs");

inline Vec load(const double* p) {
  Vec v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

inline void store(double* p, Vec v) { std::memcpy(p, &v, sizeof v); }

inline Vec broadcast(double a) { return Vec{a, a, a, a}; }

// Calls f(i, p) for the degrees l = u + i, i = 0 .. B-u-1, of block `blk`,
// p being Pn_l^u at its eight pairs, with the pairs still in the underflow
// zone given as zeros; degrees where every pair is still there are skipped.
template <class F>
inline void walk_degrees(const OrderJob& job, int blk, F&& f) {
  const int n = job.B - job.u;
  const int first = blk * block_pairs;
  const Vec x[2] = {load(job.x + first), load(job.x + first + 4)};
  Vec p0[2] = {broadcast(0.0), broadcast(0.0)};
  Vec p1[2] = {load(job.start + first), load(job.start + first + 4)};
  int scale[block_pairs];
  bool scaled = false;
  for (int lane = 0; lane < block_pairs; ++lane) {
    scale[lane] = job.scale[first + lane];
    scaled = scaled || scale[lane] > 0;
  }
  const double* alpha = job.alpha;
  const double* beta = job.beta;

  int i = 0;
  // Some pairs still carry a scale: their values are counted as zeros until
  // the recurrence has brought them back into range.
  const double big = std::ldexp(1.0, scale_bits / 2);
  const double shrink = std::ldexp(1.0, -scale_bits);
  while (scaled && i < n) {
    bool any_ready = false;
    double counted[block_pairs];
    for (int lane = 0; lane < block_pairs; ++lane) {
      const bool ready = scale[lane] == 0;
      any_ready = any_ready || ready;
      counted[lane] = ready ? p1[lane / 4][lane % 4] : 0.0;
    }
    if (any_ready) {
      const Vec q[2] = {load(counted), load(counted + 4)};
      f(i, q);
    }
    const Vec a = broadcast(alpha[i + 1]);
    const Vec b = broadcast(beta[i + 1]);
    for (int v = 0; v < 2; ++v) {
      const Vec next = (a * x[v]) * p1[v] - b * p0[v];
      p0[v] = p1[v];
      p1[v] = next;
    }
    scaled = false;
    for (int lane = 0; lane < block_pairs; ++lane) {
      if (scale[lane] == 0) continue;
      double& hi = p1[lane / 4][lane % 4];
      if (std::fabs(hi) > big) {
        hi *= shrink;
        p0[lane / 4][lane % 4] *= shrink;
        --scale[lane];
      }
      scaled = scaled || scale[lane] > 0;
    }
    ++i;
  }
  for (; i < n; ++i) {
    f(i, p1);
    const Vec a = broadcast(alpha[i + 1]);
    const Vec b = broadcast(beta[i + 1]);
    for (int v = 0; v < 2; ++v) {
      const Vec next = (a * x[v]) * p1[v] - b * p0[v];
      p0[v] = p1[v];
      p1[v] = next;
    }
  }
}

// ---------------------------------------------------------------- analysis

template <int Q>
inline void analysis_degree(const Vec (&p)[2], const double* d, int parity, double* acc) {
  for (int q = 0; q < Q; ++q) {
    const double* dq = d + (parity * Q + q) * block_pairs;
    const Vec s = p[0] * load(dq) + p[1] * load(dq + 4);
    acc[q] += (s[0] + s[1]) + (s[2] + s[3]);
  }
}

template <int Q>
void analysis_order(const OrderJob& job, const double* data, double* acc) {
  const int K = job.maps;
  const std::size_t block_doubles = static_cast<std::size_t>(K) * 2 * Q * block_pairs;
  for (int blk = 0; blk < job.blocks; ++blk) {
    const double* d = data + static_cast<std::size_t>(blk) * block_doubles;
    if (K == 1) {
      walk_degrees(job, blk, [&](int i, const Vec (&p)[2]) {
        analysis_degree<Q>(p, d, i & 1, acc + static_cast<std::size_t>(i) * Q);
      });
      continue;
    }
    // A batch: the block's Legendre values once, then every map from them.
    double* values = job.scratch;
    const int n = job.B - job.u;
    int lowest = n;
    walk_degrees(job, blk, [&](int i, const Vec (&p)[2]) {
      if (lowest == n) lowest = i;
      store(values + static_cast<std::size_t>(i) * block_pairs, p[0]);
      store(values + static_cast<std::size_t>(i) * block_pairs + 4, p[1]);
    });
    for (int k = 0; k < K; ++k) {
      const double* dk = d + static_cast<std::size_t>(k) * 2 * Q * block_pairs;
      for (int i = lowest; i < n; ++i) {
        const double* v = values + static_cast<std::size_t>(i) * block_pairs;
        const Vec p[2] = {load(v), load(v + 4)};
        analysis_degree<Q>(p, dk, i & 1, acc + (static_cast<std::size_t>(i) * K + k) * Q);
      }
    }
  }
}

void analysis(const OrderJob& job, const double* data, double* acc) {
  if (job.quantities == 4)
    analysis_order<4>(job, data, acc);
  else
    analysis_order<2>(job, data, acc);
}

// --------------------------------------------------------------- synthesis

template <int Q>
struct Sums {
  Vec s[2][Q][2];  // [parity][quantity][vector]
};

template <int Q>
inline void synthesis_degree(const Vec (&p)[2], const double* c, int parity, Sums<Q>& sums) {
  for (int q = 0; q < Q; ++q) {
    const Vec cq = broadcast(c[q]);
    sums.s[parity][q][0] += p[0] * cq;
    sums.s[parity][q][1] += p[1] * cq;
  }
}

template <int Q>
inline void synthesis_store(const Sums<Q>& sums, double* out) {
  for (int q = 0; q < Q; ++q)
    for (int v = 0; v < 2; ++v) {
      const Vec even = sums.s[0][q][v];
      const Vec odd = sums.s[1][q][v];
      store(out + q * block_pairs + 4 * v, even + odd);
      store(out + (Q + q) * block_pairs + 4 * v, even - odd);
    }
}

template <int Q>
void synthesis_order(const OrderJob& job, const double* coef, double* out) {
  const int K = job.maps;
  const std::size_t block_doubles = static_cast<std::size_t>(K) * 2 * Q * block_pairs;
  for (int blk = 0; blk < job.blocks; ++blk) {
    double* o = out + static_cast<std::size_t>(blk) * block_doubles;
    if (K == 1) {
      Sums<Q> sums{};
      walk_degrees(job, blk, [&](int i, const Vec (&p)[2]) {
        synthesis_degree<Q>(p, coef + static_cast<std::size_t>(i) * Q, i & 1, sums);
      });
      synthesis_store<Q>(sums, o);
      continue;
    }
    double* values = job.scratch;
    const int n = job.B - job.u;
    int lowest = n;
    walk_degrees(job, blk, [&](int i, const Vec (&p)[2]) {
      if (lowest == n) lowest = i;
      store(values + static_cast<std::size_t>(i) * block_pairs, p[0]);
      store(values + static_cast<std::size_t>(i) * block_pairs + 4, p[1]);
    });
    for (int k = 0; k < K; ++k) {
      Sums<Q> sums{};
      for (int i = lowest; i < n; ++i) {
        const double* v = values + static_cast<std::size_t>(i) * block_pairs;
        const Vec p[2] = {load(v), load(v + 4)};
        synthesis_degree<Q>(p, coef + (static_cast<std::size_t>(i) * K + k) * Q, i & 1, sums);
      }
      synthesis_store<Q>(sums, o + static_cast<std::size_t>(k) * 2 * Q * block_pairs);
    }
  }
}

void synthesis(const OrderJob& job, const double* coef, double* out) {
  if (job.quantities == 4)
    synthesis_order<4>(job, coef, out);
  else
    synthesis_order<2>(job, coef, out);
}
