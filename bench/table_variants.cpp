// table_variants: what building the cosine-series tables of one transform
// call costs, and what two changes that leave every table entry bit for bit
// the same would save.
//
//   table_variants B [REPS]
//
// A call of either transform builds the tables of orders 0 .. B-1 and again
// of 1 .. B-1.  They are built four ways, each REPS times (median):
//   core         core's cosine_table, as the transforms call it;
//   replica      the same steps written out here (a check that the replica
//                costs what the core does);
//   one plan     the replica with one DCT-II plan for all orders of the call,
//                instead of one plan per order;
//   no copies    one plan, and the recurrence's three node vectors rotated
//                instead of copied after every degree (the DCT then runs on
//                the new degree where it lies, through fftw_execute_r2r).
// Every variant's tables are compared with the core's, which they must equal
// exactly.
#include <fftw3.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "bench/bench_util.h"
#include "core/cosine_table.h"
#include "core/fftw_threads.h"
#include "core/legendre.h"
#include "core/quadrature.h"

namespace sphaera::bench {

namespace {

// The DCT output scaling and the row store, as the table defines them.
void scale_transform(double* y, int n) {
  y[0] = y[0] * inv_sqrt2_literal;
  const double c = 1.0 / std::sqrt(static_cast<double>(n));
  for (int k = 0; k < n; ++k) y[k] = y[k] * c;
}

double* store_row(const double* y, int first, int last, double* row) {
  for (int k = first; k <= last; k += 2) *row++ = y[k];
  return row;
}

// Node vectors of length n, each aligned as FFTW allocates, so that a plan
// made on one of them runs on any other.
struct Vectors {
  int n = 0;
  double* v[10] = {};
  explicit Vectors(int len) : n(len) {
    for (double*& p : v) p = fftw_alloc_real(static_cast<std::size_t>(len));
  }
  ~Vectors() {
    for (double* p : v) fftw_free(p);
  }
  Vectors(const Vectors&) = delete;
  Vectors& operator=(const Vectors&) = delete;
};

void start_order(int n, int m, const Vectors& s, double* prev, double* cur) {
  node_cosines(n, s.v[6]);
  node_angles(n, s.v[7]);
  std::fill(prev, prev + n, 0.0);
  if (m == 0)
    std::fill(cur, cur + n, inv_sqrt2_literal);
  else
    legendre_seed(m, s.v[7], n, cur);
  if (m % 2 == 1)
    for (int i = 0; i < n; ++i) cur[i] = cur[i] / std::sin(s.v[7][i]);
}

// The core's steps; `plan` null makes one plan per order as the core does.
void replica_table(int n, int m, double* table, Vectors& s, fftw_plan shared) {
  double *prev = s.v[0], *cur = s.v[1], *t1 = s.v[2], *t2 = s.v[3], *t3 = s.v[4];
  double *input = s.v[5], *cosines = s.v[6], *output = s.v[8];
  fftw_plan plan =
      shared != nullptr ? shared : fftw_plan_r2r_1d(n, input, output, FFTW_REDFT10, FFTW_ESTIMATE);
  start_order(n, m, s, prev, cur);
  const int p = m % 2;
  std::copy(cur, cur + n, input);
  fftw_execute_r2r(plan, input, output);
  scale_transform(output, n);
  double* row = store_row(output, 0, m - p, table);
  for (int l = m; l <= n - 2; ++l) {
    scale_vector(recurrence_factor_prev(m, l), prev, t1, n);
    multiply_vectors(cur, cosines, t2, n);
    scale_vector(recurrence_factor_x(m, l), t2, t3, n);
    add_vectors(t3, t1, input, n);
    fftw_execute_r2r(plan, input, output);
    scale_transform(output, n);
    row = store_row(output, (l + 1 - m) % 2, l + 1 - p, row);
    std::copy(cur, cur + n, prev);
    std::copy(input, input + n, cur);
  }
  if (shared == nullptr) fftw_destroy_plan(plan);
}

// The same with the three degree vectors rotated instead of copied.
void rotating_table(int n, int m, double* table, Vectors& s, fftw_plan plan) {
  double *prev = s.v[0], *cur = s.v[1], *next = s.v[5];
  double *t1 = s.v[2], *t2 = s.v[3], *t3 = s.v[4], *cosines = s.v[6], *output = s.v[8];
  start_order(n, m, s, prev, cur);
  const int p = m % 2;
  fftw_execute_r2r(plan, cur, output);
  scale_transform(output, n);
  double* row = store_row(output, 0, m - p, table);
  for (int l = m; l <= n - 2; ++l) {
    scale_vector(recurrence_factor_prev(m, l), prev, t1, n);
    multiply_vectors(cur, cosines, t2, n);
    scale_vector(recurrence_factor_x(m, l), t2, t3, n);
    add_vectors(t3, t1, next, n);
    fftw_execute_r2r(plan, next, output);
    scale_transform(output, n);
    row = store_row(output, (l + 1 - m) % 2, l + 1 - p, row);
    double* old_prev = prev;
    prev = cur;
    cur = next;
    next = old_prev;
  }
}

// Builds the tables of one call: orders 0 .. B-1, then 1 .. B-1.  Keeps the
// tables of the first pass when `keep` is given.
template <class Build>
void one_call(int B, Build&& build, std::vector<std::vector<double>>* keep) {
  std::vector<double> table(static_cast<std::size_t>(cosine_table_offset(0, B)) + 1);
  for (int pass = 0; pass < 2; ++pass)
    for (int m = pass; m < B; ++m) {
      build(m, table.data());
      if (keep != nullptr && pass == 0)
        (*keep)[m].assign(table.begin(), table.begin() + cosine_table_offset(m, B));
    }
}

int run(int B, int reps) {
  const PlannerThreads saved = plan_single_threaded();
  std::vector<double> scratch(9 * static_cast<std::size_t>(B));
  Vectors vec(B);
  fftw_plan shared = fftw_plan_r2r_1d(B, vec.v[5], vec.v[8], FFTW_REDFT10, FFTW_ESTIMATE);

  auto core = [&](int m, double* t) { cosine_table(B, m, t, scratch.data()); };
  auto replica = [&](int m, double* t) { replica_table(B, m, t, vec, nullptr); };
  auto one_plan = [&](int m, double* t) { replica_table(B, m, t, vec, shared); };
  auto no_copies = [&](int m, double* t) { rotating_table(B, m, t, vec, shared); };

  std::vector<std::vector<double>> ref(B), got(B);
  one_call(B, core, &ref);
  bool same[3] = {true, true, true};
  int k = 0;
  auto check = [&](auto&& build) {
    one_call(B, build, &got);
    for (int m = 0; m < B; ++m)
      if (got[m].size() != ref[m].size() ||
          std::memcmp(got[m].data(), ref[m].data(), ref[m].size() * sizeof(double)) != 0)
        same[k] = false;
    ++k;
  };
  check(replica);
  check(one_plan);
  check(no_copies);

  // Interleaved, so that drifts of the machine fall on every variant alike.
  std::vector<double> tc, tr, to, tn;
  for (int r = 0; r < reps; ++r) {
    tc.push_back(seconds_of([&] { one_call(B, core, nullptr); }));
    tr.push_back(seconds_of([&] { one_call(B, replica, nullptr); }));
    to.push_back(seconds_of([&] { one_call(B, one_plan, nullptr); }));
    tn.push_back(seconds_of([&] { one_call(B, no_copies, nullptr); }));
  }
  const double c = stats_of(tc).median, r = stats_of(tr).median, o = stats_of(to).median,
               n = stats_of(tn).median;
  // What one plan per order costs, measured alone: the differences above are
  // within the noise of the whole at large B.
  std::vector<double> tp;
  for (int i = 0; i < 201; ++i)
    tp.push_back(seconds_of([&] {
      fftw_plan p = fftw_plan_r2r_1d(B, vec.v[5], vec.v[8], FFTW_REDFT10, FFTW_ESTIMATE);
      fftw_destroy_plan(p);
    }));
  const double plan = stats_of(tp).median;
  std::printf("tables B=%d core_ms=%.3f replica_ms=%.3f one_plan_ms=%.3f no_copies_ms=%.3f "
              "plan_us=%.2f identical=%s\n",
              B, 1e3 * c, 1e3 * r, 1e3 * o, 1e3 * n, 1e6 * plan,
              (same[0] && same[1] && same[2]) ? "yes" : "NO");
  std::printf("  tables of one call (2B-1 orders): core %.3f ms, replica %.3f ms; one plan per "
              "call saves %.3f ms (a plan made and destroyed alone: %.2f us, %d of them %.3f ms), "
              "rotating instead of copying saves %.3f ms more\n",
              1e3 * c, 1e3 * r, 1e3 * (r - o), 1e6 * plan, 2 * B - 2, 1e3 * plan * (2 * B - 2),
              1e3 * (o - n));
  fftw_destroy_plan(shared);
  restore_planner_threads(saved);
  return same[0] && same[1] && same[2] ? 0 : 1;
}

}  // namespace

}  // namespace sphaera::bench

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s B [REPS]\n", argv[0]);
    return 2;
  }
  const int B = std::atoi(argv[1]);
  const int reps = argc > 2 ? std::atoi(argv[2]) : 5;
  if (B < 2) return 2;
  return sphaera::bench::run(B, reps > 0 ? reps : 1);
}
