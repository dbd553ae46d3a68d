// wavelet_kernels: points per second of each wavelet's evaluate function
// called directly on plain arrays, without any host.
//
//   wavelet_kernels [N] [REPS]
//
// Beside the figures measured from Octave this separates the wavelet's own
// arithmetic from what a call through the host adds (argument passing,
// creating and zero-filling the result, handing it back).  The points,
// centre, scale, angle and extra parameters are those of
// bench/octave/bench_wavelets.m; the output array is allocated and touched
// once, outside the timings.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include "bench/bench_util.h"
#include "wavelets/wavelet_modules.h"

namespace sphaera::bench {

namespace {

struct Case {
  const char* name;
  const WaveletModuleInfo* info;
  double extra[2];
};

int run(std::size_t n, int reps) {
  std::vector<double> x(n), y(n), z(n);
  std::mt19937_64 gen(1);
  std::normal_distribution<double> normal;
  for (std::size_t i = 0; i < n; ++i) {
    const double a = normal(gen), b = normal(gen), c = normal(gen);
    const double r = std::sqrt(a * a + b * b + c * c);
    x[i] = a / r;
    y[i] = b / r;
    z[i] = c / r;
  }
  std::vector<double> out_re(n, 1.0), out_im(n, 1.0);

  const Case cases[] = {
      {"wav_hat", &wav_hat_module, {0.0, 0.0}},
      {"wav_normal", &wav_normal_module, {1.0, 0.0}},
      {"wav_normal_uu", &wav_normal_uu_module, {0.0, 0.0}},
      {"wav_normal_uv", &wav_normal_uv_module, {0.0, 0.0}},
      {"wav_gaussdiff", &wav_gaussdiff_module, {1.25, 0.0}},
      {"wav_modgauss", &wav_modgauss_module, {6.0, 0.0}},
      {"wav_stretchedhat", &wav_stretchedhat_module, {0.99, 2.0}},
  };
  for (const Case& c : cases) {
    WaveletCall call;
    call.count = n;
    call.x = x.data();
    call.y = y.data();
    call.z = z.data();
    call.x0 = 0.3;
    call.y0 = -0.5;
    call.z0 = 0.8;
    call.scale = 0.7;
    call.angle = 0.4;
    call.extra[0] = c.extra[0];
    call.extra[1] = c.extra[1];
    double* im = c.info->complex_output ? out_im.data() : nullptr;
    c.info->evaluate(call, out_re.data(), im);  // warm-up
    std::vector<double> t;
    for (int r = 0; r < reps; ++r)
      t.push_back(seconds_of([&] { c.info->evaluate(call, out_re.data(), im); }));
    const Stats s = stats_of(t);
    std::printf("kernel %s points=%zu pps=%.4e ns_per_point=%.2f\n", c.name, n, n / s.median,
                1e9 * s.median / n);
  }
  return 0;
}

}  // namespace

}  // namespace sphaera::bench

int main(int argc, char** argv) {
  const long n = argc > 1 ? std::atol(argv[1]) : 1000000;
  const int reps = argc > 2 ? std::atoi(argv[2]) : 7;
  return sphaera::bench::run(static_cast<std::size_t>(n > 0 ? n : 1), reps > 0 ? reps : 1);
}
