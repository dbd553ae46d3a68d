// The spin kernels, written once for every instruction set: each
// spin_kernels_<set>.cpp includes this file inside its own namespace,
// compiled with its own target flags.  See spin_kernels.h for what they
// compute.
//
// Vectors of W doubles (GCC/clang vector extensions) as
// sht/kernel_vectors_impl.h makes them from the kernel file's
// SPHAERA_KERNEL_LANES and SPHAERA_KERNEL_FMA.  Every map of a batch takes the same values in the
// same order, so a batch gives the bits of its separate calls.
//
// (no include guard: included once per kernel file, after <cmath>,
// <cstring> and "sht/spin_kernels.h")

#include "sht/kernel_vectors_impl.h"

constexpr int block_vectors = block_pairs / W;

// The lanes' sum, in one order for every W: pairs, then pairs of pairs.
inline double lane_sum(const double* s) {
  double t = (s[0] + s[1]) + (s[2] + s[3]);
  if (W == 8) t = t + ((s[4] + s[5]) + (s[6] + s[7]));
  return t;
}

template <int P>
struct Parity {};

// Where absolute vector v (W pairs) lies in a block run.
inline std::size_t vector_at(int v) {
  return static_cast<std::size_t>(v / block_vectors) * block_doubles + static_cast<std::size_t>(v % block_vectors) * W;
}

// Calls f(i, n, s) for the degree indices i = 0 .. B-l0-1 of the NV vectors
// of pairs from vector `first` on, n and s being N and S there, with values
// still in the underflow zone given as zeros; degrees where every value is
// still there are skipped.  Returns the first index given to f.
template <int NV, bool Exact, class F>
inline int spin_walk_with(const SpinJob& job, int first, F&& f) {
  constexpr int lanes = W * NV;
  const int n = job.B - job.l0;
  const int pair0 = W * first;
  // y1 the values at the last degree; y0 those at the degree before, or
  // with Exact their differences D from them (spin_kernels.h).
  Vec x[NV], sigma[NV], y0[2][NV], y1[2][NV];
  int scale[2][lanes];
  bool scaled = false;
  for (int v = 0; v < NV; ++v) {
    x[v] = load(job.x + pair0 + W * v);
    sigma[v] = load(job.sigma + pair0 + W * v);
    for (int g = 0; g < 2; ++g) {
      y1[g][v] = load(job.start[g] + pair0 + W * v);
      y0[g][v] = Exact ? y1[g][v] : broadcast(0.0);  // the value before l0 is 0
    }
  }
  for (int g = 0; g < 2; ++g)
    for (int lane = 0; lane < lanes; ++lane) {
      scale[g][lane] = job.scale[g][pair0 + lane];
      scaled = scaled || scale[g][lane] > 0;
    }
  const double* a = job.a;
  const double* e = job.e;
  const double* kn = job.k[0];
  const double* ks = job.k[1];
  int i = 0;
  int lowest = n;

  const double big = std::ldexp(1.0, scale_bits / 2);
  const double shrink = std::ldexp(1.0, -scale_bits);
  Vec ready[2][NV] = {};
  bool any_ready = false;
  const auto set_ready = [&] {
    scaled = false;
    any_ready = false;
    for (int g = 0; g < 2; ++g)
      for (int lane = 0; lane < lanes; ++lane) {
        ready[g][lane / W][lane % W] = scale[g][lane] == 0 ? 1.0 : 0.0;
        scaled = scaled || scale[g][lane] > 0;
        any_ready = any_ready || scale[g][lane] == 0;
      }
  };
  const auto step = [&](int at) {
    if (Exact) {
      // On the differences from the last degree; a (1 - x) once for both
      // brackets, as below.
      const Vec ai = broadcast(a[at + 1]);
      const Vec kn_i = broadcast(kn[at + 1]), ks_i = broadcast(ks[at + 1]);
      for (int v = 0; v < NV; ++v) {
        const Vec as = ai * sigma[v];
        const Vec dn = kn_i - as;
        const Vec ds = ks_i - as;
        y0[0][v] = fmadd(dn, y1[0][v], y0[0][v]);
        y0[1][v] = fmadd(ds, y1[1][v], y0[1][v]);
        y1[0][v] = y1[0][v] + y0[0][v];
        y1[1][v] = y1[1][v] + y0[1][v];
      }
      return;
    }
    const Vec ai = broadcast(a[at + 1]);
    const Vec ei = broadcast(e[at + 1]);
    for (int v = 0; v < NV; ++v) {
      // a x once for both brackets: their sums go to the adders, not the
      // multipliers, which the walk's other work keeps busy.
      const Vec ax = ai * x[v];
      const Vec nn = fmadd(ax + ei, y1[0][v], -y0[0][v]);
      const Vec ns = fmadd(ax - ei, y1[1][v], -y0[1][v]);
      y0[0][v] = y1[0][v];
      y1[0][v] = nn;
      y0[1][v] = y1[1][v];
      y1[1][v] = ns;
    }
  };
  if (scaled) set_ready();
  const Vec upper = broadcast(big), lower = broadcast(-big);
  while (scaled && i < n) {
    if (any_ready) {
      Vec qn[NV], qs[NV];
      for (int v = 0; v < NV; ++v) {
        qn[v] = y1[0][v] * ready[0][v];
        qs[v] = y1[1][v] * ready[1][v];
      }
      if (lowest == n) lowest = i;
      f(i, qn, qs);
    }
    step(i);
    ++i;
    // A value grows by less than 2^14 a degree (the first step's factor is
    // at most about l0 + 1 <= 2^13, later ones far less), so looking every
    // fourth degree keeps it far below overflow.
    if ((i & 3) != 0) continue;
    bool grown = false;
    for (int g = 0; g < 2; ++g)
      for (int v = 0; v < NV; ++v) {
        const auto out = (y1[g][v] > upper) | (y1[g][v] < lower);
        for (int w = 0; w < W; ++w) grown = grown || out[w] != 0;
      }
    if (!grown) continue;
    for (int g = 0; g < 2; ++g)
      for (int lane = 0; lane < lanes; ++lane) {
        const double hi = y1[g][lane / W][lane % W];
        if (scale[g][lane] > 0 && std::fabs(hi) > big) {
          y1[g][lane / W][lane % W] = hi * shrink;
          y0[g][lane / W][lane % W] = y0[g][lane / W][lane % W] * shrink;
          --scale[g][lane];
        }
      }
    set_ready();
  }
  if (lowest == n && i < n) lowest = i;
  for (; i < n; ++i) {
    f(i, y1[0], y1[1]);
    step(i);
  }
  return lowest;
}

template <int NV, class F>
inline int spin_walk(const SpinJob& job, int first, F&& f) {
  bool exact = false;
  for (int lane = 0; lane < W * NV; ++lane) exact = exact || job.x_low[W * first + lane] != 0.0;
  return exact ? spin_walk_with<NV, true>(job, first, f) : spin_walk_with<NV, false>(job, first, f);
}

// ---------------------------------------------------------------- analysis

// The runs a group of vectors reads for its Q sums (spin_kernels.h): sum q
// meets `first_run[q]` with its first function and `second_run[q]` with
// the other, the second term signed by the degree's parity.
template <int Q>
struct SpinRuns {
  const double* first_run[Q];
  const double* second_run[Q];
};

template <int Q>
inline SpinRuns<Q> spin_runs(const double* plus, const double* minus) {
  SpinRuns<Q> r;
  for (int q = 0; q < Q; ++q) {
    // q = 0, 1: bin u north (N) and south (S); q = 2, 3: bin -u north (S)
    // and south (N); real and imaginary parts.
    const double* bin = q < 2 ? plus : minus;
    r.first_run[q] = bin + (q & 1) * block_pairs;
    r.second_run[q] = bin + (2 + (q & 1)) * block_pairs;
  }
  return r;
}

// The sign of the second term: + for P = 0, - for P = 1.
inline Vec second_term(Vec y, Vec x, Vec s, Parity<0>) { return fmadd(y, x, s); }
inline Vec second_term(Vec y, Vec x, Vec s, Parity<1>) { return fnmadd(y, x, s); }

// The bins' values a group of NV vectors from vector `first` reads, held
// in registers through its walk (with the sums stored every degree, a load
// through the runs' pointers could not be kept out of the loop).
template <int NV, int Q>
struct SpinBins {
  Vec first_run[Q][NV], second_run[Q][NV];
};

template <int NV, int Q>
inline SpinBins<NV, Q> spin_bins(const SpinRuns<Q>& runs, int first) {
  SpinBins<NV, Q> r;
  for (int q = 0; q < Q; ++q)
    for (int v = 0; v < NV; ++v) {
      r.first_run[q][v] = load(runs.first_run[q] + vector_at(first + v));
      r.second_run[q][v] = load(runs.second_run[q] + vector_at(first + v));
    }
  return r;
}

// Adds one degree's pair sums of the NV vectors into acc.
template <int NV, int Q, int P>
inline void spin_analysis_degree(const Vec (&yn)[NV], const Vec (&ys)[NV], const SpinBins<NV, Q>& bins,
                                 Parity<P> parity, double* acc) {
  for (int q = 0; q < Q; ++q) {
    // N meets bin u north and bin -u south, S the other two.
    const Vec(&y1)[NV] = q < 2 ? yn : ys;
    const Vec(&y2)[NV] = q < 2 ? ys : yn;
    Vec s = y1[0] * bins.first_run[q][0];
    s = second_term(y2[0], bins.second_run[q][0], s, parity);
    for (int v = 1; v < NV; ++v) {
      s = fmadd(y1[v], bins.first_run[q][v], s);
      s = second_term(y2[v], bins.second_run[q][v], s, parity);
    }
    store(acc + W * q, load(acc + W * q) + s);
  }
}

// The first vector a walk of NV vectors takes: the groups stay where they
// are whatever blocks the job skips, so each lane's sums come out the same.
template <int NV>
inline int first_walked(const SpinJob& job) {
  return job.first_block * block_vectors / NV * NV;
}

// Degree index i at the parity of l + u.
template <class F>
inline void at_parity(const SpinJob& job, int i, F&& f) {
  if (((job.l0 + i + job.u) & 1) != 0)
    f(Parity<1>());
  else
    f(Parity<0>());
}

template <int NV, int Q>
void spin_analysis_group(const SpinJob& job, const double* plus, const double* minus, int first, double* acc) {
  const int K = job.maps;
  if (K == 1) {
    const SpinBins<NV, Q> bins = spin_bins<NV, Q>(spin_runs<Q>(plus, minus), first);
    spin_walk<NV>(job, first, [&](int i, const Vec (&yn)[NV], const Vec (&ys)[NV]) {
      at_parity(job, i, [&](auto parity) {
        spin_analysis_degree<NV, Q>(yn, ys, bins, parity, acc + static_cast<std::size_t>(i) * Q * W);
      });
    });
    return;
  }
  double* values = job.scratch;
  const int n = job.B - job.l0;
  constexpr std::size_t per = 2 * W * NV;  // doubles per degree: N then S
  const int lowest = spin_walk<NV>(job, first, [&](int i, const Vec (&yn)[NV], const Vec (&ys)[NV]) {
    for (int v = 0; v < NV; ++v) {
      store(values + static_cast<std::size_t>(i) * per + W * v, yn[v]);
      store(values + static_cast<std::size_t>(i) * per + W * (NV + v), ys[v]);
    }
  });
  for (int k = 0; k < K; ++k) {
    const SpinBins<NV, Q> bins = spin_bins<NV, Q>(
        spin_runs<Q>(plus + static_cast<std::size_t>(k) * job.map_stride, minus + static_cast<std::size_t>(k) * job.map_stride),
        first);
    for (int i = lowest; i < n; ++i) {
      Vec yn[NV], ys[NV];
      for (int v = 0; v < NV; ++v) {
        yn[v] = load(values + static_cast<std::size_t>(i) * per + W * v);
        ys[v] = load(values + static_cast<std::size_t>(i) * per + W * (NV + v));
      }
      at_parity(job, i, [&](auto parity) {
        spin_analysis_degree<NV, Q>(yn, ys, bins, parity, acc + (static_cast<std::size_t>(i) * K + k) * Q * W);
      });
    }
  }
}

// Vectors an analysis walk takes at once: two blocks' by default, two
// vectors on AVX2 (measured on a Zen 3 core: 7-8% faster than its four at
// B = 256 and 1024, one vector 10-20% slower).
#ifndef SPHAERA_SPIN_ANALYSIS_VECTORS
#define SPHAERA_SPIN_ANALYSIS_VECTORS (2 * block_vectors)
#endif
constexpr int analysis_vectors = SPHAERA_SPIN_ANALYSIS_VECTORS;

template <int Q>
void spin_analysis_order(const SpinJob& job, const double* plus, const double* minus, double* acc) {
  const std::size_t sums = static_cast<std::size_t>(job.B - job.l0) * job.maps * Q;
  for (std::size_t j = 0; j < W * sums; ++j) acc[j] = 0.0;
  constexpr int NV = analysis_vectors;
  const int vectors = job.blocks * block_vectors;
  int v = first_walked<NV>(job);
  for (; v + NV <= vectors; v += NV) spin_analysis_group<NV, Q>(job, plus, minus, v, acc);
  for (; v < vectors; ++v) spin_analysis_group<1, Q>(job, plus, minus, v, acc);
  for (std::size_t j = 0; j < sums; ++j) acc[j] = lane_sum(acc + W * j);
}

void spin_analysis(const SpinJob& job, const double* plus, const double* minus, double* acc) {
  if (job.negative)
    spin_analysis_order<4>(job, plus, minus, acc);
  else
    spin_analysis_order<2>(job, plus, minus, acc);
}

// --------------------------------------------------------------- synthesis

// One degree into the Q sums of one vector (spin_kernels.h): coefficient j
// of the degree (Q / 2 of them) goes into the northern ring's sum of its
// order with one function and into the southern ring's with the other,
// signed by the degree's parity.
template <int Q, int P>
inline void spin_synthesis_degree(const Vec& yn, const Vec& ys, const double* c, Parity<P> parity, Vec (&s)[Q]) {
  for (int j = 0; j < Q / 2; ++j) {
    const Vec cj = broadcast(c[j]);
    const bool order_plus = j < 2;
    const int north = order_plus ? j : 2 + j;  // 0, 1 (N) or 4, 5 (S)
    const int south = north + 2;               // 2, 3 (S) or 6, 7 (N)
    s[north] = fmadd(order_plus ? yn : ys, cj, s[north]);
    s[south] = second_term(order_plus ? ys : yn, cj, s[south], parity);
  }
}

template <int Q>
inline void spin_synthesis_store(const Vec (&s)[Q], double* plus, double* minus, int v) {
  for (int q = 0; q < Q; ++q) {
    const int hemisphere = (q / 2) % 2;
    double* run = (q < 4 ? plus : minus) + (2 * hemisphere + (q & 1)) * block_pairs;
    store(run + vector_at(v), s[q]);
  }
}

// Vectors a synthesis walk takes at once: one where 16 registers hold the
// Q sums and two recurrences, two where there are 32.
#ifndef SPHAERA_SPIN_SYNTHESIS_VECTORS
#define SPHAERA_SPIN_SYNTHESIS_VECTORS 1
#endif
constexpr int synthesis_vectors = SPHAERA_SPIN_SYNTHESIS_VECTORS;

// One map's sums of the NV vectors from vector v.  Each lane's sums take
// the same values in the same order whatever NV.
template <int NV, int Q>
inline void spin_synthesis_group(const SpinJob& job, const double* coef, double* plus, double* minus, int v) {
  constexpr int C = Q / 2;  // coefficients per degree
  Vec s[NV][Q] = {};
  spin_walk<NV>(job, v, [&](int i, const Vec (&yn)[NV], const Vec (&ys)[NV]) {
    const double* c = coef + static_cast<std::size_t>(i) * C;
    at_parity(job, i, [&](auto parity) {
      for (int w = 0; w < NV; ++w) spin_synthesis_degree<Q>(yn[w], ys[w], c, parity, s[w]);
    });
  });
  for (int w = 0; w < NV; ++w) spin_synthesis_store<Q>(s[w], plus, minus, v + w);
}

template <int Q>
void spin_synthesis_order(const SpinJob& job, const double* coef, double* plus, double* minus) {
  const int K = job.maps;
  const int n = job.B - job.l0;
  constexpr int NV = synthesis_vectors;
  constexpr int C = Q / 2;  // coefficients per degree and map
  const int vectors = job.blocks * block_vectors;
  // The skipped vectors' sums are zeros.
  const int first = first_walked<NV>(job);
  const Vec zeros[Q] = {};
  for (int k = 0; k < K; ++k)
    for (int v = 0; v < first; ++v)
      spin_synthesis_store<Q>(zeros, plus + static_cast<std::size_t>(k) * job.map_stride,
                              minus + static_cast<std::size_t>(k) * job.map_stride, v);
  if (K == 1) {
    int v = first;
    for (; v + NV <= vectors; v += NV) spin_synthesis_group<NV, Q>(job, coef, plus, minus, v);
    for (; v < vectors; ++v) spin_synthesis_group<1, Q>(job, coef, plus, minus, v);
    return;
  }
  // A batch: a vector at a time, its values once, then every map from them.
  for (int v = first; v < vectors; ++v) {
    double* values = job.scratch;
    const int lowest = spin_walk<1>(job, v, [&](int i, const Vec (&yn)[1], const Vec (&ys)[1]) {
      store(values + static_cast<std::size_t>(i) * 2 * W, yn[0]);
      store(values + static_cast<std::size_t>(i) * 2 * W + W, ys[0]);
    });
    for (int k = 0; k < K; ++k) {
      Vec s[Q] = {};
      for (int i = lowest; i < n; ++i) {
        const double* y = values + static_cast<std::size_t>(i) * 2 * W;
        at_parity(job, i, [&](auto parity) {
          spin_synthesis_degree<Q>(load(y), load(y + W), coef + (static_cast<std::size_t>(i) * K + k) * C, parity, s);
        });
      }
      spin_synthesis_store<Q>(s, plus + static_cast<std::size_t>(k) * job.map_stride,
                              minus + static_cast<std::size_t>(k) * job.map_stride, v);
    }
  }
}

void spin_synthesis(const SpinJob& job, const double* coef, double* plus, double* minus) {
  if (job.negative)
    spin_synthesis_order<8>(job, coef, plus, minus);
  else
    spin_synthesis_order<4>(job, coef, plus, minus);
}
