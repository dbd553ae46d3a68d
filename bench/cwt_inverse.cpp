// The inverse wavelet transform against the transform itself: the same
// wavelet, scales, orientations and bandwidth, one thread, the median of a
// few runs of each, taken in alternation.  The coefficients are prepared once
// for both (the gateways prepare them alike).
//
//   cwt_inverse <B> [name]   prints one line per case (of that wavelet only):
//   inverse name=<wavelet> B=<B> Ng=<Ng> K=<K> map=real|complex cwt_s=... icwt_s=... ratio=...

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "bench/bench_util.h"
#include "cwt/cwt.h"
#include "cwt/harmonic_transforms.h"
#include "cwt/icwt.h"

namespace {

using namespace sphaera;
using bench::normal_values;

void compare(const char* name, std::vector<double> scales, std::size_t Ng, std::size_t B, bool complex_map) {
  cwt::WaveletChoice choice;
  choice.wavelet = cwt::find_wavelet(name);
  for (int j = 0; j < choice.wavelet->info->param_count; ++j)
    choice.extra[j] = choice.wavelet->info->params[j].value;
  cwt::Prepared p;
  if (cwt::prepare(B, choice, scales.data(), scales.size(), &p) != cwt::Status::ok) return;
  if (Ng == 0) Ng = p.default_orientations;
  const std::vector<double> cre = normal_values(B * B, 1), cim = normal_values(B * B, 2);
  std::vector<double> map_re(4 * B * B), map_im(4 * B * B);
  cwt::synthesis(B, cre.data(), cim.data(), map_re.data(), map_im.data());
  const bool real = cwt::real_result(p, !complex_map);
  const std::size_t n = 4 * B * B * Ng * scales.size();
  std::vector<double> W_re(n), W_im(real ? 0 : n), F_re(4 * B * B), F_im(4 * B * B);
  const std::vector<double> A = cwt::frame_diagonal(p);
  const int reps = B <= 128 ? 7 : (B <= 256 ? 5 : 3);
  std::vector<double> t_cwt, t_icwt;
  for (int r = 0; r < reps; ++r) {
    t_cwt.push_back(bench::seconds_of([&] {
      cwt::transform(p, map_re.data(), complex_map ? map_im.data() : nullptr, Ng, W_re.data(),
                     real ? nullptr : W_im.data(), {});
    }));
    t_icwt.push_back(bench::seconds_of([&] {
      cwt::inverse_transform(p, A, W_re.data(), real ? nullptr : W_im.data(), Ng, F_re.data(),
                             real ? nullptr : F_im.data(), {});
    }));
  }
  const double a = bench::stats_of(t_cwt).median, b = bench::stats_of(t_icwt).median;
  std::printf("inverse name=%s B=%zu Ng=%zu K=%zu map=%s cwt_s=%.6f icwt_s=%.6f ratio=%.2f\n", name, B, Ng,
              scales.size(), complex_map ? "complex" : "real", a, b, b / a);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: cwt_inverse B [name]\n");
    return 2;
  }
  const std::size_t B = std::strtoul(argv[1], nullptr, 10);
  const std::string only = argc > 2 ? argv[2] : "";
  struct Case {
    const char* name;
    std::vector<double> scales;
    std::size_t orientations;  // 0: the default
  };
  const Case cases[] = {{"hat", {0.05, 0.1, 0.2}, 1},
                        {"normal_uu", {0.1, 0.2}, 0},
                        {"stretchedhat", {0.3}, 31},
                        {"modgauss", {0.3}, 31}};
  for (bool complex_map : {false, true})
    for (const Case& c : cases)
      if (only.empty() || only == c.name) compare(c.name, c.scales, c.orientations, B, complex_map);
  return 0;
}
