// transform_breakdown: where the time of one ylmforward or ylminverse call
// goes.
//
//   transform_breakdown_forward B [CALLS]
//   transform_breakdown_inverse B [CALLS]
//
// The program is linked with the module's own entry (its mexFunction),
// driver and core sources, on the substitute host, and with the linker's
// --wrap for every function listed in bench/wrapped_symbols.def: each call of
// FFTW's planner and executors, of the core's stages, of the driver and of
// the host's allocations goes through a wrapper that reads the time stamp
// counter on entry and exit.  Nested calls are charged to their caller's
// "children", so every function has an exclusive time, and a call is
// attributed by (function, calling function): scale_vector inside
// cosine_table is the Legendre recurrence, inside the inverse driver it is
// the driver's own scaling.  What the wrapped functions do not cover is the
// exclusive time of their callers (cosine_table's own loops, the driver's
// copies, the entry's checks and zero fill).
//
// Calls are timed three ways.  Plain: the wrappers only test a flag, which
// gives the true time of a call.  Coarse: every wrapped function is timed
// except the small, very frequent ones (the recurrence's vector kernels and
// factors, the dot products, node angles), which then count in their
// callers' exclusive time; a few tens of thousands of timed calls per call
// at most, about 1% of its time.  Fine: those are timed too, which costs
// more than some of them take; this run is used only for the proportions in
// which the exclusive time of cosine_table, of the order routine and of the
// driver divides between them and the caller's own loops, and those
// proportions are applied to the coarse figures.  The report gives the plain
// and the coarse time of a call.  Random complex data; the result is also
// compared with libsharp's for the same input, as a check that both compute
// the same thing.
#include <fftw3.h>
#include <sys/resource.h>
#include <x86intrin.h>

#include <omp.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "bench/bench_util.h"
#include "bench/sharp_jobs.h"
#include "core/fftw_threads.h"
#include "host/substitute/substitute_host.h"

#if defined(SPHAERA_BENCH_FORWARD)
#define SPHAERA_DIRECTION_F 1
#define SPHAERA_DIRECTION_I 0
#else
#define SPHAERA_DIRECTION_F 0
#define SPHAERA_DIRECTION_I 1
#endif
#define SPHAERA_DIRECTION_B 1

extern "C" void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]);

namespace sphaera::bench {

// ---------------------------------------------------------------------------
// The timing stack.

enum Fn : int {
#define WRAP(id, sym, ret, params, args, dir) fn_##id,
#include "bench/wrapped_symbols.def"
#undef WRAP
  fn_entry,  // the module's mexFunction
  fn_call,   // the host's whole call: mexFunction and the release of host memory
  fn_count
};

const char* const fn_names[fn_count + 1] = {
#define WRAP(id, sym, ret, params, args, dir) #id,
#include "bench/wrapped_symbols.def"
#undef WRAP
    "mexFunction", "host call", "(top)"};

struct Account {
  std::uint64_t inclusive = 0, exclusive = 0, calls = 0;
};

struct Frame {
  int fn;
  std::uint64_t start;
  std::uint64_t children;
};

// 0: plain calls; 1: coarse timing; 2: fine timing (see the top).
int profiling = 0;

// The small, very frequent functions, timed only in the fine run.
inline bool is_fine(int fn) {
  switch (fn) {
    case fn_legendre_seed:
    case fn_recurrence_factor_x:
    case fn_recurrence_factor_prev:
    case fn_scale_vector:
    case fn_multiply_vectors:
    case fn_add_vectors:
    case fn_node_angles:
    case fn_node_cosines:
    case fn_strided_dot: return true;
    default: return false;
  }
}
Frame stack[64];
int depth = 0;
// account[fn][caller], caller fn_count for the outermost frame.
Account account[fn_count][fn_count + 1];

struct Scope {
  bool active;
  explicit Scope(int fn) : active(profiling == 2 || (profiling == 1 && !is_fine(fn))) {
    if (!active) return;
    stack[depth++] = Frame{fn, __rdtsc(), 0};
  }
  ~Scope() {
    if (!active) return;
    const std::uint64_t end = __rdtsc();
    const Frame f = stack[--depth];
    const std::uint64_t elapsed = end - f.start;
    const int caller = depth > 0 ? stack[depth - 1].fn : fn_count;
    Account& a = account[f.fn][caller];
    a.inclusive += elapsed;
    a.exclusive += elapsed - f.children;
    a.calls += 1;
    if (depth > 0) stack[depth - 1].children += elapsed;
  }
  Scope(const Scope&) = delete;
  Scope& operator=(const Scope&) = delete;
};

}  // namespace sphaera::bench

// ---------------------------------------------------------------------------
// The wrappers: __wrap_X is called where the code calls X, __real_X is X.

#define WRAP_IMPL(id, sym, ret, params, args)                       \
  ret real_##id params __asm__("__real_" sym);                      \
  ret wrap_##id params __asm__("__wrap_" sym);                      \
  ret wrap_##id params {                                            \
    sphaera::bench::Scope scope(sphaera::bench::fn_##id);           \
    return real_##id args;                                          \
  }
#define WRAP_IF_0(id, sym, ret, params, args)
#define WRAP_IF_1(id, sym, ret, params, args) WRAP_IMPL(id, sym, ret, params, args)
#define WRAP_IF(on, id, sym, ret, params, args) WRAP_IF_##on(id, sym, ret, params, args)
#define WRAP_DIR(on, id, sym, ret, params, args) WRAP_IF(on, id, sym, ret, params, args)
#define WRAP(id, sym, ret, params, args, dir) \
  WRAP_DIR(SPHAERA_DIRECTION_##dir, id, sym, ret, params, args)
#include "bench/wrapped_symbols.def"
#undef WRAP

namespace sphaera::bench {

namespace {

#if defined(SPHAERA_BENCH_FORWARD)
constexpr bool forward = true;
const char* const direction = "forward";
#else
constexpr bool forward = false;
const char* const direction = "inverse";
#endif

double ticks_per_second() {
  const double t0 = now_seconds();
  const std::uint64_t c0 = __rdtsc();
  while (now_seconds() - t0 < 0.05) {
  }
  const double t1 = now_seconds();
  const std::uint64_t c1 = __rdtsc();
  return static_cast<double>(c1 - c0) / (t1 - t0);
}

void clear_accounts() {
  for (auto& row : account)
    for (Account& a : row) a = Account{};
}

void timed_gateway(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  Scope s(fn_entry);
  mexFunction(nlhs, plhs, nrhs, prhs);
}

long minor_faults() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_minflt;
}

struct CallResult {
  double seconds = 0.0;
  long faults = 0;
  std::vector<double> re, im;
};

CallResult call_module(const mxArray* argument, bool keep) {
  CallResult r;
  const long f0 = minor_faults();
  substitute::CallOutcome out;
  r.seconds = seconds_of([&] {
    Scope s(fn_call);
    out = substitute::call(timed_gateway, {argument});
  });
  r.faults = minor_faults() - f0;
  if (out.raised || out.outputs.empty() || !out.outputs[0]) {
    std::fprintf(stderr, "transform_breakdown: the call failed: %s\n", out.error.c_str());
    std::exit(1);
  }
  if (keep) {
    r.re = substitute::real_part(out.outputs[0].get());
    r.im = substitute::imag_part(out.outputs[0].get());
  }
  return r;
}

// ---------------------------------------------------------------------------
// Categories of the report.

enum Kind { kFftw, kArithmetic, kOverhead };

struct Category {
  const char* name;
  Kind kind;
  double ticks = 0.0;
  double calls = 0.0;
};

enum Cat {
  c_longitude,
  c_table_dct,
  c_order_dct,
  c_recurrence,
  c_table_own,
  c_dots,
  c_order_own,
  c_weights,
  c_driver_arith,
  c_driver_own,
  c_transpose,
  c_gather,
  c_plan_entry,
  c_plan_table,
  c_host_alloc,
  c_entry_own,
  c_call_own,
  c_count
};

std::vector<Category> make_categories() {
  std::vector<Category> c(c_count);
  c[c_longitude] = {"longitude DFTs, one batched split plan (FFTW)", kFftw};
  c[c_table_dct] = {"table DCT-IIs of length B, B-m per order (FFTW)", kFftw};
  c[c_order_dct] = {forward ? "projection DCT-IIs of length 2B, 2 per order (FFTW)"
                            : "synthesis DCT-IIIs of length 2B, 2 per order (FFTW)",
                    kFftw};
  c[c_recurrence] = {"table: Legendre seed, 3-term steps, node angles", kArithmetic};
  c[c_table_own] = {"table: DCT output scaling, row stores, vector copies", kArithmetic};
  c[c_dots] = {"dot products with the table rows", kArithmetic};
  c[c_order_own] = {forward ? "projection: weighting, zeroing, scaling"
                            : "synthesis: zeroing, scaling, sines",
                    kArithmetic};
  c[c_weights] = {"quadrature weights", kArithmetic};
  c[c_driver_arith] = {"driver: angles, sines, block scaling, signs", kArithmetic};
  c[c_driver_own] = {forward ? "driver: frequency scaling loop, result copies"
                             : "driver: copies of syntheses into the frequency rows",
                     kOverhead};
  c[c_transpose] = {"transpositions host <-> core storage", kOverhead};
  c[c_gather] = {"transposed-table gather", kOverhead};
  c[c_plan_entry] = {"planning: the call's two plans, planner threads", kOverhead};
  c[c_plan_table] = {"planning: one table plan per order", kOverhead};
  c[c_host_alloc] = {"host: argument copy, result, workspace", kOverhead};
  c[c_entry_own] = {"entry: checks, zero parts, weights allocation", kOverhead};
  c[c_call_own] = {"host: call and release of host memory", kOverhead};
  return c;
}

int category_of(int fn, int caller) {
  switch (fn) {
    case fn_fftw_execute_split_dft: return c_longitude;
    case fn_fftw_execute: return c_table_dct;
    case fn_fftw_execute_r2r: return c_order_dct;
    case fn_fftw_plan_r2r_1d:
    case fn_fftw_destroy_plan:
      return caller == fn_cosine_table ? c_plan_table : c_plan_entry;
    case fn_fftw_plan_guru_split_dft:
    case fn_plan_single_threaded:
    case fn_restore_planner_threads: return c_plan_entry;
    case fn_legendre_seed:
    case fn_recurrence_factor_x:
    case fn_recurrence_factor_prev:
    case fn_multiply_vectors:
    case fn_add_vectors:
    case fn_node_cosines: return c_recurrence;
    case fn_scale_vector:
    case fn_node_angles:
      return caller == fn_cosine_table ? c_recurrence : c_driver_arith;
    case fn_cosine_table: return c_table_own;
    case fn_strided_dot: return c_dots;
    case fn_transpose_square: return c_transpose;
    case fn_mxDuplicateArray:
    case fn_mxMalloc:
    case fn_mxCreateDoubleMatrix: return c_host_alloc;
#if defined(SPHAERA_BENCH_FORWARD)
    case fn_quadrature_weights: return c_weights;
    case fn_forward_transform: return c_driver_own;
    case fn_project_order_cosine: return c_order_own;
#else
    case fn_inverse_transform: return c_driver_own;
    case fn_synthesize_order_cosine: return c_order_own;
    case fn_transpose_cosine_table: return c_gather;
#endif
    case fn_entry: return c_entry_own;
    case fn_call: return c_call_own;
    default: return -1;
  }
}

// ---------------------------------------------------------------------------
// Cross-check with libsharp on the same data.

// Relative difference between our result and libsharp's for the argument
// (host storage, column-major) that produced it.
double compare_with_sharp(int B, const std::vector<double>& arg_re,
                          const std::vector<double>& arg_im, const CallResult& ours) {
  SharpSetup s = make_sharp_setup(B);
  SharpWork w;
  allocate_maps(w, B);
  allocate_alms(w, B);
  allocate_coefficients(w, B);
  const std::size_t b = static_cast<std::size_t>(B), side = 2 * b;
  double err = 0.0, scale = 0.0;
  auto note = [&](double re, double im, double pre, double pim) {
    err = std::max(err, std::hypot(re - pre, im - pim));
    scale = std::max(scale, std::hypot(pre, pim));
  };
  if (forward) {
    // Our grid in host storage: (t, j) at j * 2B + t; libsharp's ring-major.
    for (std::size_t t = 0; t < side; ++t)
      for (std::size_t j = 0; j < side; ++j) {
        w.map_re[t * side + j] = arg_re[j * side + t];
        w.map_im[t * side + j] = arg_im[j * side + t];
      }
    sharp_forward_job(s, w);
    // Packed position i is row i / B, column i % B of our B x B result.
    for (std::size_t i = 0; i < b * b; ++i) {
      const std::size_t host = (i % b) * b + i / b;
      note(ours.re[host], ours.im[host], w.coeff_re[i], w.coeff_im[i]);
    }
  } else {
    for (std::size_t i = 0; i < b * b; ++i) {
      const std::size_t host = (i % b) * b + i / b;
      w.coeff_re[i] = arg_re[host];
      w.coeff_im[i] = arg_im[host];
    }
    sharp_inverse_job(s, w);
    for (std::size_t t = 0; t < side; ++t)
      for (std::size_t j = 0; j < side; ++j)
        note(ours.re[j * side + t], ours.im[j * side + t], w.map_re[t * side + j],
             w.map_im[t * side + j]);
  }
  destroy_sharp_setup(s);
  return err / scale;
}

// ---------------------------------------------------------------------------
// The layout check: the longitude transforms as the module plans them
// (regrouping by frequency through the strides) against the same transforms
// with contiguous input and output, on arrays of the same size.

double median_seconds(int reps, const std::function<void()>& job) {
  std::vector<double> t;
  for (int r = 0; r < reps; ++r) t.push_back(seconds_of(job));
  return stats_of(t).median;
}

struct LayoutTimes {
  double strided = 0.0, contiguous = 0.0;
};

LayoutTimes layout_check(int B) {
  const int side = 2 * B;
  const std::size_t n = static_cast<std::size_t>(side) * side;
  double* a_re = fftw_alloc_real(n);
  double* a_im = fftw_alloc_real(n);
  double* b_re = fftw_alloc_real(n);
  double* b_im = fftw_alloc_real(n);
  for (std::size_t i = 0; i < n; ++i) {
    a_re[i] = std::sin(0.37 * i);
    a_im[i] = std::cos(0.11 * i);
  }
  // Forward: transform t reads t * 2B + j, writes t + k * 2B.  Inverse: reads
  // t + k * 2B, writes t * 2B + j.  Contiguous: reads and writes t * 2B + j.
  fftw_iodim strided_dim = forward ? fftw_iodim{side, 1, side} : fftw_iodim{side, side, 1};
  fftw_iodim strided_many = forward ? fftw_iodim{side, side, 1} : fftw_iodim{side, 1, side};
  fftw_iodim plain_dim{side, 1, 1};
  fftw_iodim plain_many{side, side, side};
  const PlannerThreads saved = plan_single_threaded();
  fftw_plan strided =
      fftw_plan_guru_split_dft(1, &strided_dim, 1, &strided_many, a_re, a_im, b_re, b_im,
                               FFTW_ESTIMATE);
  fftw_plan plain = fftw_plan_guru_split_dft(1, &plain_dim, 1, &plain_many, a_re, a_im, b_re,
                                             b_im, FFTW_ESTIMATE);
  restore_planner_threads(saved);
  const int reps = B >= 512 ? 5 : 21;
  const double ts = median_seconds(reps, [&] { fftw_execute(strided); });
  const double tp = median_seconds(reps, [&] { fftw_execute(plain); });
  fftw_destroy_plan(plain);
  fftw_destroy_plan(strided);
  fftw_free(a_re);
  fftw_free(a_im);
  fftw_free(b_re);
  fftw_free(b_im);
  return LayoutTimes{ts, tp};
}

// Exclusive ticks of every category over the calls of one timing run.
std::vector<Category> collect() {
  std::vector<Category> cats = make_categories();
  for (int fn = 0; fn < fn_count; ++fn)
    for (int caller = 0; caller <= fn_count; ++caller) {
      const Account& a = account[fn][caller];
      if (a.calls == 0) continue;
      const int c = category_of(fn, caller);
      if (c < 0) {
        std::fprintf(stderr, "transform_breakdown: no category for %s in %s\n", fn_names[fn],
                     fn_names[caller]);
        continue;
      }
      cats[c].ticks += static_cast<double>(a.exclusive);
      cats[c].calls += static_cast<double>(a.calls);
    }
  return cats;
}

double timed_calls() {
  double n = 0.0;
  for (const auto& row : account)
    for (const Account& a : row) n += static_cast<double>(a.calls);
  return n;
}

// In the coarse run the exclusive time of `own` also holds that of the
// categories in `parts` (small functions called from it, not timed there).
// The fine run gives the proportions in which it divides; they move that
// share of the coarse figure from `own` to each part.
void split_by_fine_run(std::vector<Category>& coarse, const std::vector<Category>& fine, int own,
                       const std::vector<int>& parts) {
  double whole = fine[own].ticks;
  for (int c : parts) whole += fine[c].ticks;
  if (whole <= 0.0) return;
  const double total = coarse[own].ticks;
  for (int c : parts) {
    coarse[c].ticks += total * fine[c].ticks / whole;
    coarse[c].calls = fine[c].calls;
  }
  coarse[own].ticks = total * fine[own].ticks / whole;
}

int run(int B, int calls) {
  const std::size_t side = forward ? 2 * static_cast<std::size_t>(B) : static_cast<std::size_t>(B);
  std::mt19937_64 gen(static_cast<unsigned>(B));
  std::normal_distribution<double> normal;
  std::vector<double> arg_re(side * side), arg_im(side * side);
  for (double& v : arg_re) v = normal(gen);
  for (double& v : arg_im) v = normal(gen);
  substitute::Array argument = substitute::make_double(side, side, arg_re, arg_im);
  const double tps = ticks_per_second();

  // Warm-up, kept for the comparison with libsharp.
  const CallResult first = call_module(argument.get(), true);
  const double agreement = compare_with_sharp(B, arg_re, arg_im, first);
  if (calls <= 0)
    calls = static_cast<int>(std::min(21.0, std::max(3.0, std::ceil(1.0 / first.seconds))));

  auto timing_run = [&](int level, long* faults) {
    profiling = level;
    std::vector<double> t;
    for (int i = 0; i < calls; ++i) {
      const CallResult r = call_module(argument.get(), false);
      t.push_back(r.seconds);
      if (faults != nullptr) *faults += r.faults;
    }
    profiling = 0;
    return stats_of(t);
  };
  long faults = 0;
  const Stats plain = timing_run(0, &faults);
  clear_accounts();
  const Stats coarse_time = timing_run(1, nullptr);
  std::vector<Category> cats = collect();
  const double coarse_scopes = timed_calls() / calls;
  clear_accounts();
  timing_run(2, nullptr);
  const std::vector<Category> fine = collect();
  const double fine_scopes = timed_calls() / calls;
  clear_accounts();

  split_by_fine_run(cats, fine, c_table_own, {c_recurrence});
  split_by_fine_run(cats, fine, c_order_own, {c_dots});
  split_by_fine_run(cats, fine, c_driver_own, {c_driver_arith});

  double total_ticks = 0.0;
  for (const Category& c : cats) total_ticks += c.ticks;
  const double per_call_ms = 1e3 / tps / calls;

  std::printf("%s B=%d: %d calls; one call %.3f ms (median; min %.3f, max %.3f), %.3f ms with "
              "coarse timing (%.0f timed calls in it), stages adding up to %.3f ms;\n",
              direction, B, calls, 1e3 * plain.median, 1e3 * plain.min, 1e3 * plain.max,
              1e3 * coarse_time.median, coarse_scopes, total_ticks * per_call_ms);
  std::printf("  splits of the marked (*) rows from a fine run (%.0f timed calls per call); "
              "%.0f minor page faults per call; agreement with libsharp %.1e\n",
              fine_scopes, static_cast<double>(faults) / calls, agreement);
  std::printf("  %-58s %10s %7s %10s\n", "stage (exclusive time)", "ms/call", "share",
              "calls");
  double by_kind[3] = {0.0, 0.0, 0.0};
  const bool marked[c_count] = {false, false, false, true, true, true, true, false,
                                true,  true,  false, false, false, false, false, false, false};
  for (int k = 0; k < c_count; ++k) {
    const Category& c = cats[k];
    by_kind[c.kind] += c.ticks;
    if (c.calls == 0) continue;
    std::printf("  %-56s %s %10.3f %6.1f%% %10.0f\n", c.name, marked[k] ? "*" : " ",
                c.ticks * per_call_ms, 100.0 * c.ticks / total_ticks, c.calls / calls);
  }
  const double pct[3] = {100.0 * by_kind[kFftw] / total_ticks,
                         100.0 * by_kind[kArithmetic] / total_ticks,
                         100.0 * by_kind[kOverhead] / total_ticks};
  std::printf("  FFTW transforms %.1f%%, prescribed arithmetic %.1f%%, everything else %.1f%%\n",
              pct[kFftw], pct[kArithmetic], pct[kOverhead]);
  // Part of the longitude DFTs' time is the price of their strides, which
  // regroup the output by frequency: the same transforms with contiguous
  // input and output are timed beside them.
  const LayoutTimes layout = layout_check(B);
  const double layout_pct = 100.0 * std::max(0.0, layout.strided - layout.contiguous) *
                            tps / (total_ticks / calls);
  std::printf("  longitude DFTs alone: %.3f ms as planned (regrouping strides), %.3f ms with "
              "contiguous input and output: %.1f%% of a call is the layout's\n",
              1e3 * layout.strided, 1e3 * layout.contiguous, layout_pct);
  std::printf("  outside FFTW's transforms and the prescribed arithmetic: %.1f%% of a call\n",
              pct[kOverhead] + layout_pct);
  std::printf("breakdown %s B=%d call_ms=%.4f coarse_ms=%.4f fftw_pct=%.2f arith_pct=%.2f "
              "other_pct=%.2f layout_pct=%.2f outside_pct=%.2f table_plans_pct=%.2f faults=%.0f "
              "agreement=%.2e\n",
              direction, B, 1e3 * plain.median, 1e3 * coarse_time.median, pct[kFftw],
              pct[kArithmetic], pct[kOverhead], layout_pct, pct[kOverhead] + layout_pct,
              100.0 * cats[c_plan_table].ticks / total_ticks, static_cast<double>(faults) / calls,
              agreement);
  for (int c = 0; c < c_count; ++c)
    if (cats[c].calls > 0)
      std::printf("stage %s B=%d id=%d ms=%.4f pct=%.2f\n", direction, B, c,
                  cats[c].ticks * per_call_ms, 100.0 * cats[c].ticks / total_ticks);
  return 0;
}

}  // namespace

}  // namespace sphaera::bench

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s B [CALLS]\n", argv[0]);
    return 2;
  }
  omp_set_num_threads(1);
  const int B = std::atoi(argv[1]);
  const int calls = argc > 2 ? std::atoi(argv[2]) : 0;
  if (B < 1) return 2;
  return sphaera::bench::run(B, calls);
}
