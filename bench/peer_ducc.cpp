// peer_ducc: ducc0's transforms and rotations on our grid, for make bench.
// Built only when the user names a ducc0 source tree or git directory
// (DUCC_SRC, see bench/ducc_peer.cmake), from the ducc0 sources found there.
//
//   peer_ducc time B REPS complex|real
//       median/min/max seconds of an analysis and a synthesis on our grid
//       (2B x 2B samples, ring t at colatitude (2t+1) pi / (4B), ducc0's
//       geometry "F1"); a complex map is two real maps, as ducc0 takes one
//       real map per call
//   peer_ducc rotate B REPS [FILE]
//       median/min/max seconds of rotate_alm on the coefficients of a real
//       function (orders m >= 0), angles (alpha, beta, gamma) = (0.3, 1.1,
//       -0.7) as rotate_alm (psi = gamma, theta = beta, phi = alpha); with
//       FILE, the rotated coefficients are written there (m = 0 .. B-1,
//       l = m .. B-1, re and im as doubles) for cwt_rotation compare
//
// Threads: OMP_NUM_THREADS (default 1) is passed as ducc0's nthreads.
// Each mode prints one line "peer=ducc0 ..." of name=value fields.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <complex>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "ducc0/sht/alm.h"
#include "ducc0/sht/sht.h"

namespace {

using dcomplex = std::complex<double>;

double now() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

struct Times {
  double median, min, max;
};

Times times_of(std::vector<double> t) {
  std::sort(t.begin(), t.end());
  const std::size_t n = t.size();
  return {n % 2 ? t[n / 2] : 0.5 * (t[n / 2 - 1] + t[n / 2]), t.front(), t.back()};
}

// The coefficients both sides rotate: a closed form of (l, m), so that
// cwt_rotation compare makes the same bits without a file going in.
dcomplex test_coefficient(std::size_t l, std::size_t m) {
  const double x = std::sin(1.3 * double(l) + 0.7 * double(m) + 0.1);
  const double y = m == 0 ? 0.0 : std::cos(0.9 * double(l) - 1.9 * double(m) + 0.4);
  return {x, y};
}

std::size_t thread_count() {
  const char* env = std::getenv("OMP_NUM_THREADS");
  return env != nullptr ? std::size_t(std::max(1, std::atoi(env))) : 1;
}

int run_rotate(std::size_t B, int reps, const char* file) {
  const std::size_t nthreads = thread_count();
  ducc0::Alm_Base base(B - 1, B - 1);
  std::vector<dcomplex> start(base.Num_Alms()), work(base.Num_Alms());
  for (std::size_t m = 0; m < B; ++m)
    for (std::size_t l = m; l < B; ++l) start[base.index(l, m)] = test_coefficient(l, m);
  const double alpha = 0.3, beta = 1.1, gamma = -0.7;
  ducc0::vmav<dcomplex, 1> alm(work.data(), {work.size()});
  std::vector<double> t;
  for (int r = -1; r < reps; ++r) {  // the first call warms up
    std::copy(start.begin(), start.end(), work.begin());
    const double t0 = now();
    ducc0::rotate_alm(base, alm, gamma, beta, alpha, nthreads);
    if (r >= 0) t.push_back(now() - t0);
  }
  if (file != nullptr) {
    std::FILE* f = std::fopen(file, "wb");
    if (f == nullptr) return 1;
    for (std::size_t m = 0; m < B; ++m)
      for (std::size_t l = m; l < B; ++l) {
        const double v[2] = {work[base.index(l, m)].real(), work[base.index(l, m)].imag()};
        std::fwrite(v, sizeof v, 1, f);
      }
    std::fclose(f);
  }
  const Times s = times_of(t);
  std::printf("peer=ducc0 job=rotate B=%zu threads=%zu reps=%d med=%.6e min=%.6e max=%.6e\n", B, nthreads, reps,
              s.median, s.min, s.max);
  return 0;
}

int run_time(std::size_t B, int reps, bool complex_map) {
  const std::size_t nthreads = thread_count(), lmax = B - 1, n = 2 * B;
  ducc0::vmav<std::size_t, 1> mstart({B});
  for (std::size_t m = 0; m < B; ++m) mstart(m) = m * (2 * lmax + 1 - m) / 2;
  const std::size_t nalm = B * (B + 1) / 2, maps = complex_map ? 2 : 1;
  std::vector<std::vector<dcomplex>> alm(maps, std::vector<dcomplex>(nalm));
  std::vector<std::vector<double>> map(maps, std::vector<double>(n * n));
  for (auto& a : alm)
    for (std::size_t m = 0; m < B; ++m)
      for (std::size_t l = m; l < B; ++l) a[mstart(m) + l] = test_coefficient(l, m);
  auto synthesis = [&](std::size_t k) {
    ducc0::cmav<dcomplex, 2> a(alm[k].data(), {1, nalm});
    ducc0::vmav<double, 3> mp(map[k].data(), {1, n, n});
    ducc0::synthesis_2d(a, mp, 0, lmax, mstart, 1, "F1", 0., nthreads, ducc0::STANDARD);
  };
  auto analysis = [&](std::size_t k) {
    ducc0::vmav<dcomplex, 2> a(alm[k].data(), {1, nalm});
    ducc0::cmav<double, 3> mp(map[k].data(), {1, n, n});
    ducc0::analysis_2d(a, mp, 0, lmax, mstart, 1, "F1", 0., nthreads);
  };
  std::vector<double> ta, ts;
  for (int r = -2; r < reps; ++r) {  // two rounds warm up
    const double t0 = now();
    for (std::size_t k = 0; k < maps; ++k) synthesis(k);
    const double t1 = now();
    for (std::size_t k = 0; k < maps; ++k) analysis(k);
    const double t2 = now();
    if (r >= 0) {
      ts.push_back(t1 - t0);
      ta.push_back(t2 - t1);
    }
  }
  const Times a = times_of(ta), s = times_of(ts);
  std::printf("peer=ducc0 job=%s B=%zu threads=%zu reps=%d ana_med=%.6e ana_min=%.6e syn_med=%.6e syn_min=%.6e "
              "simd=%zu\n",
              complex_map ? "complex" : "real", B, nthreads, reps, a.median, a.min, s.median, s.min,
              ducc0::native_simd<double>::size());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  const long B = argc > 2 ? std::atol(argv[2]) : 0;
  const int reps = argc > 3 ? std::atoi(argv[3]) : 0;
  if (B >= 2 && reps >= 1) {
    if (mode == "rotate" && argc <= 5) return run_rotate(std::size_t(B), reps, argc == 5 ? argv[4] : nullptr);
    if (mode == "time" && argc == 5 && (!std::strcmp(argv[4], "complex") || !std::strcmp(argv[4], "real")))
      return run_time(std::size_t(B), reps, !std::strcmp(argv[4], "complex"));
  }
  std::fprintf(stderr, "usage: peer_ducc time B REPS complex|real | peer_ducc rotate B REPS [FILE]\n");
  return 2;
}
