// The Legendre kernels, written once for every instruction set: each
// kernels_<set>.cpp includes this file inside its own namespace, compiled
// with its own target flags, after defining
//   SPHAERA_KERNEL_LANES  doubles a vector: 4 (AVX2; two SSE2 registers on
//                         the baseline) or 8 (AVX-512),
//   SPHAERA_KERNEL_FMA    256 or 512 where fused multiply-adds are had
//                         (left undefined on the baseline).
// See kernels.h for what they compute.
//
// A synthesis walks the recurrence's steps for a group of NV vectors of
// ring pairs once, its sums in registers.  An analysis on AVX-512 takes an
// order's vectors a panel at a time and a few steps at a time, the sums of
// a step in registers; with sixteen registers (AVX2, and the baseline's
// SSE2 pairs) it does the same, one or two steps at a time, for the vectors
// none of whose pairs is in the underflow zone (panel_walk), each panel in
// one form, and walks the others in groups as the synthesis does, each
// step's sums summed over the group's lanes and added to memory.
// Every map of a batch takes the very same Legendre values in the same
// order, so a batch gives the bits of its separate calls.  How many vectors
// or steps go together is chosen per job and instruction set so that the
// values, the sums and what they read stay in registers.
//
// (no include guard: included once per kernel file, after <algorithm>,
// <cmath>, <cstring>, <cstddef>, <type_traits> and "sht/kernels.h")

#include "sht/kernel_vectors_impl.h"

typedef long long Mask __attribute__((vector_size(8 * W)));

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

// How a vector takes the step, by where its pairs are (t = s or sigma):
//   in_cos2, in_sin2  Y_(j+1) = (a t + b) Y_j - Y_(j-1), t = s (below 45
//                     degrees from the equator) or sigma (above);
//   near_equator      the factor tends to -2 as s -> 0, and the values
//                     depend on its distance from -2: on y0 = S_j = Y_j + Y_(j-1),
//                     S_(j+1) = (a s + b_2) Y_j - S_j, Y_(j+1) = S_(j+1) - Y_j;
//   near_pole         the factor tends to +2 as sigma -> 0: on S_j = Y_j - Y_(j-1),
//                     S_(j+1) = (-a sigma + b_3) Y_j + S_j, Y_(j+1) = S_(j+1) + Y_j.
// b_2 = b + 2 and b_3 = a + b - 2 hold that distance to every digit, with
// the recurrence's own defect (its factor of Y_(j-1), one to a rounding) in
// them (tables.h): near the ends a rounding of either would move the values
// up to a thousand times more than elsewhere (B = 2048).  A vector takes the
// equatorial form when one of its pairs has |x| < equatorial_cosine, else
// the polar one when one has sin theta < equatorial_cosine, else in_sin2
// when one is nearer a pole than 45 degrees.  Padding pairs count for none.
enum Form { in_cos2 = 0, in_sin2 = 1, near_equator = 2, near_pole = 3, mixed = 4 };

inline int vector_form(const OrderJob& job, int pair) {
  unsigned c = 0;
  for (int lane = 0; lane < W; ++lane) c |= job.classes[pair + lane];
  return (c & near_equator_pair) != 0 ? near_equator
         : (c & near_pole_pair) != 0  ? near_pole
         : (c & polar_pair) != 0      ? in_sin2
                                      : in_cos2;
}

// Where each form's two constants are in a chain's six (tables.h).
constexpr int factor_at(int form) { return form == in_sin2 || form == near_pole ? 2 : 0; }
constexpr int offset_at(int form) { return form == in_cos2 ? 1 : form == in_sin2 ? 3 : form == near_equator ? 4 : 5; }

template <int NV>
inline Form form_of(const OrderJob& job, int vec0) {
  const int first = vector_form(job, vec0 * W);
  for (int v = 1; v < NV; ++v)
    if (vector_form(job, (vec0 + v) * W) != first) return mixed;
  return static_cast<Form>(first);
}

// A vector is equatorial when its even degrees come from Z (kernels.h).
inline bool equatorial(const OrderJob& job, int pair) { return vector_form(job, pair) == near_equator; }

template <int NV>
inline bool group_equatorial(const OrderJob& job, int vec0) {
  bool any = false;
  for (int v = 0; v < NV; ++v) any = any || equatorial(job, (vec0 + v) * W);
  return any;
}

// One step of a chain in form f (a constant where the caller's form is),
// from the step's factor: (y0, y1) are (Y_(j-1), Y_j), or in the difference
// forms (S_j, Y_j), and become those of step j+1.
inline void chain_step(int f, Vec factor, Vec& y0, Vec& y1) {
  if (f == in_cos2 || f == in_sin2) {
    const Vec next = fmsub(factor, y1, y0);
    y0 = y1;
    y1 = next;
  } else if (f == near_equator) {
    const Vec sum = fmsub(factor, y1, y0);
    y1 = sum - y1;
    y0 = sum;
  } else {
    const Vec difference = fmadd(factor, y1, y0);
    y1 = difference + y1;
    y0 = difference;
  }
}

// Where a walk of one vector stopped once none of its pairs carried a
// scale: the next step, each chain's two values there (as the vector's
// form keeps them) and the variable its steps take (cos^2 or sin^2).
struct Resume {
  std::size_t step;
  Vec y0[2], y1[2], t;
};

// Calls f(j, y, z) for the steps j = 0 .. steps-1 of the NV vectors of pairs
// from vector vec0 on, y being Y_j at those pairs and z, where Z (else
// unused), Z_j; the pairs still in the underflow zone given as zeros; steps
// where every pair is still there are skipped.  Returns the first step
// given to f.  Given a Resume (one vector), the walk ends where the last
// scale is gone (at once if there is none) and leaves the rest of the
// steps to its caller.
template <int NV, Form F, bool Z, class Body>
inline std::size_t walk_steps(const OrderJob& job, int vec0, Body&& f, Resume* resume = nullptr) {
  constexpr int lanes = W * NV;
  constexpr int chains = Z ? 2 : 1;
  const std::size_t n = steps_of(job);
  const int pair0 = vec0 * W;
  // y[0] the Y chain, y[1] the Z chain: [chain][vector], values j-1 and j.
  Vec t[NV], y0[chains][NV], y1[chains][NV];
  int form[NV];
  for (int v = 0; v < NV; ++v) {
    form[v] = F == mixed ? vector_form(job, pair0 + W * v) : F;
    t[v] = load((factor_at(form[v]) == 2 ? job.sin2 : job.cos2) + pair0 + W * v);
    for (int c = 0; c < chains; ++c) {
      y1[c][v] = load(job.start + pair0 + W * v);
      // Y_(-1) = 0, so S_0 = Y_0 in both difference forms.
      y0[c][v] = form[v] == in_cos2 || form[v] == in_sin2 ? broadcast(0.0) : y1[c][v];
    }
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

  // One step of each chain (Y, then Z at offset 6), each vector in its form.
  const auto step = [&](std::size_t at) {
    const double* k = r + recurrence_stride * at;
    for (int c = 0; c < chains; ++c) {
      const double* kc = k + 6 * c;
      for (int v = 0; v < NV; ++v) {
        const int f = F == mixed ? form[v] : F;
        chain_step(f, fmadd(broadcast(kc[factor_at(f)]), t[v], broadcast(kc[offset_at(f)])), y0[c][v], y1[c][v]);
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
      Vec q[chains][NV];
      for (int c = 0; c < chains; ++c)
        for (int v = 0; v < NV; ++v) q[c][v] = y1[c][v] * ready[v];
      if (lowest == n) lowest = j;
      f(j, q[0], q[chains - 1]);
    }
    step(j);
    ++j;
    // A value grows by less than 2^18 a step (|a_j| + |b_j| + 1 at most,
    // below 2 (u + 2) for every u the engine takes), so looking every second
    // step keeps it far below overflow.
    if ((j & 1) != 0) continue;
    bool grown = false;
    for (int c = 0; c < chains; ++c)
      for (int v = 0; v < NV; ++v) {
        const Mask out = (y1[c][v] > upper) | (y1[c][v] < lower);
        for (int lane = 0; lane < W; ++lane) grown = grown || out[lane] != 0;
      }
    if (!grown) continue;
    for (int lane = 0; lane < lanes; ++lane) {
      bool past = false;
      for (int c = 0; c < chains; ++c) past = past || std::fabs(y1[c][lane / W][lane % W]) > big;
      if (scale[lane] > 0 && past) {
        for (int c = 0; c < chains; ++c) {
          y1[c][lane / W][lane % W] *= shrink;
          y0[c][lane / W][lane % W] *= shrink;
        }
        --scale[lane];
      }
    }
    set_ready();
  }
  if (resume != nullptr) {
    resume->step = j;
    resume->t = t[0];
    for (int c = 0; c < chains; ++c) {
      resume->y0[c] = y0[c][0];
      resume->y1[c] = y1[c][0];
    }
    return lowest;
  }
  if (lowest == n && j < n) lowest = j;
  for (; j + 1 < n; ++j) {
    f(j, y1[0], y1[chains - 1]);
    step(j);
  }
  if (j < n) f(j, y1[0], y1[chains - 1]);
  return lowest;
}

// Calls walk_steps with the group's form and chains.
template <int NV, bool Z, class Body>
inline std::size_t walk_chains(const OrderJob& job, int vec0, Body&& f) {
  switch (form_of<NV>(job, vec0)) {
    case in_cos2: return walk_steps<NV, in_cos2, Z>(job, vec0, f);
    case in_sin2: return walk_steps<NV, in_sin2, Z>(job, vec0, f);
    case near_equator: return walk_steps<NV, near_equator, Z>(job, vec0, f);
    case near_pole: return walk_steps<NV, near_pole, Z>(job, vec0, f);
    default: return walk_steps<NV, mixed, Z>(job, vec0, f);
  }
}

// The vectors of an order's pairs: from the first significant block on.
// The groups keep their places (multiples of their size) whatever an order
// skips, so that a vector's sums never depend on the skipping elsewhere.
inline int first_vector(const OrderJob& job) { return job.first_block * (block_pairs / W); }
inline int vector_count(const OrderJob& job) { return job.blocks * (block_pairs / W); }

// The batch paths keep a group's values of every step, Y then Z, at the
// start of scratch (at most 4 vectors of 8 doubles a step and chain).
inline std::size_t values_doubles(const OrderJob& job) {
  return 2 * (static_cast<std::size_t>(job.B) / 2 + 2) * 32;
}

template <int NV, bool Z>
inline void keep_values(const OrderJob& job, std::size_t j, const Vec (&y)[NV], const Vec (&z)[NV]) {
  const std::size_t half = values_doubles(job) / 2;
  for (int v = 0; v < NV; ++v) {
    store(job.scratch + (j * NV + v) * W, y[v]);
    if (Z) store(job.scratch + half + (j * NV + v) * W, z[v]);
  }
}

template <int NV, bool Z>
inline void kept_values(const OrderJob& job, std::size_t j, Vec (&y)[NV], Vec (&z)[NV]) {
  const std::size_t half = values_doubles(job) / 2;
  for (int v = 0; v < NV; ++v) {
    y[v] = load(job.scratch + (j * NV + v) * W);
    z[v] = Z ? load(job.scratch + half + (j * NV + v) * W) : y[v];
  }
}

// ---------------------------------------------------------------- analysis

// Lane sums of one step, for every map at sums + (j K + k) 3 Q W:
// [slot][quantity] vectors of W.  Slot 0 is the even degree through Y (the
// rings' sum), 1 the odd degree (their difference times x), 2 the even
// degree through Z (equatorial groups).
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

template <int NV, int Q, bool Z>
inline void accumulate(const Vec (&y)[NV], const Vec (&z)[NV], const GroupData<NV, Q>& g, double* s) {
  for (int p = 0; p < 2; ++p) {
    const Vec(&value)[NV] = (p == 0 && Z) ? z : y;
    const int slot = p == 0 ? (Z ? 2 : 0) : 1;
    for (int q = 0; q < Q; ++q) {
      Vec acc = value[0] * g.d[p][q][0];
      for (int v = 1; v < NV; ++v) acc = fmadd(value[v], g.d[p][q][v], acc);
      double* at = s + (slot * Q + q) * W;
      store(at, load(at) + acc);
    }
  }
}

// Whether the analysis walks groups (sixteen registers: the panels' sums
// would not stay in them) or panels.
#if !defined(SPHAERA_KERNEL_FMA) || SPHAERA_KERNEL_LANES == 4
#define SPHAERA_ANALYSIS_GROUPS 1
#else
#define SPHAERA_ANALYSIS_GROUPS 0
#endif

#if SPHAERA_ANALYSIS_GROUPS
// Four vectors' lane sums, each (v0 + v1) + (v2 + v3), in one vector.
inline Vec lane_sums4(Vec a, Vec b, Vec c, Vec d) {
#if SPHAERA_KERNEL_FMA == 256
  const __m256d t0 = _mm256_hadd_pd(a, b), t1 = _mm256_hadd_pd(c, d);
  return Vec(_mm256_permute2f128_pd(t0, t1, 0x20)) + Vec(_mm256_permute2f128_pd(t0, t1, 0x31));
#else
  return Vec{(a[0] + a[1]) + (a[2] + a[3]), (b[0] + b[1]) + (b[2] + b[3]), (c[0] + c[1]) + (c[2] + c[3]),
             (d[0] + d[1]) + (d[2] + d[3])};
#endif
}

// A group's sums of one step, over its vectors and lanes, added to the
// step's sums (group_sums_per_step doubles): [even through Y][odd][even
// through Z][odd], Q each, the first two from the groups without the Z
// chain, the last two from those with it.
template <int Q>
constexpr std::size_t group_sums_per_step() {
  return 4 * Q;
}

// Sums a[parity][quantity] of one step, each over its lanes, added at `at`
// (the part of the step's sums without or with the Z chain).
template <int Q>
inline void add_step_sums(const Vec (&a)[2][Q], double* at) {
  if constexpr (Q == 2) {
    store(at, load(at) + lane_sums4(a[0][0], a[0][1], a[1][0], a[1][1]));
  } else {
    store(at, load(at) + lane_sums4(a[0][0], a[0][1], a[0][2], a[0][3]));
    store(at + Q, load(at + Q) + lane_sums4(a[1][0], a[1][1], a[1][2], a[1][3]));
  }
}

template <int NV, int Q, bool Z>
inline void accumulate_groups(const Vec (&y)[NV], const Vec (&z)[NV], const GroupData<NV, Q>& g, double* s) {
  Vec a[2][Q];
  for (int p = 0; p < 2; ++p) {
    const Vec(&value)[NV] = (p == 0 && Z) ? z : y;
    for (int q = 0; q < Q; ++q) {
      a[p][q] = value[0] * g.d[p][q][0];
      for (int v = 1; v < NV; ++v) a[p][q] = fmadd(value[v], g.d[p][q][v], a[p][q]);
    }
  }
  add_step_sums<Q>(a, s + (Z ? 2 * Q : 0));
}

// Groups of NV vectors walk every step, adding each step's sums to the
// step's sums.
template <int NV, int Q, bool Z>
void analysis_chains(const OrderJob& job, const double* plus, const double* minus, int vec0, double* sums) {
  const std::size_t K = static_cast<std::size_t>(job.maps);
  constexpr std::size_t per_step = group_sums_per_step<Q>();
  if (K == 1) {
    GroupData<NV, Q> g;
    load_group<NV, Q>(job, plus, minus, vec0, g);
    walk_chains<NV, Z>(job, vec0, [&](std::size_t j, const Vec (&y)[NV], const Vec (&z)[NV]) {
      accumulate_groups<NV, Q, Z>(y, z, g, sums + j * per_step);
    });
    return;
  }
  // A batch: maps in lots, each step's Legendre values, still in registers,
  // serving every map of the lot (their data wait in the first-level cache),
  // so the recurrence runs once a lot and every map's sums are those of a
  // call of its own.
  constexpr std::size_t lot = 8;
  GroupData<NV, Q> g[lot];
  for (std::size_t k0 = 0; k0 < K; k0 += lot) {
    const std::size_t kn = std::min(lot, K - k0);
    for (std::size_t k = 0; k < kn; ++k)
      load_group<NV, Q>(job, plus + (k0 + k) * job.map_stride, minus + (k0 + k) * job.map_stride, vec0, g[k]);
    walk_chains<NV, Z>(job, vec0, [&](std::size_t j, const Vec (&y)[NV], const Vec (&z)[NV]) {
      double* s = sums + (j * K + k0) * per_step;
      for (std::size_t k = 0; k < kn; ++k) accumulate_groups<NV, Q, Z>(y, z, g[k], s + k * per_step);
    });
  }
}

template <int NV, int Q>
void analysis_group(const OrderJob& job, const double* plus, const double* minus, int vec0, double* sums) {
  if (group_equatorial<NV>(job, vec0))
    analysis_chains<NV, Q, true>(job, plus, minus, vec0, sums);
  else
    analysis_chains<NV, Q, false>(job, plus, minus, vec0, sums);
}

// Panels: the vectors none of whose pairs is in the underflow zone go up to
// panel_size of one form together, S steps a pass, the loop over the
// vectors inside it: a pass's sums over the panel stay in registers and
// reach the step's sums once a panel, where a group adds its own every NV
// vectors (measured on a Zen 3 core, one real map: the analysis 4-10%
// faster at B = 64 .. 1024; a batch of 8 maps 5-11% slower).  Each vector
// walks in its own form (in a group, in that of its most demanding
// vector), its values the very ones of a walk of its own.  A batch takes
// L maps a pass, each pass walking the recurrence again; every step's sums
// are over the same vectors in the same order whatever S and L, so a batch
// gives the bits of its maps' separate calls.
constexpr int panel_size = 32;

template <int Q, int L>
struct PanelVector {
  Vec y0[2], y1[2], t;  // [chain]
  Vec d[L][2][Q];       // [map][parity][quantity], as GroupData
};

// Steps and maps a pass: the sums (2 Q L a step) and the constants (2 a
// step and chain) about within the registers.  Measured on a Zen 3 core:
// two steps a pass for one real map, the equatorial vectors too (4% faster
// at B = 256 and 1024 than one, though their constants spill), one for a
// complex map (two: 12-18% slower) and for the lots of a batch.
constexpr int pass_steps(int Q, bool batch) {
  return Q == 2 && !batch ? 2 : 1;
}
template <int Q>
constexpr int panel_maps() {
  return Q == 2 ? 2 : 1;
}

// The vector's form when it can go to a panel, else -1.
inline int panel_form(const OrderJob& job, int v) {
  for (int lane = 0; lane < W; ++lane)
    if (job.scale[v * W + lane] != 0) return -1;
  return vector_form(job, v * W);
}

// Maps k0 .. k0+kn-1 (kn <= L) of the panel's vectors, every step.
template <Form F, int Q, int L, int S>
void panel_pass(const OrderJob& job, const double* plus, const double* minus, const int* vecs, int count,
                std::size_t k0, std::size_t kn, double* sums) {
  constexpr bool Z = F == near_equator;
  constexpr int chains = Z ? 2 : 1;
  constexpr std::size_t per_step = group_sums_per_step<Q>();
  const std::size_t K = static_cast<std::size_t>(job.maps);
  double* const at = sums + k0 * per_step + (Z ? 2 * Q : 0);
  PanelVector<Q, L> x[panel_size];
  for (int i = 0; i < count; ++i) {
    const int pair = vecs[i] * W;
    for (int k = 0; k < L; ++k) {
      GroupData<1, Q> g{};
      if (static_cast<std::size_t>(k) < kn)
        load_group<1, Q>(job, plus + (k0 + k) * job.map_stride, minus + (k0 + k) * job.map_stride, vecs[i], g);
      for (int p = 0; p < 2; ++p)
        for (int q = 0; q < Q; ++q) x[i].d[k][p][q] = g.d[p][q][0];
    }
    x[i].t = load((factor_at(F) == 2 ? job.sin2 : job.cos2) + pair);
    for (int c = 0; c < chains; ++c) {
      x[i].y1[c] = load(job.start + pair);
      // Y_(-1) = 0, so S_0 = Y_0 in both difference forms.
      x[i].y0[c] = F == in_cos2 || F == in_sin2 ? broadcast(0.0) : x[i].y1[c];
    }
  }
  // Steps j .. j+C-1 of every vector (the next step's values made too), the
  // pass's sums added to the steps' sums.
  const double* r = job.recurrence;
  const auto pass = [&](std::size_t j, auto steps) {
    constexpr int C = decltype(steps)::value;
    Vec a[C][L][2][Q], factor[C][chains], offset[C][chains];
    for (int st = 0; st < C; ++st) {
      const double* k = r + recurrence_stride * (j + static_cast<std::size_t>(st));
      for (int c = 0; c < chains; ++c) {
        factor[st][c] = broadcast(k[6 * c + factor_at(F)]);
        offset[st][c] = broadcast(k[6 * c + offset_at(F)]);
      }
      for (int m = 0; m < L; ++m)
        for (int p = 0; p < 2; ++p)
          for (int q = 0; q < Q; ++q) a[st][m][p][q] = broadcast(0.0);
    }
    for (int i = 0; i < count; ++i) {
      Vec y0[chains], y1[chains];
      for (int c = 0; c < chains; ++c) {
        y0[c] = x[i].y0[c];
        y1[c] = x[i].y1[c];
      }
      const Vec t = x[i].t;
      for (int st = 0; st < C; ++st) {
        for (int m = 0; m < L; ++m)
          for (int p = 0; p < 2; ++p)
            for (int q = 0; q < Q; ++q)
              a[st][m][p][q] = fmadd(p == 0 ? y1[chains - 1] : y1[0], x[i].d[m][p][q], a[st][m][p][q]);
        for (int c = 0; c < chains; ++c) chain_step(F, fmadd(factor[st][c], t, offset[st][c]), y0[c], y1[c]);
      }
      for (int c = 0; c < chains; ++c) {
        x[i].y0[c] = y0[c];
        x[i].y1[c] = y1[c];
      }
    }
    for (int st = 0; st < C; ++st) {
      const std::size_t step = j + static_cast<std::size_t>(st);
      for (int m = 0; m < L; ++m)
        if (L == 1 || static_cast<std::size_t>(m) < kn)
          add_step_sums<Q>(a[st][m], at + (step * K + static_cast<std::size_t>(m)) * per_step);
    }
  };
  const std::size_t n = steps_of(job);
  std::size_t j = 0;
  for (; j + S <= n; j += S) pass(j, std::integral_constant<int, S>());
  for (; j < n; ++j) pass(j, std::integral_constant<int, 1>());
}

template <Form F, int Q>
void panel_walk(const OrderJob& job, const double* plus, const double* minus, const int* vecs, int count,
                double* sums) {
  const std::size_t K = static_cast<std::size_t>(job.maps);
  if (K == 1) {
    panel_pass<F, Q, 1, pass_steps(Q, false)>(job, plus, minus, vecs, count, 0, 1, sums);
    return;
  }
  constexpr int L = panel_maps<Q>();
  for (std::size_t k0 = 0; k0 < K; k0 += L)
    panel_pass<F, Q, L, pass_steps(Q, true)>(job, plus, minus, vecs, count, k0, std::min<std::size_t>(L, K - k0),
                                             sums);
}

// An order's vectors in groups of NV, at fixed places whatever is skipped;
// the groups none of whose vectors has a pair in the underflow zone go to
// the panels instead, each form's vectors in their order.
template <int NV, int Q>
void analysis_groups(const OrderJob& job, const double* plus, const double* minus, double* sums) {
  const int last = vector_count(job);
  int v = first_vector(job) / NV * NV;
  int list[4][panel_size];  // [form]
  int listed[4] = {0, 0, 0, 0};
  const auto flush = [&](int f) {
    if (listed[f] == 0) return;
    switch (f) {
      case in_cos2: panel_walk<in_cos2, Q>(job, plus, minus, list[f], listed[f], sums); break;
      case in_sin2: panel_walk<in_sin2, Q>(job, plus, minus, list[f], listed[f], sums); break;
      case near_equator: panel_walk<near_equator, Q>(job, plus, minus, list[f], listed[f], sums); break;
      default: panel_walk<near_pole, Q>(job, plus, minus, list[f], listed[f], sums); break;
    }
    listed[f] = 0;
  };
  while (v < last) {
    const int nv = v + NV <= last ? NV : 1;
    int forms[NV] = {};
    bool free = true;
    for (int i = 0; i < nv && free; ++i) free = (forms[i] = panel_form(job, v + i)) >= 0;
    if (free) {
      for (int i = 0; i < nv; ++i) {
        const int f = forms[i];
        list[f][listed[f]++] = v + i;
        if (listed[f] == panel_size) flush(f);
      }
    } else if (nv == NV) {
      analysis_group<NV, Q>(job, plus, minus, v, sums);
    } else {
      analysis_group<1, Q>(job, plus, minus, v, sums);
    }
    v += nv;
  }
  for (int f = 0; f < 4; ++f) flush(f);
}

// Vectors a group: on AVX2 two (their data and values take 14 registers)
// below B = 256, where the chains are short, four (their data spilling to
// the first-level cache) from there on, measured on a Zen 3 core; four on
// the baseline (2 Q NV registers of data, 3 NV of values).
inline int analysis_group_vectors(int B) { return W == 4 && B < 256 ? 2 : 4; }

#else

// The analysis walks an order's vectors a panel at a time and, within a
// panel, S steps at a time: each vector's values and data wait in the
// first-level cache, and the panel's sums of a step (over its vectors in
// order) stay in registers until they are added to the step's lane sums
// once, those of the equatorial vectors (which run the Z chain too) after
// the others'.  Which S steps go together changes no result: each step's
// sums are over the same vectors in the same order, so a batch (L maps a
// pass, other S) gives the bits of its maps' separate calls.  A vector
// whose pairs still carry scales first walks alone until the last is gone,
// adding its values to the lane sums step by step (walk_steps), before the
// panel's steps.
constexpr int panel_vectors = 16;

// Steps a pass takes together, by quantities, maps a pass and chains: the
// sums (2 Q L a step) and the step constants (2 a step and chain) within
// the registers (the equatorial vectors' second chain fits too: measured,
// the same steps are as fast or a little faster for them).
template <int Q, int L, bool Z>
constexpr int span_steps() {
  return Q * L == 2 ? 3 : Q * L == 4 ? 2 : 1;
}

// Maps a batch pass takes.
template <int Q>
constexpr int batch_maps() {
  return Q == 2 ? 4 : 2;
}

template <int Q, int L>
struct Panel {
  Vec y0[2][panel_vectors], y1[2][panel_vectors], t[panel_vectors];  // [chain][vector]
  GroupData<1, Q> data[panel_vectors][L];
  std::size_t from[panel_vectors];  // the first step the vector takes here (steps_of: none)
  // Each form's vectors by their first step (then by place): those a span
  // takes come first.
  int by_form[4][panel_vectors];
  int count[4] = {};
};

template <int S, int L, int Q>
struct SpanSums {
  Vec a[S][L][2][Q];  // [step][map][parity][quantity]
};

// Calls fn(integral_constant O, integral_constant C) for the steps O .. C-1
// of a span of S (0 <= o < c <= S).
template <int S, int O, int C, class Fn>
inline void span_case(int o, int c, Fn& fn) {
  if constexpr (O < S) {
    if (o == O && c == C) {
      fn(std::integral_constant<int, O>(), std::integral_constant<int, C>());
      return;
    }
    if constexpr (C < S)
      span_case<S, O, C + 1>(o, c, fn);
    else
      span_case<S, O + 1, O + 2>(o, c, fn);
  }
}

// Steps O .. C-1 of a span for one vector: each step's values to the sums
// (the even degree's from Z where Z), then the recurrence to the next.
template <Form F, bool Z, int S, int L, int Q, int O, int C>
__attribute__((always_inline)) inline void visit(const Vec (&factor)[2][S], const Vec (&offset)[2][S], Vec (&y0)[2], Vec (&y1)[2], const Vec t,
                  const GroupData<1, Q> (&d)[L], SpanSums<S, L, Q>& sums) {
  for (int s = O; s < C; ++s) {
    for (int k = 0; k < L; ++k)
      for (int p = 0; p < 2; ++p)
        for (int q = 0; q < Q; ++q)
          sums.a[s][k][p][q] = fmadd(p == 0 && Z ? y1[1] : y1[0], d[k].d[p][q][0], sums.a[s][k][p][q]);
    for (int c = 0; c < (Z ? 2 : 1); ++c) chain_step(F, fmadd(factor[c][s], t, offset[c][s]), y0[c], y1[c]);
  }
}

// One span (steps j .. j+c-1, c <= S) for the panel's vectors of form F
// (and Z, its chains), their sums then added to the lane sums of
// maps k0 .. k0+kn-1: parity 0 to slot 0 (2 where Z), 1 to slot 1.
template <Form F, bool Z, int S, int L, int Q>
void span_form(const OrderJob& job, std::size_t j, int c, Panel<Q, L>& pn, std::size_t k0, std::size_t kn,
               double* lane_sums) {
  constexpr int chains = Z ? 2 : 1;
  constexpr std::size_t per_step = 3 * Q * W;
  const std::size_t K = static_cast<std::size_t>(job.maps);
  Vec factor[2][S], offset[2][S];
  for (int h = 0; h < 2; ++h)
    for (int s = 0; s < S; ++s) {
      const double* k = job.recurrence + recurrence_stride * (j + static_cast<std::size_t>(s)) + 6 * h;
      const bool used = s < c && h < chains;
      factor[h][s] = used ? broadcast(k[factor_at(F)]) : broadcast(0.0);
      offset[h][s] = used ? broadcast(k[offset_at(F)]) : broadcast(0.0);
    }
  SpanSums<S, L, Q> sums;
  for (int s = 0; s < S; ++s)
    for (int k = 0; k < L; ++k)
      for (int p = 0; p < 2; ++p)
        for (int q = 0; q < Q; ++q) sums.a[s][k][p][q] = broadcast(0.0);
  for (int i = 0; i < pn.count[F]; ++i) {
    const int v = pn.by_form[F][i];
    if (pn.from[v] >= j + static_cast<std::size_t>(c)) break;
    const int o = pn.from[v] > j ? static_cast<int>(pn.from[v] - j) : 0;
    Vec y0[2], y1[2];
    for (int h = 0; h < chains; ++h) {
      y0[h] = pn.y0[h][v];
      y1[h] = pn.y1[h][v];
    }
    if constexpr (!Z) y0[1] = y1[1] = broadcast(0.0);
    const Vec t = pn.t[v];
    if (o == 0 && c == S) {
      visit<F, Z, S, L, Q, 0, S>(factor, offset, y0, y1, t, pn.data[v], sums);
    } else {
      auto partial = [&](auto O, auto C) {
        visit<F, Z, S, L, Q, decltype(O)::value, decltype(C)::value>(factor, offset, y0, y1, t, pn.data[v], sums);
      };
      span_case<S, 0, 1>(o, c, partial);
    }
    for (int h = 0; h < chains; ++h) {
      pn.y0[h][v] = y0[h];
      pn.y1[h][v] = y1[h];
    }
  }
  for (int s = 0; s < c; ++s)
    for (std::size_t k = 0; k < kn; ++k)
      for (int p = 0; p < 2; ++p)
        for (int q = 0; q < Q; ++q) {
          const int slot = p == 0 && Z ? 2 : p;
          double* at = lane_sums + ((j + static_cast<std::size_t>(s)) * K + k0 + k) * per_step + (slot * Q + q) * W;
          store(at, load(at) + sums.a[s][k][p][q]);
        }
}

// The panel's steps from `first` on for its vectors of one kind (equatorial
// or not), S at a time, one form after another.
template <bool Z, int Q, int L>
void panel_steps(const OrderJob& job, Panel<Q, L>& pn, std::size_t first, std::size_t k0, std::size_t kn,
                 double* sums) {
  constexpr int S = span_steps<Q, L, Z>();
  const std::size_t n = steps_of(job);
  for (std::size_t j = first; j < n; j += S) {
    const int c = static_cast<int>(std::min<std::size_t>(S, n - j));
    if (Z) {
      span_form<near_equator, true, S, L, Q>(job, j, c, pn, k0, kn, sums);
    } else {
      if (pn.count[near_pole] > 0) span_form<near_pole, false, S, L, Q>(job, j, c, pn, k0, kn, sums);
      if (pn.count[in_sin2] > 0) span_form<in_sin2, false, S, L, Q>(job, j, c, pn, k0, kn, sums);
      if (pn.count[in_cos2] > 0) span_form<in_cos2, false, S, L, Q>(job, j, c, pn, k0, kn, sums);
    }
  }
}

// The maps k0 .. k0+kn-1 (kn <= L) of an order's vectors [v0, v1) (one
// panel): first the walks of the vectors that carry scales, then the steps.
template <int Q, int L>
void analysis_panel(const OrderJob& job, const double* plus, const double* minus, int v0, int v1, std::size_t k0,
                    std::size_t kn, double* sums) {
  constexpr std::size_t per_step = 3 * Q * W;
  const std::size_t K = static_cast<std::size_t>(job.maps);
  const std::size_t n = steps_of(job);
  Panel<Q, L> pn;
  const int count = v1 - v0;
  std::size_t first[2] = {n, n};  // [Z]
  for (int i = 0; i < count; ++i) {
    const int v = v0 + i;
    for (std::size_t k = 0; k < kn; ++k)
      load_group<1, Q>(job, plus + (k0 + k) * job.map_stride, minus + (k0 + k) * job.map_stride, v, pn.data[i][k]);
    for (std::size_t k = kn; k < static_cast<std::size_t>(L); ++k) pn.data[i][k] = GroupData<1, Q>{};
    const int form = vector_form(job, v * W);
    const auto add = [&](std::size_t step, const Vec (&y)[1], const Vec (&z)[1]) {
      double* at = sums + (step * K + k0) * per_step;
      for (std::size_t k = 0; k < kn; ++k) {
        if (form == near_equator)
          accumulate<1, Q, true>(y, z, pn.data[i][k], at + k * per_step);
        else
          accumulate<1, Q, false>(y, z, pn.data[i][k], at + k * per_step);
      }
    };
    Resume r{n, {broadcast(0.0), broadcast(0.0)}, {broadcast(0.0), broadcast(0.0)}, broadcast(0.0)};
    switch (form) {
      case near_equator: walk_steps<1, near_equator, true>(job, v, add, &r); break;
      case in_cos2: walk_steps<1, in_cos2, false>(job, v, add, &r); break;
      case in_sin2: walk_steps<1, in_sin2, false>(job, v, add, &r); break;
      default: walk_steps<1, near_pole, false>(job, v, add, &r); break;
    }
    pn.from[i] = r.step;
    pn.t[i] = r.t;
    for (int h = 0; h < 2; ++h) {
      pn.y0[h][i] = r.y0[h];
      pn.y1[h][i] = r.y1[h];
    }
    std::size_t& f = first[form == near_equator ? 1 : 0];
    f = std::min(f, r.step);
    // Into its form's list, after every vector that starts no later.
    int at = pn.count[form]++;
    for (; at > 0 && pn.from[pn.by_form[form][at - 1]] > r.step; --at) pn.by_form[form][at] = pn.by_form[form][at - 1];
    pn.by_form[form][at] = i;
  }
  panel_steps<false, Q, L>(job, pn, first[0], k0, kn, sums);
  panel_steps<true, Q, L>(job, pn, first[1], k0, kn, sums);
}

#endif

template <int Q>
void analysis_order(const OrderJob& job, const double* plus, const double* minus, double* acc) {
  const std::size_t K = static_cast<std::size_t>(job.maps);
  const std::size_t n = steps_of(job);
  const std::size_t degrees = static_cast<std::size_t>(job.B - job.u);
  double* sums = acc + 4 * static_cast<std::size_t>(job.B) * K;
  // A step's sums of the even degree through Y, of the odd one, and of the
  // even one through Z, as each walk leaves them.
#if SPHAERA_ANALYSIS_GROUPS
  constexpr std::size_t per_step = group_sums_per_step<Q>();
  for (std::size_t i = 0; i < n * K * per_step; ++i) sums[i] = 0.0;
  if (analysis_group_vectors(job.B) == 2)
    analysis_groups<2, Q>(job, plus, minus, sums);
  else
    analysis_groups<4, Q>(job, plus, minus, sums);
  const auto even_y = [](const double* s, int q) { return s[q]; };
  const auto odd = [](const double* s, int q) { return s[Q + q] + s[3 * Q + q]; };
  const auto even_z = [](const double* s, int q) { return s[2 * Q + q]; };
#else
  constexpr std::size_t per_step = 3 * Q * W;
  for (std::size_t i = 0; i < n * K * per_step; ++i) sums[i] = 0.0;
  const int last = vector_count(job);
  // Panels at fixed places, whatever is skipped.
  for (int p0 = first_vector(job) / panel_vectors * panel_vectors; p0 < last; p0 += panel_vectors) {
    const int v0 = std::max(p0, first_vector(job)), v1 = std::min(p0 + panel_vectors, last);
    if (K == 1) {
      analysis_panel<Q, 1>(job, plus, minus, v0, v1, 0, 1, sums);
      continue;
    }
    constexpr int L = batch_maps<Q>();
    for (std::size_t k0 = 0; k0 < K; k0 += L)
      analysis_panel<Q, L>(job, plus, minus, v0, v1, k0, std::min<std::size_t>(L, K - k0), sums);
  }
  // Each step's lane sums to one number, kept in its first lane.
  for (std::size_t i = 0; i < n * K * 3 * Q; ++i) sums[i * W] = lane_sum(sums + i * W);
  const auto even_y = [](const double* s, int q) { return s[q * W]; };
  const auto odd = [](const double* s, int q) { return s[(Q + q) * W]; };
  const auto even_z = [](const double* s, int q) { return s[(2 * Q + q) * W]; };
#endif

  // The degrees: Pn_(u+2j) = g_j Y_j + h_j Y_(j-1) (+ delta_j Z_j where the
  // equatorial pairs are), Pn_(u+2j+1) = x gamma_j Y_j.
  const double* r = job.recurrence;
  for (std::size_t j = 0; j < n; ++j) {
    const double* rj = r + recurrence_stride * j;
    for (std::size_t k = 0; k < K; ++k)
      for (int q = 0; q < Q; ++q) {
        const double* s = sums + (j * K + k) * per_step;
        const double before = j > 0 ? even_y(sums + ((j - 1) * K + k) * per_step, q) : 0.0;
        acc[((2 * j) * K + k) * Q + q] = (rj[12] * even_y(s, q) + rj[13] * before) + rj[15] * even_z(s, q);
        if (2 * j + 1 < degrees) acc[((2 * j + 1) * K + k) * Q + q] = rj[14] * odd(s, q);
      }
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

// The step's coefficients c: [even through Y][odd][even through Z], Q each.
template <int NV, int Q, bool Z>
inline void add_step(const Vec (&y)[NV], const Vec (&z)[NV], const double* c, Sums<NV, Q>& sums) {
  for (int q = 0; q < Q; ++q) {
    const Vec even = broadcast(c[(Z ? 2 * Q : 0) + q]);
    const Vec odd = broadcast(c[Q + q]);
    for (int v = 0; v < NV; ++v) {
      sums.s[0][q][v] = fmadd(Z ? z[v] : y[v], even, sums.s[0][q][v]);
      sums.s[1][q][v] = fmadd(y[v], odd, sums.s[1][q][v]);
    }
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

template <int NV, int Q, bool Z>
void synthesis_chains(const OrderJob& job, const double* steps, double* plus, double* minus, int vec0) {
  const std::size_t K = static_cast<std::size_t>(job.maps);
  constexpr std::size_t per_step = 3 * Q;
  if (K == 1) {
    Sums<NV, Q> sums{};
    walk_chains<NV, Z>(job, vec0, [&](std::size_t j, const Vec (&y)[NV], const Vec (&z)[NV]) {
      add_step<NV, Q, Z>(y, z, steps + j * per_step, sums);
    });
    store_group<NV, Q>(job, sums, plus, minus, vec0);
    return;
  }
  const std::size_t n = steps_of(job);
  const std::size_t lowest = walk_chains<NV, Z>(
      job, vec0, [&](std::size_t j, const Vec (&y)[NV], const Vec (&z)[NV]) { keep_values<NV, Z>(job, j, y, z); });
  for (std::size_t k = 0; k < K; ++k) {
    Sums<NV, Q> sums{};
    for (std::size_t j = lowest; j < n; ++j) {
      Vec y[NV], z[NV];
      kept_values<NV, Z>(job, j, y, z);
      add_step<NV, Q, Z>(y, z, steps + (j * K + k) * per_step, sums);
    }
    store_group<NV, Q>(job, sums, plus + k * job.map_stride, minus + k * job.map_stride, vec0);
  }
}

template <int NV, int Q>
void synthesis_group(const OrderJob& job, const double* steps, double* plus, double* minus, int vec0) {
  if (group_equatorial<NV>(job, vec0))
    synthesis_chains<NV, Q, true>(job, steps, plus, minus, vec0);
  else
    synthesis_chains<NV, Q, false>(job, steps, plus, minus, vec0);
}

template <int Q>
void synthesis_order(const OrderJob& job, const double* coef, double* plus, double* minus) {
  constexpr int NV = synthesis_vectors<Q>();
  const std::size_t K = static_cast<std::size_t>(job.maps);
  const std::size_t n = steps_of(job);
  const std::size_t degrees = static_cast<std::size_t>(job.B - job.u);
  // The degrees' coefficients as the steps' (kept after the group values in
  // scratch): even through Y  g_j c_(u+2j) + h_(j+1) c_(u+2j+2), odd
  // gamma_j c_(u+2j+1), even through Z  delta_j c_(u+2j).
  double* steps = job.scratch + values_doubles(job);
  const double* r = job.recurrence;
  const auto c = [&](std::size_t i, std::size_t k, int q) { return i < degrees ? coef[(i * K + k) * Q + q] : 0.0; };
  for (std::size_t j = 0; j < n; ++j) {
    const double* rj = r + recurrence_stride * j;
    for (std::size_t k = 0; k < K; ++k)
      for (int q = 0; q < Q; ++q) {
        double* to = steps + (j * K + k) * 3 * Q;
        const double next = j + 1 < n ? rj[recurrence_stride + 13] * c(2 * j + 2, k, q) : 0.0;
        to[q] = rj[12] * c(2 * j, k, q) + next;
        to[Q + q] = rj[14] * c(2 * j + 1, k, q);
        to[2 * Q + q] = rj[15] * c(2 * j, k, q);
      }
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
  int v = first_vector(job) / NV * NV;  // groups at fixed places, whatever is skipped
  for (; v + NV <= last; v += NV) synthesis_group<NV, Q>(job, steps, plus, minus, v);
  for (; v < last; ++v) synthesis_group<1, Q>(job, steps, plus, minus, v);
}

void synthesis(const OrderJob& job, const double* coef, double* plus, double* minus) {
  if (job.negative)
    synthesis_order<4>(job, coef, plus, minus);
  else
    synthesis_order<2>(job, coef, plus, minus);
}

#undef SPHAERA_ANALYSIS_GROUPS
