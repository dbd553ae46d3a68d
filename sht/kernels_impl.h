// The Legendre kernels, written once for every instruction set: each
// kernels_<set>.cpp includes this file inside its own namespace, compiled
// with its own target flags.  See kernels.h for what they compute.
//
// The vectors are GCC/clang vector extensions of four doubles: one AVX2
// register each, or two SSE2 registers on the baseline.  A kernel walks the
// degrees of a group of ring pairs once; every map of a batch takes the very
// same Legendre values in the same order, so a batch gives the bits of its
// separate calls.
//
// (no include guard: included once per kernel file, after <cmath>, <cstring>,
// <type_traits> and "sht/kernels.h")

typedef double Vec __attribute__((vector_size(32)));
static_assert(block_pairs == 8, "a block is two vectors of four ring pairs");

inline Vec load(const double* p) {
  Vec v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

inline void store(double* p, Vec v) { std::memcpy(p, &v, sizeof v); }

inline Vec broadcast(double a) { return Vec{a, a, a, a}; }

// a b + c: one rounding where the instruction set has fused multiply-adds,
// two on the baseline.  The kernels are compiled without contraction, so
// these are the only fused operations and every instantiation (a map alone
// or in a batch) rounds alike.
inline Vec fmadd(Vec a, Vec b, Vec c) {
#ifdef SPHAERA_KERNEL_FMA
  return _mm256_fmadd_pd(a, b, c);
#else
  return a * b + c;
#endif
}

// The parity of l - u, known to the compiler in the kernels' inner loops.
template <int P>
using Parity = std::integral_constant<int, P>;

// Where vector v of a group starting at block `first` lies in a block run:
// block first + v / 2, lanes 4 (v % 2) .. 4 (v % 2) + 3.
inline std::size_t vector_offset(int first, int v) {
  return static_cast<std::size_t>(first + v / 2) * block_doubles + static_cast<std::size_t>(v % 2) * 4;
}

// Calls f(i, y) for the degrees l = u + i, i = 0 .. B-u-1, of the NV vectors
// of pairs from block `first` on, y being y_l at those pairs, with the pairs
// still in the underflow zone given as zeros; degrees where every pair is
// still there are skipped.  Returns the first degree index given to f.
template <int NV, bool Exact, class F>
inline int walk_degrees_with(const OrderJob& job, int first, F&& f) {
  constexpr int lanes = 4 * NV;
  const int n = job.B - job.u;
  const int pair0 = first * block_pairs;
  Vec x[NV], xl[NV], y0[NV], y1[NV];
  for (int v = 0; v < NV; ++v) {
    x[v] = load(job.x + pair0 + 4 * v);
    xl[v] = load(job.x_low + pair0 + 4 * v);
    y0[v] = broadcast(0.0);
    y1[v] = load(job.start + pair0 + 4 * v);
  }
  int scale[lanes];
  bool scaled = false;
  for (int lane = 0; lane < lanes; ++lane) {
    scale[lane] = job.scale[pair0 + lane];
    scaled = scaled || scale[lane] > 0;
  }
  const double* a = job.a;
  int i = 0;
  int lowest = n;

  // Some pairs still carry a scale: their values are counted as zeros
  // (through `ready`) until the recurrence has brought them back into range.
  // Only a pair that grows past `big` needs a look of its own.
  const double big = std::ldexp(1.0, scale_bits / 2);
  const double shrink = std::ldexp(1.0, -scale_bits);
  Vec ready[NV] = {};
  bool any_ready = false;
  const auto set_ready = [&] {
    scaled = false;
    any_ready = false;
    for (int lane = 0; lane < lanes; ++lane) {
      ready[lane / 4][lane % 4] = scale[lane] == 0 ? 1.0 : 0.0;
      scaled = scaled || scale[lane] > 0;
      any_ready = any_ready || scale[lane] == 0;
    }
  };
  // One degree of the recurrence: y0, y1 become y1 and the next value.
  const auto step = [&](int at) {
    const Vec ai = broadcast(a[at + 1]);
    for (int v = 0; v < NV; ++v) {
      const Vec ax = Exact ? fmadd(ai, x[v], ai * xl[v]) : ai * x[v];
      const Vec next = fmadd(ax, y1[v], -y0[v]);
      y0[v] = y1[v];
      y1[v] = next;
    }
  };
  if (scaled) set_ready();
  const Vec upper = broadcast(big), lower = broadcast(-big);
  while (scaled && i < n) {
    if (any_ready) {
      Vec q[NV];
      for (int v = 0; v < NV; ++v) q[v] = y1[v] * ready[v];
      if (lowest == n) lowest = i;
      if (i & 1)
        f(i, q, Parity<1>());
      else
        f(i, q, Parity<0>());
    }
    step(i);
    ++i;
    // A value grows by at most sqrt(2u+3) + 1 < 2^9 a degree, so looking
    // every fourth degree keeps it far below overflow.
    if ((i & 3) != 0) continue;
    bool grown = false;
    for (int v = 0; v < NV; ++v) {
      const auto out = (y1[v] > upper) | (y1[v] < lower);
      grown = grown || ((out[0] | out[1]) | (out[2] | out[3])) != 0;
    }
    if (!grown) continue;
    for (int lane = 0; lane < lanes; ++lane) {
      const double hi = y1[lane / 4][lane % 4];
      if (scale[lane] > 0 && std::fabs(hi) > big) {
        y1[lane / 4][lane % 4] = hi * shrink;
        y0[lane / 4][lane % 4] = y0[lane / 4][lane % 4] * shrink;
        --scale[lane];
      }
    }
    set_ready();
  }
  if (lowest == n && i < n) lowest = i;
  // Two degrees per turn, so that each call knows its parity.
  if (i < n && (i & 1) == 1) {
    f(i, y1, Parity<1>());
    step(i);
    ++i;
  }
  for (; i + 1 < n; i += 2) {
    f(i, y1, Parity<0>());
    step(i);
    f(i + 1, y1, Parity<1>());
    step(i + 1);
  }
  if (i < n) f(i, y1, Parity<0>());
  return lowest;
}

// The recurrence takes each factor times the node's exact cosine x + x_low
// only where x_low is kept (near the poles, tables.h); elsewhere one product
// less per value.
template <int NV, class F>
inline int walk_degrees(const OrderJob& job, int first, F&& f) {
  bool exact = false;
  for (int lane = 0; lane < 4 * NV; ++lane) exact = exact || job.x_low[first * block_pairs + lane] != 0.0;
  return exact ? walk_degrees_with<NV, true>(job, first, f) : walk_degrees_with<NV, false>(job, first, f);
}

// ---------------------------------------------------------------- analysis

// The runs a group reads: runs[parity][q] + vector_offset(0, v).
template <int Q>
struct Runs {
  const double* at[2][Q];
};

template <int Q>
inline Runs<Q> group_runs(const double* plus, const double* minus, int first) {
  Runs<Q> r;
  for (int parity = 0; parity < 2; ++parity)
    for (int q = 0; q < Q; ++q)
      r.at[parity][q] = (q < 2 ? plus : minus) + (parity * 2 + (q & 1)) * block_pairs +
                        static_cast<std::size_t>(first) * block_doubles;
  return r;
}

// Adds the group's contribution at one degree into its lane sums acc
// (Q vectors).
template <int NV, int Q, int P>
inline void analysis_degree(const Vec (&y)[NV], const Runs<Q>& runs, Parity<P>, double* acc) {
  for (int q = 0; q < Q; ++q) {
    const double* run = runs.at[P][q];
    Vec s = y[0] * load(run + vector_offset(0, 0));
    for (int v = 1; v < NV; ++v) s = fmadd(y[v], load(run + vector_offset(0, v)), s);
    store(acc + 4 * q, load(acc + 4 * q) + s);
  }
}

template <int NV, int Q>
void analysis_group(const OrderJob& job, const double* plus, const double* minus, int first, double* acc) {
  const int K = job.maps;
  if (K == 1) {
    const Runs<Q> runs = group_runs<Q>(plus, minus, first);
    walk_degrees<NV>(job, first, [&](int i, const Vec (&y)[NV], auto parity) {
      analysis_degree<NV, Q>(y, runs, parity, acc + static_cast<std::size_t>(i) * Q * 4);
    });
    return;
  }
  // A batch: the group's Legendre values once, then every map from them.
  double* values = job.scratch;
  const int n = job.B - job.u;
  const int lowest = walk_degrees<NV>(job, first, [&](int i, const Vec (&y)[NV], auto) {
    for (int v = 0; v < NV; ++v) store(values + static_cast<std::size_t>(i) * 4 * NV + 4 * v, y[v]);
  });
  for (int k = 0; k < K; ++k) {
    const Runs<Q> runs = group_runs<Q>(plus + static_cast<std::size_t>(k) * job.map_stride,
                                       minus + static_cast<std::size_t>(k) * job.map_stride, first);
    for (int i = lowest; i < n; ++i) {
      Vec y[NV];
      for (int v = 0; v < NV; ++v) y[v] = load(values + static_cast<std::size_t>(i) * 4 * NV + 4 * v);
      double* to = acc + (static_cast<std::size_t>(i) * K + k) * Q * 4;
      if (i & 1)
        analysis_degree<NV, Q>(y, runs, Parity<1>(), to);
      else
        analysis_degree<NV, Q>(y, runs, Parity<0>(), to);
    }
  }
}

template <int Q>
void analysis_order(const OrderJob& job, const double* plus, const double* minus, double* acc) {
  const std::size_t sums = static_cast<std::size_t>(job.B - job.u) * job.maps * Q;
  for (std::size_t j = 0; j < 4 * sums; ++j) acc[j] = 0.0;
  // Two blocks at a time (four vectors), then the odd one out.
  int first = 0;
  for (; first + 2 <= job.blocks; first += 2) analysis_group<4, Q>(job, plus, minus, first, acc);
  if (first < job.blocks) analysis_group<2, Q>(job, plus, minus, first, acc);
  for (std::size_t j = 0; j < sums; ++j) {
    const double* s = acc + 4 * j;
    acc[j] = (s[0] + s[1]) + (s[2] + s[3]);
  }
}

void analysis(const OrderJob& job, const double* plus, const double* minus, double* acc) {
  if (job.negative)
    analysis_order<4>(job, plus, minus, acc);
  else
    analysis_order<2>(job, plus, minus, acc);
}

// --------------------------------------------------------------- synthesis

template <int Q>
struct Sums {
  Vec s[2][Q][2];  // [parity][quantity][vector]
};

template <int Q, int P>
inline void synthesis_degree(const Vec (&y)[2], const double* c, Parity<P>, Sums<Q>& sums) {
  for (int q = 0; q < Q; ++q) {
    const Vec cq = broadcast(c[q]);
    sums.s[P][q][0] = fmadd(y[0], cq, sums.s[P][q][0]);
    sums.s[P][q][1] = fmadd(y[1], cq, sums.s[P][q][1]);
  }
}

template <int Q>
inline void synthesis_store(const Sums<Q>& sums, double* plus, double* minus, int blk) {
  for (int q = 0; q < Q; ++q) {
    double* run = (q < 2 ? plus : minus) + static_cast<std::size_t>(blk) * block_doubles + (q & 1) * block_pairs;
    for (int v = 0; v < 2; ++v) {
      const Vec even = sums.s[0][q][v];
      const Vec odd = sums.s[1][q][v];
      store(run + 4 * v, even + odd);
      store(run + 2 * block_pairs + 4 * v, even - odd);
    }
  }
}

template <int Q>
void synthesis_order(const OrderJob& job, const double* coef, double* plus, double* minus) {
  const int K = job.maps;
  const int n = job.B - job.u;
  for (int blk = 0; blk < job.blocks; ++blk) {
    if (K == 1) {
      Sums<Q> sums{};
      walk_degrees<2>(job, blk, [&](int i, const Vec (&y)[2], auto parity) {
        synthesis_degree<Q>(y, coef + static_cast<std::size_t>(i) * Q, parity, sums);
      });
      synthesis_store<Q>(sums, plus, minus, blk);
      continue;
    }
    double* values = job.scratch;
    const int lowest = walk_degrees<2>(job, blk, [&](int i, const Vec (&y)[2], auto) {
      store(values + static_cast<std::size_t>(i) * 8, y[0]);
      store(values + static_cast<std::size_t>(i) * 8 + 4, y[1]);
    });
    for (int k = 0; k < K; ++k) {
      Sums<Q> sums{};
      for (int i = lowest; i < n; ++i) {
        const double* v = values + static_cast<std::size_t>(i) * 8;
        const Vec y[2] = {load(v), load(v + 4)};
        const double* c = coef + (static_cast<std::size_t>(i) * K + k) * Q;
        if (i & 1)
          synthesis_degree<Q>(y, c, Parity<1>(), sums);
        else
          synthesis_degree<Q>(y, c, Parity<0>(), sums);
      }
      synthesis_store<Q>(sums, plus + static_cast<std::size_t>(k) * job.map_stride,
                         minus + static_cast<std::size_t>(k) * job.map_stride, blk);
    }
  }
}

void synthesis(const OrderJob& job, const double* coef, double* plus, double* minus) {
  if (job.negative)
    synthesis_order<4>(job, coef, plus, minus);
  else
    synthesis_order<2>(job, coef, plus, minus);
}
