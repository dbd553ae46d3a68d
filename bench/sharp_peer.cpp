// sharp_peer: the jobs of ylmforward and ylminverse done by libsharp, for
// comparison (see bench/sharp_jobs.h for how a complex job maps onto
// libsharp's real transforms).
//
//   sharp_peer time B REPS     median, min and max seconds of each job, the
//                              round-trip error and the process's threads
//                              (REPS = 0: about 1 s of repetitions per job)
//   sharp_peer memory forward|inverse B
//                              peak resident memory one job adds
//
// Everything runs on one thread: libsharp's OpenMP team is set to one thread
// before any job (and OMP_NUM_THREADS=1 is expected in the environment too).
#include <omp.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "bench/bench_util.h"
#include "bench/sharp_jobs.h"

namespace sphaera::bench {

namespace {

// Coefficients -> samples -> coefficients; returns the largest difference
// relative to the largest coefficient.
double round_trip_error(const SharpSetup& s, SharpWork& w) {
  const int B = s.B;
  random_coefficients(w, B, 7);
  const std::vector<double> re0 = w.coeff_re, im0 = w.coeff_im;
  sharp_inverse_job(s, w);
  sharp_forward_job(s, w);
  double err = 0.0, scale = 0.0;
  for (std::size_t i = 0; i < re0.size(); ++i) {
    err = std::max(err, std::hypot(w.coeff_re[i] - re0[i], w.coeff_im[i] - im0[i]));
    scale = std::max(scale, std::hypot(re0[i], im0[i]));
  }
  return err / scale;
}

int run_time(int B, int reps) {
  SharpSetup s = make_sharp_setup(B);
  SharpWork w;
  allocate_maps(w, B);
  allocate_alms(w, B);
  allocate_coefficients(w, B);
  random_coefficients(w, B, 11);
  sharp_inverse_job(s, w);  // warm-up, and a band-limited map for the forward job
  sharp_forward_job(s, w);

  if (reps <= 0) {
    const double one = std::max(seconds_of([&] { sharp_forward_job(s, w); }),
                                seconds_of([&] { sharp_inverse_job(s, w); }));
    reps = static_cast<int>(std::min(101.0, std::max(5.0, std::ceil(1.0 / one))));
    reps += 1 - reps % 2;
  }
  std::vector<double> t_fwd, t_inv;
  for (int r = 0; r < reps; ++r) {
    // Alternate the two jobs as the Octave harness does.
    t_fwd.push_back(seconds_of([&] { sharp_forward_job(s, w); }));
    t_inv.push_back(seconds_of([&] { sharp_inverse_job(s, w); }));
  }
  const double err = round_trip_error(s, w);
  const Stats f = stats_of(t_fwd), i = stats_of(t_inv);
  std::printf("peer forward B=%d reps=%d median=%.6e min=%.6e max=%.6e\n", B, reps, f.median,
              f.min, f.max);
  std::printf("peer inverse B=%d reps=%d median=%.6e min=%.6e max=%.6e\n", B, reps, i.median,
              i.min, i.max);
  std::printf("peer roundtrip B=%d relerr=%.3e threads=%ld\n", B, err, status_value("Threads"));
  destroy_sharp_setup(s);
  return 0;
}

// Peak memory one job adds to a process that already holds its input: the
// resident high-water mark is reset just before the job, whose output arrays
// (libsharp's coefficients and ours, or the two maps) are allocated inside
// the measured span, as a module creates its result during the call.
int run_memory(const std::string& which, int B) {
  const bool forward = which == "forward";
  SharpSetup s = make_sharp_setup(B);
  SharpWork w;
  if (forward) {
    allocate_maps(w, B);
    std::mt19937_64 gen(3);
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    for (double& v : w.map_re) v = u(gen);
    for (double& v : w.map_im) v = u(gen);
  } else {
    allocate_coefficients(w, B);
    random_coefficients(w, B, 11);
  }
  const long before_kb = reset_peak_rss_kb();
  allocate_alms(w, B);
  if (forward) {
    allocate_coefficients(w, B);
    sharp_forward_job(s, w);
  } else {
    allocate_maps(w, B);
    sharp_inverse_job(s, w);
  }
  const long peak_kb = peak_rss_kb();
  std::printf("peer memory %s B=%d extra_kb=%ld\n", which.c_str(), B, peak_kb - before_kb);
  destroy_sharp_setup(s);
  return 0;
}

int usage() {
  std::fprintf(stderr,
               "usage: sharp_peer time B REPS\n"
               "       sharp_peer memory forward|inverse B\n");
  return 2;
}

}  // namespace

}  // namespace sphaera::bench

int main(int argc, char** argv) {
  using namespace sphaera::bench;
  omp_set_num_threads(1);
  if (argc == 4 && std::strcmp(argv[1], "time") == 0)
    return run_time(std::atoi(argv[2]), std::max(0, std::atoi(argv[3])));
  if (argc == 4 && std::strcmp(argv[1], "memory") == 0)
    return run_memory(argv[2], std::atoi(argv[3]));
  return usage();
}
