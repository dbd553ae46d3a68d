// sharp_peer: the jobs of ylmforward and ylminverse done by libsharp, for
// comparison (see bench/sharp_jobs.h for how a complex job maps onto
// libsharp's real transforms).
//
//   sharp_peer time B REPS     median, min and max seconds of each job, the
//                              round-trip error and the process's threads
//                              (REPS = 0: about 1 s of repetitions per job)
//   sharp_peer memory forward|inverse B
//                              peak resident memory one job adds
//   sharp_peer grids REPS      libsharp's own real transforms on the grids of
//                              bench/grid_transforms beside its 2B x 2B
//                              fejer1 grid of the same B, alternating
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

#include <libsharp/sharp_almhelpers.h>
#include <libsharp/sharp_geomhelpers.h>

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

// One real map on one of libsharp's geometries, with its coefficients
// (m >= 0) at bandwidth B.
struct GridJob {
  sharp_geom_info* geom = nullptr;
  sharp_alm_info* alm = nullptr;
  std::vector<double> map;
  std::vector<Complex> coeff;
  GridJob(int rule, int nlat, int nlon, double phi0, int B) : map(static_cast<std::size_t>(nlat) * nlon) {
    if (rule == 0) sharp_make_fejer1_geom_info(nlat, nlon, phi0, 1, nlon, &geom);
    if (rule == 1) sharp_make_cc_geom_info(nlat, nlon, phi0, 1, nlon, &geom);
    if (rule == 2) sharp_make_gauss_geom_info(nlat, nlon, phi0, 1, nlon, &geom);
    sharp_make_triangular_alm_info(B - 1, B - 1, 1, &alm);
    coeff.assign(static_cast<std::size_t>(B) * (B + 1) / 2, Complex(0.0, 0.0));
    std::mt19937_64 gen(5);
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    for (double& v : map) v = u(gen);
  }
  ~GridJob() {
    sharp_destroy_alm_info(alm);
    sharp_destroy_geom_info(geom);
  }
  GridJob(const GridJob&) = delete;
  GridJob& operator=(const GridJob&) = delete;
  double seconds(bool analysis) {
    void* alms[1] = {coeff.data()};
    void* maps[1] = {map.data()};
    return seconds_of([&] {
      sharp_execute(analysis ? SHARP_MAP2ALM : SHARP_ALM2MAP, 0, alms, maps, geom, alm, SHARP_DP, nullptr, nullptr);
    });
  }
};

int run_grids(int reps) {
  struct Case {
    const char* name;
    int rule, nlat, nlon;
    double phi0;
    int B;
  };
  const double pi = 3.141592653589793;
  const Case cases[] = {{"clenshaw_curtis_721x1440", 1, 721, 1440, 0.0, 361},
                        {"fejer1_180x360_phi0", 0, 180, 360, pi / 360, 90},
                        {"gauss_1024x2048", 2, 1024, 2048, 0.0, 1024}};
  for (const Case& c : cases) {
    GridJob grid(c.rule, c.nlat, c.nlon, c.phi0, c.B);
    GridJob square(0, 2 * c.B, 2 * c.B, 0.0, c.B);
    for (bool analysis : {true, false}) {
      grid.seconds(analysis);
      square.seconds(analysis);
      std::vector<double> tg, ts;
      for (int r = 0; r < reps; ++r) {
        tg.push_back(grid.seconds(analysis));
        ts.push_back(square.seconds(analysis));
      }
      const double g = stats_of(tg).median, s = stats_of(ts).median;
      std::printf("peer grids job=%s B=%d direction=%s grid_ms=%.3f square_ms=%.3f ratio=%.2f\n", c.name, c.B,
                  analysis ? "analysis" : "synthesis", g * 1e3, s * 1e3, g / s);
      std::fflush(stdout);
    }
  }
  return 0;
}

int usage() {
  std::fprintf(stderr,
               "usage: sharp_peer time B REPS\n"
               "       sharp_peer memory forward|inverse B\n"
               "       sharp_peer grids REPS\n");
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
  if (argc == 3 && std::strcmp(argv[1], "grids") == 0) return run_grids(std::max(1, std::atoi(argv[2])));
  return usage();
}
