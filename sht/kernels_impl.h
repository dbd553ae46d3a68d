// The Legendre kernels, written once for every instruction set: each
// kernels_<set>.cpp includes this file inside its own namespace, compiled
// with its own target flags, after defining
//   SPHAERA_KERNEL_LANES  doubles a vector: 4 (AVX2; two SSE2 registers on
//                         the baseline) or 8 (AVX-512),
//   SPHAERA_KERNEL_FMA    256 or 512 where fused multiply-adds are had
//                         (left undefined on the baseline).
// See kernels.h for what they compute.
//
// A kernel walks the recurrence's steps for a group of NV vectors of ring
// pairs once; every map of a batch takes the very same Legendre values in
// the same order, so a batch gives the bits of its separate calls.  How many
// vectors a group holds is chosen per job and instruction set so that the
// values, the sums and what they read stay in registers.
//
// (no include guard: included once per kernel file, after <cmath>, <cstring>,
// <cstddef> and "sht/kernels.h")

constexpr int W = SPHAERA_KERNEL_LANES;
typedef double Vec __attribute__((vector_size(8 * W)));
typedef long long Mask __attribute__((vector_size(8 * W)));
static_assert(W == 4 || W == 8, "four or eight doubles a vector");
static_assert(block_pairs % W == 0, "a vector's pairs lie in one block");

inline Vec load(const double* p) {
  Vec v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

inline void store(double* p, Vec v) { std::memcpy(p, &v, sizeof v); }

inline Vec broadcast(double a) {
  Vec v;
  for (int i = 0; i < W; ++i) v[i] = a;
  return v;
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

// The lanes' sum in a fixed order.
inline double lane_sum(const double* s) {
  if (W == 4) return (s[0] + s[1]) + (s[2] + s[3]);
  return ((s[0] + s[1]) + (s[2] + s[3])) + ((s[4] + s[5]) + (s[6 % W] + s[7 % W]));
}

// Where pair p (a multiple of W for a vector) lies in a run of blocks.
inline std::size_t pair_at(int p) {
  return static_cast<std::size_t>(p / block_pairs) * block_doubles + static_cast<std::size_t>(p % block_pairs);
}

inline std::size_t steps_of(const OrderJob& job) { return static_cast<std::size_t>((job.B - job.u + 1) / 2); }

// How a group's vectors take the step: all in s = cos^2, all in
// sigma = sin^2 (near the poles), or each its own.
enum Form { in_cos2 = 0, in_sin2 = 1, mixed = 2 };

// A vector's lanes are polar when some pair there is nearer a pole than
// 45 degrees (padding pairs, with both zero, are not).
inline bool polar(const OrderJob& job, int pair) {
  bool any = false;
  for (int lane = 0; lane < W; ++lane) any = any || job.sin2[pair + lane] < job.cos2[pair + lane];
  return any;
}

template <int NV>
inline Form form_of(const OrderJob& job, int vec0) {
  int polar_vectors = 0;
  for (int v = 0; v < NV; ++v) polar_vectors += polar(job, (vec0 + v) * W);
  return polar_vectors == 0 ? in_cos2 : polar_vectors == NV ? in_sin2 : mixed;
}

// Calls f(j, y) for the steps j = 0 .. steps-1 of the NV vectors of pairs
// from vector vec0 on, y being Y_j at those pairs, with the pairs still in
// the underflow zone given as zeros; steps where every pair is still there
// are skipped.  Returns the first step given to f.
template <int NV, Form F, class Body>
inline std::size_t walk_steps(const OrderJob& job, int vec0, Body&& f) {
  constexpr int lanes = W * NV;
  const std::size_t n = steps_of(job);
  const int pair0 = vec0 * W;
  Vec z[NV], y0[NV], y1[NV];
  int form[NV];
  for (int v = 0; v < NV; ++v) {
    form[v] = F == mixed ? (polar(job, pair0 + W * v) ? 1 : 0) : F;
    z[v] = load((form[v] ? job.sin2 : job.cos2) + pair0 + W * v);
    y0[v] = broadcast(0.0);
    y1[v] = load(job.start + pair0 + W * v);
  }
  int scale[lanes];
  bool scaled = false;
  for (int lane = 0; lane < lanes; ++lane) {
    scale[lane] = job.scale[pair0 + lane];
    scaled = scaled || scale[lane] > 0;
  }
  const double* r = job.recurrence;
  std::size_t j = 0;
  std::size_t lowest = n;

  // One step: y0, y1 become y1 and the next value.
  const auto step = [&](std::size_t at) {
    const double* c = r + 8 * at;
    if (F != mixed) {
      const Vec a = broadcast(c[2 * F]), b = broadcast(c[2 * F + 1]);
      for (int v = 0; v < NV; ++v) {
        const Vec next = fmsub(fmadd(a, z[v], b), y1[v], y0[v]);
        y0[v] = y1[v];
        y1[v] = next;
      }
    } else {
      for (int v = 0; v < NV; ++v) {
        const Vec next = fmsub(fmadd(broadcast(c[2 * form[v]]), z[v], broadcast(c[2 * form[v] + 1])), y1[v], y0[v]);
        y0[v] = y1[v];
        y1[v] = next;
      }
    }
  };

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
      ready[lane / W][lane % W] = scale[lane] == 0 ? 1.0 : 0.0;
      scaled = scaled || scale[lane] > 0;
      any_ready = any_ready || scale[lane] == 0;
    }
  };
  if (scaled) set_ready();
  const Vec upper = broadcast(big), lower = broadcast(-big);
  while (scaled && j < n) {
    if (any_ready) {
      Vec q[NV];
      for (int v = 0; v < NV; ++v) q[v] = y1[v] * ready[v];
      if (lowest == n) lowest = j;
      f(j, q);
    }
    step(j);
    ++j;
    // A value grows by less than 2^18 a step (|a_j| + |b_j| + 1 at most,
    // below 2 (u + 2) for every u the engine takes), so looking every second
    // step keeps it far below overflow.
    if ((j & 1) != 0) continue;
    bool grown = false;
    for (int v = 0; v < NV; ++v) {
      const Mask out = (y1[v] > upper) | (y1[v] < lower);
      for (int lane = 0; lane < W; ++lane) grown = grown || out[lane] != 0;
    }
    if (!grown) continue;
    for (int lane = 0; lane < lanes; ++lane) {
      const double hi = y1[lane / W][lane % W];
      if (scale[lane] > 0 && std::fabs(hi) > big) {
        y1[lane / W][lane % W] = hi * shrink;
        y0[lane / W][lane % W] = y0[lane / W][lane % W] * shrink;
        --scale[lane];
      }
    }
    set_ready();
  }
  if (lowest == n && j < n) lowest = j;
  for (; j + 1 < n; ++j) {
    f(j, y1);
    step(j);
  }
  if (j < n) f(j, y1);
  return lowest;
}

// Calls walk_steps with the group's form.
template <int NV, class Body>
inline std::size_t walk(const OrderJob& job, int vec0, Body&& f) {
  switch (form_of<NV>(job, vec0)) {
    case in_cos2: return walk_steps<NV, in_cos2>(job, vec0, f);
    case in_sin2: return walk_steps<NV, in_sin2>(job, vec0, f);
    default: return walk_steps<NV, mixed>(job, vec0, f);
  }
}

// The vectors of an order's pairs: from the first significant block on.
inline int first_vector(const OrderJob& job) { return job.first_block * (block_pairs / W); }
inline int vector_count(const OrderJob& job) { return job.blocks * (block_pairs / W); }

// ---------------------------------------------------------------- analysis

// Lane sums of one step: [parity][quantity] vectors of W, for every map:
// at sums + (j K + k) 2 Q W.  Parity 0 is the even degree (the rings' sum),
// 1 the odd degree (their difference times x).
template <int NV, int Q>
struct GroupData {
  Vec d[2][Q][NV];
};

template <int NV, int Q>
inline void load_group(const OrderJob& job, const double* plus, const double* minus, int vec0, GroupData<NV, Q>& g) {
  for (int v = 0; v < NV; ++v) {
    const int pair = (vec0 + v) * W;
    const Vec x = load(job.x + pair);
    for (int p = 0; p < 2; ++p)
      for (int q = 0; q < Q; ++q) {
        const Vec d = load((q < 2 ? plus : minus) + (p * 2 + (q & 1)) * block_pairs + pair_at(pair));
        g.d[p][q][v] = p == 0 ? d : d * x;
      }
  }
}

template <int NV, int Q>
inline void accumulate(const Vec (&y)[NV], const GroupData<NV, Q>& g, double* s) {
  for (int p = 0; p < 2; ++p)
    for (int q = 0; q < Q; ++q) {
      Vec acc = y[0] * g.d[p][q][0];
      for (int v = 1; v < NV; ++v) acc = fmadd(y[v], g.d[p][q][v], acc);
      double* at = s + (p * Q + q) * W;
      store(at, load(at) + acc);
    }
}

template <int NV, int Q>
void analysis_group(const OrderJob& job, const double* plus, const double* minus, int vec0, double* sums) {
  const std::size_t K = static_cast<std::size_t>(job.maps);
  constexpr std::size_t per_step = 2 * Q * W;
  if (K == 1) {
    GroupData<NV, Q> g;
    load_group<NV, Q>(job, plus, minus, vec0, g);
    walk<NV>(job, vec0, [&](std::size_t j, const Vec (&y)[NV]) { accumulate<NV, Q>(y, g, sums + j * per_step); });
    return;
  }
  // A batch: the group's Legendre values once, then every map from them.
  double* values = job.scratch;
  const std::size_t n = steps_of(job);
  const std::size_t lowest = walk<NV>(job, vec0, [&](std::size_t j, const Vec (&y)[NV]) {
    for (int v = 0; v < NV; ++v) store(values + (j * NV + v) * W, y[v]);
  });
  for (std::size_t k = 0; k < K; ++k) {
    GroupData<NV, Q> g;
    load_group<NV, Q>(job, plus + k * job.map_stride, minus + k * job.map_stride, vec0, g);
    for (std::size_t j = lowest; j < n; ++j) {
      Vec y[NV];
      for (int v = 0; v < NV; ++v) y[v] = load(values + (j * NV + v) * W);
      accumulate<NV, Q>(y, g, sums + (j * K + k) * per_step);
    }
  }
}

template <int Q>
void analysis_order(const OrderJob& job, const double* plus, const double* minus, double* acc) {
  constexpr int NV = 4;
  const std::size_t K = static_cast<std::size_t>(job.maps);
  const std::size_t n = steps_of(job);
  const std::size_t degrees = static_cast<std::size_t>(job.B - job.u);
  constexpr std::size_t per_step = 2 * Q * W;
  double* sums = acc + 4 * static_cast<std::size_t>(job.B) * K;
  for (std::size_t i = 0; i < n * K * per_step; ++i) sums[i] = 0.0;
  const int last = vector_count(job);
  int v = first_vector(job);
  for (; v + NV <= last; v += NV) analysis_group<NV, Q>(job, plus, minus, v, sums);
  for (; v < last; ++v) analysis_group<1, Q>(job, plus, minus, v, sums);

  // Each step's lane sums to one number (kept in its first lane), then the
  // degrees: Pn_(u+2j) = g_j Y_j + h_j Y_(j-1), Pn_(u+2j+1) = x gamma_j Y_j.
  for (std::size_t i = 0; i < n * K * 2 * Q; ++i) sums[i * W] = lane_sum(sums + i * W);
  const double* r = job.recurrence;
  for (std::size_t j = 0; j < n; ++j)
    for (std::size_t k = 0; k < K; ++k)
      for (int q = 0; q < Q; ++q) {
        const double* s = sums + (j * K + k) * per_step;
        const double even = s[q * W];
        const double before = j > 0 ? sums[((j - 1) * K + k) * per_step + q * W] : 0.0;
        acc[((2 * j) * K + k) * Q + q] = r[8 * j + 4] * even + r[8 * j + 5] * before;
        if (2 * j + 1 < degrees) acc[((2 * j + 1) * K + k) * Q + q] = r[8 * j + 6] * s[(Q + q) * W];
      }
}

void analysis(const OrderJob& job, const double* plus, const double* minus, double* acc) {
  if (job.negative)
    analysis_order<4>(job, plus, minus, acc);
  else
    analysis_order<2>(job, plus, minus, acc);
}

// --------------------------------------------------------------- synthesis

// Vectors a synthesis group holds: its sums take 2 Q NV registers.
template <int Q>
constexpr int synthesis_vectors() {
  return W == 8 ? (Q == 2 ? 4 : 2) : (Q == 2 ? 2 : 1);
}

template <int NV, int Q>
struct Sums {
  Vec s[2][Q][NV];  // [parity][quantity][vector]
};

template <int NV, int Q>
inline void add_step(const Vec (&y)[NV], const double* c, Sums<NV, Q>& sums) {
  for (int p = 0; p < 2; ++p)
    for (int q = 0; q < Q; ++q) {
      const Vec cq = broadcast(c[p * Q + q]);
      for (int v = 0; v < NV; ++v) sums.s[p][q][v] = fmadd(y[v], cq, sums.s[p][q][v]);
    }
}

// North = even + x odd, south = even - x odd.
template <int NV, int Q>
inline void store_group(const OrderJob& job, const Sums<NV, Q>& sums, double* plus, double* minus, int vec0) {
  for (int v = 0; v < NV; ++v) {
    const int pair = (vec0 + v) * W;
    const Vec x = load(job.x + pair);
    for (int q = 0; q < Q; ++q) {
      double* run = (q < 2 ? plus : minus) + (q & 1) * block_pairs + pair_at(pair);
      const Vec even = sums.s[0][q][v];
      const Vec odd = sums.s[1][q][v] * x;
      store(run, even + odd);
      store(run + 2 * block_pairs, even - odd);
    }
  }
}

template <int NV, int Q>
void synthesis_group(const OrderJob& job, const double* steps, double* plus, double* minus, int vec0) {
  const std::size_t K = static_cast<std::size_t>(job.maps);
  constexpr std::size_t per_step = 2 * Q;
  if (K == 1) {
    Sums<NV, Q> sums{};
    walk<NV>(job, vec0, [&](std::size_t j, const Vec (&y)[NV]) { add_step<NV, Q>(y, steps + j * per_step, sums); });
    store_group<NV, Q>(job, sums, plus, minus, vec0);
    return;
  }
  double* values = job.scratch;
  const std::size_t n = steps_of(job);
  const std::size_t lowest = walk<NV>(job, vec0, [&](std::size_t j, const Vec (&y)[NV]) {
    for (int v = 0; v < NV; ++v) store(values + (j * NV + v) * W, y[v]);
  });
  for (std::size_t k = 0; k < K; ++k) {
    Sums<NV, Q> sums{};
    for (std::size_t j = lowest; j < n; ++j) {
      Vec y[NV];
      for (int v = 0; v < NV; ++v) y[v] = load(values + (j * NV + v) * W);
      add_step<NV, Q>(y, steps + (j * K + k) * per_step, sums);
    }
    store_group<NV, Q>(job, sums, plus + k * job.map_stride, minus + k * job.map_stride, vec0);
  }
}

template <int Q>
void synthesis_order(const OrderJob& job, const double* coef, double* plus, double* minus) {
  constexpr int NV = synthesis_vectors<Q>();
  const std::size_t K = static_cast<std::size_t>(job.maps);
  const std::size_t n = steps_of(job);
  const std::size_t degrees = static_cast<std::size_t>(job.B - job.u);
  // The degrees' coefficients as the steps' (kept after the group values in
  // scratch): even  g_j c_(u+2j) + h_(j+1) c_(u+2j+2),  odd  gamma_j c_(u+2j+1).
  double* steps = job.scratch + (n + 1) * block_doubles;
  const double* r = job.recurrence;
  const auto c = [&](std::size_t i, std::size_t k, int q) { return i < degrees ? coef[(i * K + k) * Q + q] : 0.0; };
  for (std::size_t j = 0; j < n; ++j)
    for (std::size_t k = 0; k < K; ++k)
      for (int q = 0; q < Q; ++q) {
        double* to = steps + (j * K + k) * 2 * Q;
        const double next = j + 1 < n ? r[8 * (j + 1) + 5] * c(2 * j + 2, k, q) : 0.0;
        to[q] = r[8 * j + 4] * c(2 * j, k, q) + next;
        to[Q + q] = r[8 * j + 6] * c(2 * j + 1, k, q);
      }

  // Blocks before the first significant one hold zeros.
  for (std::size_t k = 0; k < K; ++k)
    for (int q = 0; q < Q; ++q) {
      double* run = (q < 2 ? plus : minus) + k * job.map_stride + (q & 1) * block_pairs;
      for (int b = 0; b < job.first_block; ++b)
        for (int h = 0; h < 2; ++h)
          for (int i = 0; i < block_pairs; ++i) run[static_cast<std::size_t>(b) * block_doubles + 2 * h * block_pairs + i] = 0.0;
    }
  const int last = vector_count(job);
  int v = first_vector(job);
  for (; v + NV <= last; v += NV) synthesis_group<NV, Q>(job, steps, plus, minus, v);
  for (; v < last; ++v) synthesis_group<1, Q>(job, steps, plus, minus, v);
}

void synthesis(const OrderJob& job, const double* coef, double* plus, double* minus) {
  if (job.negative)
    synthesis_order<4>(job, coef, plus, minus);
  else
    synthesis_order<2>(job, coef, plus, minus);
}
