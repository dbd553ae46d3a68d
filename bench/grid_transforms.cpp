// grid_transforms: the fast transforms on the grids users hold beside the
// 2B x 2B grid of the same B, real maps, one thread, the two alternating in
// one process (median of REPS calls each):
//
//   clenshaw_curtis 721 x 1440 at B = 361   (reanalyses: both poles as rows)
//   fejer1 180 x 360, phi0 = pi/360, B = 90 (1 degree cell-centred maps)
//   gauss 1024 x 2048 at B = 1024           (half the rings of 2048 x 2048)
//
//   grid_transforms [REPS [MAX_B]]
//
// One line per job and direction:
//   grids job=<name> B=<B> direction=<analysis|synthesis> grid_ms=<t> square_ms=<t> ratio=<t/t>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include "sht/sht.h"

namespace {

using sphaera::sht::Grid;
using sphaera::sht::Rule;

struct Job {
  const char* name;
  Grid grid;
  int B;
};

struct Buffers {
  Grid grid;
  int B;
  std::vector<double> map, coef_re, coef_im;
};

Buffers buffers(const Grid& g, int B) {
  Buffers b{g, B, std::vector<double>(g.nlat * g.nlon), std::vector<double>(std::size_t(B) * B),
            std::vector<double>(std::size_t(B) * B)};
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  for (double& x : b.map) x = u(rng);
  for (double& x : b.coef_re) x = u(rng);
  for (double& x : b.coef_im) x = u(rng);
  return b;
}

double seconds(Buffers& b, bool analysis) {
  sphaera::sht::Execution e;
  e.nthreads = 1;
  const auto start = std::chrono::steady_clock::now();
  const sphaera::sht::Status st =
      analysis ? sphaera::sht::analysis(b.grid, b.B, 1, b.map.data(), nullptr, b.coef_re.data(), b.coef_im.data(), e)
               : sphaera::sht::synthesis(b.grid, b.B, 1, b.coef_re.data(), b.coef_im.data(), b.map.data(), nullptr, e);
  const double t = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (st != sphaera::sht::Status::ok) {
    std::fprintf(stderr, "grid_transforms: a transform failed\n");
    std::exit(1);
  }
  return t;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  const int reps = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
  const int max_b = argc > 2 ? std::atoi(argv[2]) : 1024;
  const Job jobs[] = {
      {"clenshaw_curtis_721x1440", Grid{Rule::clenshaw_curtis, 721, 1440, 0.0}, 361},
      {"fejer1_180x360_phi0", Grid{Rule::fejer1, 180, 360, 3.141592653589793 / 360}, 90},
      {"gauss_1024x2048", Grid{Rule::gauss, 1024, 2048, 0.0}, 1024},
  };
  for (const Job& job : jobs) {
    if (job.B > max_b) continue;
    Buffers grid = buffers(job.grid, job.B);
    Buffers square = buffers(sphaera::sht::square_grid(std::size_t(job.B)), job.B);
    for (bool analysis : {true, false}) {
      // The first calls make the cached tables and plans.
      seconds(grid, analysis);
      seconds(square, analysis);
      std::vector<double> tg, ts;
      for (int r = 0; r < reps; ++r) {
        tg.push_back(seconds(grid, analysis));
        ts.push_back(seconds(square, analysis));
      }
      const double g = median(tg), s = median(ts);
      std::printf("grids job=%s B=%d direction=%s grid_ms=%.3f square_ms=%.3f ratio=%.2f\n", job.name, job.B,
                  analysis ? "analysis" : "synthesis", g * 1e3, s * 1e3, g / s);
      std::fflush(stdout);
    }
  }
  return 0;
}
