// spin_transforms: the spin-weighted transforms against the complex spin-0
// transforms of the same B and against libsharp's spin transform of the
// same field on the same grid, in one process, with the same threads.
//
//   spin_transforms time B S THREADS REPS
//       median (and least) seconds of synthesis and analysis of one complex spin-S map:
//       ours, our complex spin-0 transform, libsharp's spin-S pair
//       (sharp_execute with spin S: the two real maps of the complex one),
//       their ratios, and both round-trip errors (REPS = 0: about 1 s per
//       job)
//   spin_transforms directional B N NG THREADS
//       median seconds of the directional wavelet transform at one scale
//       (a wavelet of orders |n| < N, NG orientations, complex map and
//       wavelet) by spin syntheses and by the quarter-turn factorisation,
//       against NG complex spin-0 syntheses of the same B
//   spin_transforms harmonic B S L M
//       the worst sample error of the synthesis of one spin harmonic over
//       its largest sample, against a long-double Wigner recurrence
#include <libsharp/sharp.h>
#include <libsharp/sharp_almhelpers.h>
#include <libsharp/sharp_geomhelpers.h>
#include <omp.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "bench/bench_util.h"
#include "core/sample_grid.h"
#include "sht/sht.h"
#include "cwt/directional.h"
#include "sht/spin.h"
#include "sht/spin_directional.h"

namespace sphaera::bench {

namespace {

using Complex = std::complex<double>;

std::size_t host_index(int l, int m, int B) {
  const int p = packed_index(l, m, B);
  return static_cast<std::size_t>(p / B) + static_cast<std::size_t>(B) * static_cast<std::size_t>(p % B);
}

Stats time_job(const std::function<void()>& job, int reps) {
  std::vector<double> t;
  job();  // plans, caches, first touch
  if (reps <= 0) {
    const double one = std::max(1e-6, seconds_of(job));
    reps = std::max(3, std::min(50, static_cast<int>(1.0 / one)));
  }
  for (int r = 0; r < reps; ++r) t.push_back(seconds_of(job));
  return stats_of(t);
}

double max_error(const std::vector<double>& a, const std::vector<double>& b, const std::vector<double>& c,
                 const std::vector<double>& d) {
  double e = 0.0, s = 0.0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    e = std::max(e, std::hypot(a[i] - c[i], b[i] - d[i]));
    s = std::max(s, std::hypot(c[i], d[i]));
  }
  return e / s;
}

int time_command(int B, int S, unsigned threads, int reps) {
  omp_set_num_threads(static_cast<int>(threads));
  const std::size_t nc = static_cast<std::size_t>(B) * B, nm = 4 * nc;
  std::mt19937_64 g(5);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  std::vector<double> cre(nc, 0.0), cim(nc, 0.0);
  for (int l = std::abs(S); l < B; ++l)
    for (int m = -l; m <= l; ++m) {
      cre[host_index(l, m, B)] = u(g);
      cim[host_index(l, m, B)] = u(g);
    }
  sht::Execution exec;
  exec.nthreads = threads;
  std::vector<double> fre(nm), fim(nm), bre(nc), bim(nc);
  const Stats ours_syn = time_job([&] { sht::spin_synthesis(B, 1, S, cre.data(), cim.data(), fre.data(), fim.data(), exec); }, reps);
  const Stats ours_ana = time_job([&] { sht::spin_analysis(B, 1, S, fre.data(), fim.data(), bre.data(), bim.data(), exec); }, reps);
  const double ours_rt = max_error(bre, bim, cre, cim);
  std::vector<double> gre(nm), gim(nm), dre(nc), dim(nc);
  const Stats zero_syn = time_job([&] { sht::synthesis(B, 1, cre.data(), cim.data(), gre.data(), gim.data(), exec); }, reps);
  const Stats zero_ana = time_job([&] { sht::analysis(B, 1, gre.data(), gim.data(), dre.data(), dim.data(), exec); }, reps);

  // libsharp: the same grid (Fejer-1, 2B rings of 2B pixels), the pair of
  // real maps (Q, U) of the complex spin map and its two sets (E, B) of
  // coefficients of orders m >= 0.
  sharp_geom_info* geom = nullptr;
  sharp_alm_info* alm = nullptr;
  sharp_make_fejer1_geom_info(2 * B, 2 * B, 0.0, 1, 2 * B, &geom);
  sharp_make_triangular_alm_info(B - 1, B - 1, 1, &alm);
  const std::size_t nalm = static_cast<std::size_t>(B) * (B + 1) / 2;
  std::vector<Complex> e(nalm, 0.0), b(nalm, 0.0), e2(nalm), b2(nalm);
  std::size_t at = 0;
  for (int m = 0; m < B; ++m)
    for (int l = m; l < B; ++l, ++at)
      if (l >= std::abs(S)) {
        e[at] = Complex(u(g), m == 0 ? 0.0 : u(g));
        b[at] = Complex(u(g), m == 0 ? 0.0 : u(g));
      }
  std::vector<double> q(nm), uu(nm);
  void* alms[2] = {e.data(), b.data()};
  void* maps[2] = {q.data(), uu.data()};
  const int as = std::abs(S);
  const Stats sharp_syn = time_job([&] { sharp_execute(SHARP_ALM2MAP, as, alms, maps, geom, alm, SHARP_DP, nullptr, nullptr); }, reps);
  void* back[2] = {e2.data(), b2.data()};
  const Stats sharp_ana = time_job([&] { sharp_execute(SHARP_MAP2ALM, as, back, maps, geom, alm, SHARP_DP, nullptr, nullptr); }, reps);
  double se = 0.0, ss = 0.0;
  for (std::size_t i = 0; i < nalm; ++i) {
    se = std::max({se, std::abs(e2[i] - e[i]), std::abs(b2[i] - b[i])});
    ss = std::max({ss, std::abs(e[i]), std::abs(b[i])});
  }
  sharp_destroy_alm_info(alm);
  sharp_destroy_geom_info(geom);

  for (int d = 0; d < 2; ++d) {
    const Stats& o = d == 0 ? ours_syn : ours_ana;
    const Stats& z = d == 0 ? zero_syn : zero_ana;
    const Stats& p = d == 0 ? sharp_syn : sharp_ana;
    std::printf("spin B=%d s=%d threads=%u %s median (min) seconds: ours %.4g (%.4g), spin0 %.4g (%.4g), "
                "sharp %.4g (%.4g); ours/spin0 %.2f (%.2f), ours/sharp %.2f (%.2f)\n",
                B, S, threads, d == 0 ? "synthesis" : "analysis", o.median, o.min, z.median, z.min, p.median, p.min,
                o.median / z.median, o.min / z.min, o.median / p.median, o.min / p.min);
  }
  std::printf("spin B=%d s=%d round trip ours %.3g, sharp %.3g\n", B, S, ours_rt, se / ss);
  return 0;
}

int directional_command(int B, int N, int Ng, unsigned threads) {
  const std::size_t nc = static_cast<std::size_t>(B) * B, plane = 4 * nc;
  std::mt19937_64 g(9);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  std::vector<double> fre(nc), fim(nc), pre(nc, 0.0), pim(nc, 0.0);
  for (std::size_t i = 0; i < nc; ++i) {
    fre[i] = u(g);
    fim[i] = u(g);
  }
  for (int l = 0; l < B; ++l)
    for (int n = -std::min(l, N - 1); n <= std::min(l, N - 1); ++n) {
      pre[host_index(l, n, B)] = u(g);
      pim[host_index(l, n, B)] = u(g);
    }
  std::vector<double> wre(static_cast<std::size_t>(Ng) * plane), wim(wre.size()), vre(wre.size()), vim(wre.size());
  sht::Execution exec;
  exec.nthreads = threads;
  wigner::Execution wexec;
  wexec.nthreads = threads;
  const Stats spin = time_job([&] {
    sht::spin_directional(B, fre.data(), fim.data(), pre.data(), pim.data(), N, Ng, wre.data(), wim.data(), exec);
  }, 0);
  const Stats quarter = time_job([&] {
    cwt::directional(B, fre.data(), fim.data(), pre.data(), pim.data(), N, Ng, vre.data(), vim.data(), wexec);
  }, 0);
  std::vector<double> mre(plane), mim(plane);
  const Stats syn = time_job([&] { sht::synthesis(B, 1, fre.data(), fim.data(), mre.data(), mim.data(), exec); }, 0);
  double e = 0.0, top = 0.0;
  for (std::size_t i = 0; i < wre.size(); ++i) {
    e = std::max(e, std::hypot(wre[i] - vre[i], wim[i] - vim[i]));
    top = std::max(top, std::hypot(vre[i], vim[i]));
  }
  std::printf("directional B=%d N=%d Ng=%d threads=%u spin %.4g s, quarter-turn %.4g s, one synthesis %.4g s: "
              "spin = %.2f syntheses, quarter-turn = %.2f syntheses; difference %.2g\n",
              B, N, Ng, threads, spin.median, quarter.median, syn.median, spin.median / syn.median,
              quarter.median / syn.median, e / top);
  return 0;
}

// d^l_{a,b}(theta) in long double by the textbook recurrence in l.
long double wigner_d(int l, int a, int b, long double theta) {
  const int l0 = std::max(std::abs(a), std::abs(b));
  if (l < l0) return 0.0L;
  const long double c = std::cos(theta / 2), s = std::sin(theta / 2);
  // The single term of the explicit sum at l0.
  long double v;
  {
    const int k = std::max(0, b - a);
    long double lf = std::lgamma(static_cast<long double>(l0 + a + 1)) + std::lgamma(static_cast<long double>(l0 - a + 1)) +
                     std::lgamma(static_cast<long double>(l0 + b + 1)) + std::lgamma(static_cast<long double>(l0 - b + 1));
    lf = lf / 2 - std::lgamma(static_cast<long double>(l0 + b - k + 1)) - std::lgamma(static_cast<long double>(k + 1)) -
         std::lgamma(static_cast<long double>(a - b + k + 1)) - std::lgamma(static_cast<long double>(l0 - a - k + 1));
    const long double sign = (a - b + k) % 2 != 0 ? -1.0L : 1.0L;
    v = sign * std::exp(lf) * std::pow(c, 2 * l0 + b - a - 2 * k) * std::pow(s, a - b + 2 * k);
  }
  const long double x = std::cos(theta);
  long double prev = 0.0L, cur = v;
  for (int j = l0; j < l; ++j) {
    const long double aa = static_cast<long double>(a) * a, bb = static_cast<long double>(b) * b, j1 = j + 1;
    const long double high = std::sqrt((j1 * j1 - aa) * (j1 * j1 - bb));
    long double next;
    if (j == 0) {
      next = x;
    } else {
      const long double low = std::sqrt((static_cast<long double>(j) * j - aa) * (static_cast<long double>(j) * j - bb));
      next = ((2 * j + 1) * (j * j1 * x - static_cast<long double>(a) * b) * cur - j1 * low * prev) / (j * high);
    }
    prev = cur;
    cur = next;
  }
  return cur;
}

int harmonic_command(int B, int S, int L, int M) {
  const std::size_t nc = static_cast<std::size_t>(B) * B, side = 2 * static_cast<std::size_t>(B);
  std::vector<double> cre(nc, 0.0), cim(nc, 0.0), fre(side * side), fim(side * side);
  cre[host_index(L, M, B)] = 1.0;
  sht::Execution exec;
  exec.nthreads = 4;
  sht::spin_synthesis(B, 1, S, cre.data(), cim.data(), fre.data(), fim.data(), exec);
  const long double pi = 3.141592653589793238462643383279502884L;
  double err = 0.0, top = 0.0;
  for (std::size_t t = 0; t < side; ++t) {
    const long double theta = static_cast<long double>(2 * t + 1) * pi / static_cast<long double>(4 * B);
    const long double ring = (S % 2 != 0 ? -1.0L : 1.0L) * std::sqrt((2 * L + 1) / (4 * pi)) * wigner_d(L, M, -S, theta);
    for (std::size_t j = 0; j < side; ++j) {
      const std::complex<long double> v = ring * std::polar(1.0L, M * 2 * pi * j / static_cast<long double>(side));
      const std::size_t at = t + side * j;
      err = std::max(err, static_cast<double>(std::abs(v - std::complex<long double>(fre[at], fim[at]))));
      top = std::max(top, static_cast<double>(std::abs(v)));
    }
  }
  std::printf("spin harmonic B=%d s=%d l=%d m=%d synthesis error %.3g of the largest sample %.3g\n", B, S, L, M,
              err / top, top);
  return 0;
}

}  // namespace

}  // namespace sphaera::bench

int main(int argc, char** argv) {
  using namespace sphaera::bench;
  if (argc == 6 && std::string(argv[1]) == "time")
    return time_command(std::atoi(argv[2]), std::atoi(argv[3]), static_cast<unsigned>(std::atoi(argv[4])),
                        std::atoi(argv[5]));
  if (argc == 6 && std::string(argv[1]) == "directional")
    return directional_command(std::atoi(argv[2]), std::atoi(argv[3]), std::atoi(argv[4]),
                               static_cast<unsigned>(std::atoi(argv[5])));
  if (argc == 6 && std::string(argv[1]) == "harmonic")
    return harmonic_command(std::atoi(argv[2]), std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5]));
  std::fprintf(stderr, "usage: spin_transforms time B S THREADS REPS | directional B N NG THREADS | harmonic B S L M\n");
  return 2;
}
