// fast_transforms: the engine of ylm_analysis and ylm_synthesis against
// libsharp, in one process, on the same coefficients, with the same number
// of threads (libsharp's OpenMP team is set to it).
//
//   fast_transforms time B THREADS REPS
//       median and min seconds of the four jobs (complex and real maps,
//       analysis and synthesis), ours and libsharp's alternating, their
//       ratios and both round-trip errors (REPS = 0: about 1 s per job)
//   fast_transforms memory analysis|synthesis complex|real B THREADS
//       peak resident memory one of our calls adds beyond its argument
//       and its result
//   fast_transforms small B CALLS
//       mean microseconds per call of back-to-back calls (complex maps)
//   fast_transforms harmonics B
//       single harmonics against the long-double reference (tests/support):
//       the worst coefficient error of the analysis of their samples, and
//       the worst sample error of the synthesis of their coefficient, ours
//       and libsharp's, over the largest sample
#include <omp.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "bench/bench_util.h"
#include "bench/sharp_jobs.h"
#include "sht/sht.h"
#include "tests/support/reference_harmonics.h"

namespace sphaera::bench {

namespace {

// Our host layout of the packed sequence: position p at row p / B, column p % B.
std::vector<double> host_layout(const std::vector<double>& seq, int B) {
  std::vector<double> h(seq.size());
  for (std::size_t p = 0; p < seq.size(); ++p) h[p / B + static_cast<std::size_t>(B) * (p % B)] = seq[p];
  return h;
}

double relative_error(const std::vector<double>& re, const std::vector<double>& im, const std::vector<double>& re0,
                      const std::vector<double>& im0) {
  double err = 0.0, scale = 0.0;
  for (std::size_t i = 0; i < re0.size(); ++i) {
    err = std::max(err, std::hypot(re[i] - re0[i], im[i] - im0[i]));
    scale = std::max(scale, std::hypot(re0[i], im0[i]));
  }
  return err / scale;
}

struct Ours {
  int B;
  sht::Execution exec;
  std::vector<double> map_re, map_im, coef_re, coef_im;
  explicit Ours(int b, unsigned threads) : B(b) {
    exec.nthreads = threads;
    const std::size_t side = 2 * static_cast<std::size_t>(B);
    map_re.assign(side * side, 0.0);
    map_im.assign(side * side, 0.0);
    coef_re.assign(static_cast<std::size_t>(B) * B, 0.0);
    coef_im.assign(static_cast<std::size_t>(B) * B, 0.0);
  }
  void analysis(bool real) {
    sht::analysis(B, 1, map_re.data(), real ? nullptr : map_im.data(), coef_re.data(), coef_im.data(), exec);
  }
  void synthesis(bool real) {
    sht::synthesis(B, 1, coef_re.data(), coef_im.data(), map_re.data(), real ? nullptr : map_im.data(), exec);
  }
};

int run_time(int B, unsigned threads, int reps) {
  omp_set_num_threads(static_cast<int>(threads));
  SharpSetup s = make_sharp_setup(B);
  SharpWork w;
  allocate_maps(w, B);
  allocate_alms(w, B);
  allocate_coefficients(w, B);
  Ours o(B, threads);

  // The round trips, on the same coefficients.
  random_coefficients(w, B, 7);
  const std::vector<double> re0 = w.coeff_re, im0 = w.coeff_im;
  sharp_inverse_job(s, w);
  sharp_forward_job(s, w);
  const double peer_err = relative_error(w.coeff_re, w.coeff_im, re0, im0);
  const std::vector<double> hre0 = host_layout(re0, B), him0 = host_layout(im0, B);
  o.coef_re = hre0;
  o.coef_im = him0;
  o.synthesis(false);
  o.analysis(false);
  const double our_err = relative_error(o.coef_re, o.coef_im, hre0, him0);
  std::printf("fast roundtrip B=%d threads=%u ours=%.3e peer=%.3e\n", B, threads, our_err, peer_err);

  // Band-limited maps for the analyses.
  sharp_inverse_job(s, w);
  o.coef_re = hre0;
  o.coef_im = him0;
  o.synthesis(false);

  struct Job {
    const char* kind;
    const char* dir;
    std::function<void()> ours, peer;
  };
  std::vector<double> keep_re = o.map_re, keep_im = o.map_im;
  const std::vector<Job> jobs = {
      {"complex", "analysis", [&] { o.analysis(false); }, [&] { sharp_forward_job(s, w); }},
      {"complex", "synthesis", [&] { o.synthesis(false); }, [&] { sharp_inverse_job(s, w); }},
      {"real", "analysis", [&] { o.analysis(true); }, [&] { sharp_real_forward_job(s, w); }},
      {"real", "synthesis", [&] { o.synthesis(true); }, [&] { sharp_real_inverse_job(s, w); }},
  };
  for (const Job& j : jobs) {
    j.ours();  // warm-up (and the plans)
    j.peer();
    int n = reps;
    if (n <= 0) {
      const double one = std::max(seconds_of(j.ours), seconds_of(j.peer));
      n = static_cast<int>(std::min(51.0, std::max(3.0, std::ceil(0.5 / one))));
      n += 1 - n % 2;
    }
    std::vector<double> t_ours, t_peer;
    for (int r = 0; r < n; ++r) {
      t_ours.push_back(seconds_of(j.ours));
      t_peer.push_back(seconds_of(j.peer));
    }
    const Stats a = stats_of(t_ours), b = stats_of(t_peer);
    std::printf("fast time B=%d threads=%u kind=%s dir=%s reps=%d ours=%.6e ours_min=%.6e peer=%.6e peer_min=%.6e ratio=%.3f\n",
                B, threads, j.kind, j.dir, n, a.median, a.min, b.median, b.min, a.median / b.median);
  }
  destroy_sharp_setup(s);
  return 0;
}

int run_memory(const std::string& dir, const std::string& kind, int B, unsigned threads) {
  const bool real = kind == "real";
  Ours o(B, threads);
  std::mt19937_64 gen(3);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  for (double& v : o.map_re) v = u(gen);
  for (double& v : o.map_im) v = u(gen);
  for (double& v : o.coef_re) v = u(gen);
  for (double& v : o.coef_im) v = u(gen);
  // The same call first: the constants and plans it keeps between calls
  // are not part of a call's cost.
  if (dir == "analysis")
    o.analysis(real);
  else
    o.synthesis(real);
  const long before_kb = reset_peak_rss_kb();
  if (dir == "analysis")
    o.analysis(real);
  else
    o.synthesis(real);
  const long peak_kb = peak_rss_kb();
  std::printf("fast memory dir=%s kind=%s B=%d threads=%u extra_kb=%ld\n", dir.c_str(), kind.c_str(), B, threads,
              peak_kb - before_kb);
  return 0;
}

int run_small(int B, int calls) {
  Ours o(B, 1);
  std::mt19937_64 gen(5);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  for (double& v : o.coef_re) v = u(gen);
  for (double& v : o.coef_im) v = u(gen);
  o.synthesis(false);
  o.analysis(false);
  const double ts = seconds_of([&] {
    for (int c = 0; c < calls; ++c) o.synthesis(false);
  });
  const double ta = seconds_of([&] {
    for (int c = 0; c < calls; ++c) o.analysis(false);
  });
  std::printf("fast small B=%d calls=%d analysis_us=%.2f synthesis_us=%.2f\n", B, calls, ta / calls * 1e6,
              ts / calls * 1e6);
  return 0;
}

// Coefficient errors of single harmonics: samples of Y_l^m from the
// long-double reference (one Legendre value per ring), their analysis, and
// the largest difference from the unit coefficient (zeros elsewhere).
int run_harmonics(int B) {
  struct Case {
    int l, m;
  };
  const int side = 2 * B;
  const std::size_t n = std::size_t(side) * side;
  const std::vector<Case> cases = {{B - 1, 0}, {B - 1, 1}, {B - 1, -(B - 1)}, {B / 2, B / 4}, {(3 * B) / 4, -(B / 3)}};
  Ours o(B, 1);
  omp_set_num_threads(1);
  SharpSetup s = make_sharp_setup(B);
  SharpWork w;
  allocate_maps(w, B);
  allocate_alms(w, B);
  allocate_coefficients(w, B);
  double worst_all = 0.0, synth_all = 0.0, peer_all = 0.0;
  for (const Case& k : cases) {
    const int u = k.m < 0 ? -k.m : k.m;
    std::vector<double> ref_re(n), ref_im(n);  // host layout
    double largest = 0.0;
    for (int t = 0; t < side; ++t) {
      const reference::Real p = reference::legendre_by_logarithms(k.l, u, reference::colatitude(t, B)) /
                                std::sqrt(2.0L * reference::pi);
      for (int j = 0; j < side; ++j) {
        const reference::Real phase = reference::Real(k.m) * reference::longitude(j, B);
        // Y_l^-u = (-1)^u conj(Y_l^u) = (-1)^u Pn e^(-i u phi).
        const reference::Real sign = (k.m < 0 && u % 2 == 1) ? -1.0L : 1.0L;
        const std::size_t at = std::size_t(t) + std::size_t(side) * j;
        ref_re[at] = static_cast<double>(sign * p * std::cos(phase));
        ref_im[at] = static_cast<double>(sign * p * std::sin(phase));
        largest = std::max(largest, std::hypot(ref_re[at], ref_im[at]));
      }
    }
    // The analysis of the samples: the unit coefficient, zeros elsewhere.
    o.map_re = ref_re;
    o.map_im = ref_im;
    o.analysis(false);
    const int pos = reference::packed_position(k.l, k.m, B);
    const std::size_t at = std::size_t(pos / B) + std::size_t(B) * std::size_t(pos % B);
    double worst = 0.0;
    for (std::size_t i = 0; i < o.coef_re.size(); ++i)
      worst = std::max(worst, std::hypot(o.coef_re[i] - (i == at ? 1.0 : 0.0), o.coef_im[i]));
    // The synthesis of the unit coefficient, ours and libsharp's, against
    // the samples, over the largest sample.
    std::fill(o.coef_re.begin(), o.coef_re.end(), 0.0);
    std::fill(o.coef_im.begin(), o.coef_im.end(), 0.0);
    o.coef_re[at] = 1.0;
    o.synthesis(false);
    std::fill(w.coeff_re.begin(), w.coeff_re.end(), 0.0);
    std::fill(w.coeff_im.begin(), w.coeff_im.end(), 0.0);
    w.coeff_re[std::size_t(pos)] = 1.0;
    sharp_inverse_job(s, w);  // core storage: ring t at t * 2B
    double synth = 0.0, peer = 0.0;
    for (int t = 0; t < side; ++t)
      for (int j = 0; j < side; ++j) {
        const std::size_t h = std::size_t(t) + std::size_t(side) * j, c = std::size_t(t) * side + j;
        synth = std::max(synth, std::hypot(o.map_re[h] - ref_re[h], o.map_im[h] - ref_im[h]));
        peer = std::max(peer, std::hypot(w.map_re[c] - ref_re[h], w.map_im[c] - ref_im[h]));
      }
    synth /= largest;
    peer /= largest;
    std::printf("fast harmonic B=%d l=%d m=%d worst=%.3e synthesis=%.3e peer_synthesis=%.3e\n", B, k.l, k.m, worst,
                synth, peer);
    worst_all = std::max(worst_all, worst);
    synth_all = std::max(synth_all, synth);
    peer_all = std::max(peer_all, peer);
  }
  std::printf("fast harmonics B=%d worst=%.3e synthesis=%.3e peer_synthesis=%.3e\n", B, worst_all, synth_all, peer_all);
  destroy_sharp_setup(s);
  return 0;
}

int usage() {
  std::fprintf(stderr,
               "usage: fast_transforms time B THREADS REPS\n"
               "       fast_transforms memory analysis|synthesis complex|real B THREADS\n"
               "       fast_transforms small B CALLS\n"
               "       fast_transforms harmonics B\n");
  return 2;
}

}  // namespace

}  // namespace sphaera::bench

int main(int argc, char** argv) {
  using namespace sphaera::bench;
  if (argc == 5 && std::strcmp(argv[1], "time") == 0)
    return run_time(std::atoi(argv[2]), static_cast<unsigned>(std::max(1, std::atoi(argv[3]))),
                    std::max(0, std::atoi(argv[4])));
  if (argc == 6 && std::strcmp(argv[1], "memory") == 0)
    return run_memory(argv[2], argv[3], std::atoi(argv[4]), static_cast<unsigned>(std::max(1, std::atoi(argv[5]))));
  if (argc == 4 && std::strcmp(argv[1], "small") == 0) return run_small(std::atoi(argv[2]), std::atoi(argv[3]));
  if (argc == 3 && std::strcmp(argv[1], "harmonics") == 0) return run_harmonics(std::atoi(argv[2]));
  return usage();
}
