// Rotations and the wavelet transform of a map against the fast transforms
// they are built on, in one process on one thread, and their accuracy:
//
//   cwt_rotation rotate B          ylm_rotate's engine vs one synthesis, and
//                                  rotate-and-back error
//   cwt_rotation axisymmetric B K  wav_cwt's engine, Mexican hat, K scales, vs
//                                  one analysis + K syntheses
//   cwt_rotation directional B     normal_uu at its default Ng, real and complex
//                                  maps, vs Ng real-part and complex syntheses
//   cwt_rotation orthogonality L   two quarter-turn tables of degree L against
//                                  a half turn (the stable range)
//   cwt_rotation quadrature B      W against a direct quadrature of its
//                                  definition for every wavelet (small B)
//   cwt_rotation peer B T [FILE]   ylm_rotate's engine on T threads, the real
//                                  form and the full one, on the coefficients
//                                  peer_ducc rotates; with FILE (written by
//                                  peer_ducc rotate), the largest difference
//                                  from ducc0's result over the largest
//                                  coefficient; BENCH_WIGNER_SET=sse2|avx2|
//                                  avx512 runs the products with that set
//
// Each prints one line of name=value fields.

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "bench/bench_util.h"
#include "cwt/cwt.h"
#include "cwt/harmonic_transforms.h"
#include "wigner/coefficient_layout.h"
#include "wigner/half_pi.h"
#include "wigner/half_pi_apply.h"
#include "wigner/rotate.h"

namespace {

using namespace sphaera;
using bench::normal_values;

// Runs the job reps times through seconds_of and takes the median. No warm-up run is dropped, so a
// first call that builds tables counts as one sample. The job is called again and again on the
// same buffers, so it must be repeatable; its last run leaves its results for the caller.
template <class F>
double median_seconds(int reps, F&& job) {
  std::vector<double> t;
  for (int i = 0; i < reps; ++i) t.push_back(bench::seconds_of(job));
  return bench::stats_of(t).median;
}

// Fewer repetitions as B grows: 128 gives 9, 129 gives 5, 513 gives 3. The counts are odd, so the
// median is a time that was measured and not the mean of two.
int reps_for(std::size_t B) { return B <= 128 ? 9 : B <= 512 ? 5 : 3; }

// Times a rotation against one synthesis of the same coefficients, then rotates the result back
// and reports how far it lies from the input.
void rotate(std::size_t B) {
  const std::vector<double> re = normal_values(B * B, 1), im = normal_values(B * B, 2);
  std::vector<double> gr(B * B), gi(B * B), hr(B * B), hi(B * B), map_re(4 * B * B), map_im(4 * B * B);
  // The inverse of a rotation by three Euler angles takes them in reverse order with opposite
  // signs, so (0.3, 1.1, -0.7) is undone by (0.7, -1.1, -0.3). Change one triple and the other
  // must follow, or the round-trip error means nothing.
  const wigner::EulerAngles there{0.3, 1.1, -0.7}, back{0.7, -1.1, -0.3};
  const int reps = reps_for(B);
  const double t_rotate = median_seconds(reps, [&] {
    wigner::rotate(B, re.data(), im.data(), gr.data(), gi.data(), there, {});
  });
  const double t_synthesis = median_seconds(reps, [&] {
    cwt::synthesis(B, re.data(), im.data(), map_re.data(), map_im.data());
  });
  // Reads gr and gi as the last timed rotation left them, so this must come after that
  // measurement.
  wigner::rotate(B, gr.data(), gi.data(), hr.data(), hi.data(), back, {});
  double err = 0.0, size = 0.0;
  for (std::size_t i = 0; i < B * B; ++i) {
    // The largest complex difference is divided by the largest input coefficient below, not entry
    // by entry, so a tiny coefficient cannot inflate the figure.
    err = std::fmax(err, std::hypot(hr[i] - re[i], hi[i] - im[i]));
    size = std::fmax(size, std::hypot(re[i], im[i]));
  }
  std::printf("rotate B=%zu rotate_s=%.6f synthesis_s=%.6f ratio=%.2f roundtrip_rel=%.2e\n", B, t_rotate,
              t_synthesis, t_rotate / t_synthesis, err / size);
}

// The coefficients peer_ducc rotates (its own closed form of (l, m)), m >= 0;
// the negative orders are those of a real function.
double peer_re(std::size_t l, std::size_t m) { return std::sin(1.3 * double(l) + 0.7 * double(m) + 0.1); }
// A real function has real coefficients at order 0, hence the zero there.
double peer_im(std::size_t l, std::size_t m) {
  return m == 0 ? 0.0 : std::cos(0.9 * double(l) - 1.9 * double(m) + 0.4);
}

// Builds the coefficients of a real function, times rotate_real and rotate on them in alternation,
// and compares the result of rotate_real with the file if one is given.
void peer(std::size_t B, unsigned threads, const char* file) {
  std::vector<double> re(B * B), im(B * B), gr(B * B), gi(B * B);
  for (std::size_t l = 0; l < B; ++l)
    for (std::size_t m = 0; m <= l; ++m) {
      // The order is made signed before it is negated: -m on a std::size_t would wrap to a huge
      // value.
      const long sm = static_cast<long>(m);
      re[wigner::host_offset(l, sm, B)] = peer_re(l, m);
      im[wigner::host_offset(l, sm, B)] = peer_im(l, m);
      // Fills the negative orders by a(l,-m) = (-1)^m conj(a(l,m)). For m = 1 the real part
      // changes sign and the imaginary part stays; for m = 2 it is the other way round. Order 0 is
      // its own mirror and is already set.
      if (m > 0) {
        re[wigner::host_offset(l, -sm, B)] = (m & 1) ? -peer_re(l, m) : peer_re(l, m);
        im[wigner::host_offset(l, -sm, B)] = (m & 1) ? peer_im(l, m) : -peer_im(l, m);
      }
    }
  // The position of a name is used as the numeric value of wigner::InstructionSet, here and in the
  // final printf, so this order must match the enum.
  const char* sets[] = {"sse2", "avx2", "avx512"};
  // The set is chosen before the first rotation, so that all rounds use it. If it is not
  // available, a message goes to stderr and the run carries on; the set= field tells which one was
  // in use.
  if (const char* want = std::getenv("BENCH_WIGNER_SET"))
    for (int k = 0; k < 3; ++k)
      if (std::strcmp(want, sets[k]) == 0 && !wigner::use_instruction_set(static_cast<wigner::InstructionSet>(k)))
        std::fprintf(stderr, "cwt_rotation: %s is not available here\n", want);
  const wigner::EulerAngles angles{0.3, 1.1, -0.7};
  wigner::Execution exec;
  exec.nthreads = threads;
  // Adding 2 keeps the counts odd: 11, 7 or 5.
  const int reps = reps_for(B) + 2;
  std::vector<double> t_real, t_full;
  // Round -1 runs both jobs but its times are dropped.
  for (int r = -1; r < reps; ++r) {  // alternating, the first round warms up
    const double a = bench::seconds_of([&] {
      wigner::rotate_real(B, re.data(), im.data(), gr.data(), gi.data(), angles, exec);
    });
    const double b = bench::seconds_of([&] {
      wigner::rotate(B, re.data(), im.data(), gr.data(), gi.data(), angles, exec);
    });
    if (r >= 0) {
      t_real.push_back(a);
      t_full.push_back(b);
    }
  }
  // Both jobs write to gr and gi, and the full form ran last. The real form is run once more so
  // that the comparison below sees its output.
  wigner::rotate_real(B, re.data(), im.data(), gr.data(), gi.data(), angles, exec);
  // Stays -1 when there is no file, it cannot be read in full, or its values are all zero; a real
  // agreement is never negative.
  double agreement = -1.0;
  if (file != nullptr) {
    std::FILE* f = std::fopen(file, "rb");
    double err = 0.0, size = 0.0;
    bool complete = f != nullptr;
    // The file holds pairs of doubles, real then imaginary, with m in the outer loop and l from m
    // upwards. For B = 2 the (l, m) order is (0,0), (1,0), (1,1). Only orders m >= 0 are stored,
    // B(B+1)/2 pairs in all.
    for (std::size_t m = 0; complete && m < B; ++m)
      for (std::size_t l = m; complete && l < B; ++l) {
        double v[2];
        // A pair is read as one item, so a file that ends in the middle of a pair also counts as
        // incomplete.
        if (std::fread(v, sizeof v, 1, f) != 1) {
          complete = false;
          break;
        }
        const std::size_t at = wigner::host_offset(l, static_cast<long>(m), B);
        err = std::fmax(err, std::hypot(gr[at] - v[0], gi[at] - v[1]));
        size = std::fmax(size, std::hypot(v[0], v[1]));
      }
    if (f != nullptr) std::fclose(f);
    if (complete && size > 0.0) agreement = err / size;
  }
  const bench::Stats a = bench::stats_of(t_real), b = bench::stats_of(t_full);
  std::printf("rotation_peer B=%zu threads=%u set=%s real_med=%.6e real_min=%.6e full_med=%.6e full_min=%.6e "
              "ducc_rel=%.2e\n",
              B, threads, sets[static_cast<int>(wigner::instruction_set())], a.median, a.min, b.median, b.min,
              agreement);
}

// Picks a wavelet with each extra parameter at the value listed in its own table. The name must be
// one that find_wavelet knows, because its result is dereferenced at once.
cwt::WaveletChoice choice_of(const char* name) {
  cwt::WaveletChoice c;
  c.wavelet = cwt::find_wavelet(name);
  for (int j = 0; j < c.wavelet->info->param_count; ++j) c.extra[j] = c.wavelet->info->params[j].value;
  return c;
}

// Synthesizes the map from random coefficients instead of drawing its samples, so it is built from
// harmonics of degree below B. The fixed seeds give the same map on each call.
std::vector<double> random_map(std::size_t B) {
  const std::vector<double> cre = normal_values(B * B, 3), cim = normal_values(B * B, 4);
  std::vector<double> map(4 * B * B);
  cwt::synthesis(B, cre.data(), cim.data(), map.data(), nullptr);
  return map;
}

void axisymmetric(std::size_t B, std::size_t K) {
  const std::vector<double> map = random_map(B);
  std::vector<double> scales;
  // The scales halve from 0.5: K = 4 gives 0.5, 0.25, 0.125 and 0.0625.
  for (std::size_t k = 0; k < K; ++k) scales.push_back(0.5 / double(1u << k));
  cwt::Prepared p;
  const int reps = reps_for(B);
  // Preparation is timed apart from the transform, as one Prepared can serve many transforms. Each
  // run refills p, and the last one is what the transform below uses.
  const double t_prepare = median_seconds(reps, [&] {
    cwt::prepare(B, choice_of("hat"), scales.data(), K, &p);
  });
  std::vector<double> W(4 * B * B * K);
  // One orientation is enough for an axisymmetric wavelet, so W holds just one map of 4 * B * B
  // values per scale.
  const double t_transform = median_seconds(reps, [&] {
    cwt::transform(p, map.data(), nullptr, 1, W.data(), nullptr, {});
  });
  // The peer writes its K maps apart too, as W holds them.
  std::vector<double> cre(B * B), cim(B * B), out(4 * B * B * K);
  // The coefficients are not multiplied by a wavelet between the two steps, so this is the bare
  // cost of the transforms.
  const double t_peer = median_seconds(reps, [&] {
    cwt::analysis(B, map.data(), nullptr, cre.data(), cim.data());
    for (std::size_t k = 0; k < K; ++k)
      cwt::synthesis(B, cre.data(), cim.data(), out.data() + k * 4 * B * B, nullptr);
  });
  std::printf("axisymmetric B=%zu K=%zu transform_s=%.6f prepare_s=%.6f analysis_plus_K_syntheses_s=%.6f "
              "ratio=%.2f ratio_with_prepare=%.2f\n",
              B, K, t_transform, t_prepare, t_peer, t_transform / t_peer, (t_transform + t_prepare) / t_peer);
}

// Compares the transform at Ng orientations with Ng times the cost of one synthesis, for a real
// and for a complex map.
void directional(std::size_t B) {
  const std::vector<double> map = random_map(B);
  const double scale = 0.5;
  cwt::Prepared p;
  const double t_prepare = bench::seconds_of([&] { cwt::prepare(B, choice_of("normal_uu"), &scale, 1, &p); });
  // The default Ng comes out of prepare, so W can be sized only after it.
  const std::size_t Ng = p.default_orientations;
  std::vector<double> W(4 * B * B * Ng);
  const int reps = B <= 256 ? 3 : 1;
  const double t_transform = median_seconds(reps, [&] {
    cwt::transform(p, map.data(), nullptr, Ng, W.data(), nullptr, {});
  });
  // A complex map: W complex, every order of the wavelet's band.
  const std::vector<double> map_im = normal_values(4 * B * B, 7);
  std::vector<double> W_im(4 * B * B * Ng);
  // Overwrites the W of the real map, which is fine as only the times are used.
  const double t_complex = median_seconds(reps, [&] {
    cwt::transform(p, map.data(), map_im.data(), Ng, W.data(), W_im.data(), {});
  });
  const std::vector<double> cre = normal_values(B * B, 5), cim = normal_values(B * B, 6);
  std::vector<double> out(4 * B * B), out_im(4 * B * B);
  const double t_synthesis = median_seconds(reps_for(B), [&] {
    cwt::synthesis(B, cre.data(), cim.data(), out.data(), nullptr);
  });
  const double t_complex_synthesis = median_seconds(reps_for(B), [&] {
    cwt::synthesis(B, cre.data(), cim.data(), out.data(), out_im.data());
  });
  // A ratio of 1.00 means that the transform costs as much as Ng separate syntheses.
  std::printf("directional B=%zu Ng=%zu band=%zu transform_s=%.6f complex_map_s=%.6f prepare_s=%.6f "
              "synthesis_s=%.6f complex_synthesis_s=%.6f ratio_to_Ng_syntheses=%.2f "
              "ratio_to_Ng_complex_syntheses=%.2f complex_map_ratio_to_Ng_complex_syntheses=%.2f\n",
              B, Ng, p.scales[0].azimuthal_band, t_transform, t_complex, t_prepare, t_synthesis, t_complex_synthesis,
              t_transform / (double(Ng) * t_synthesis), t_transform / (double(Ng) * t_complex_synthesis),
              t_complex / (double(Ng) * t_complex_synthesis));
}

// Two quarter turns make a half turn, d^L_{m,n}(pi) = (-1)^(L+m) delta_{m,-n}:
// applied twice to a random vector the table must give (-1)^(L-k) a_-k.  Every
// entry of the table takes part.
void orthogonality(std::size_t L) {
  std::vector<double> scratch(wigner::apply_scratch_doubles(L));
  // Orders -L to L, with order k stored at index k + L.
  const std::size_t n = 2 * L + 1;
  const std::vector<double> a_re = normal_values(n, 9), a_im = normal_values(n, 10);
  std::vector<double> b_re(n), b_im(n), c_re(n), c_im(n);
  wigner::apply_transposed(L, a_re.data(), a_im.data(), b_re.data(), b_im.data(), scratch.data());
  // Takes the output of the first quarter turn as its input; the scratch carries over between the
  // two calls.
  wigner::apply_transposed(L, b_re.data(), b_im.data(), c_re.data(), c_im.data(), scratch.data());
  double worst = 0.0, size = 0.0;
  const long l = static_cast<long>(L);
  // For L = 2 and k = 1, entry 3 of the result is compared with minus entry 1 of the input, since
  // L - k is odd. L - k runs from 0 to 2L, so the remainder is never negative.
  for (long k = -l; k <= l; ++k) {
    const double sign = ((l - k) % 2 == 0) ? 1.0 : -1.0;
    const std::size_t from = static_cast<std::size_t>(-k + l), at = static_cast<std::size_t>(k + l);
    worst = std::fmax(worst, std::hypot(c_re[at] - sign * a_re[from], c_im[at] - sign * a_im[from]));
    size = std::fmax(size, std::hypot(a_re[from], a_im[from]));
  }
  std::printf("half_turn L=%zu max_rel_error=%.2e\n", L, worst / size);
}

// W against sum over a grid of bandwidth 64 of F conj(psi) times Fejer's
// first-rule weights, psi from the module's evaluate at every centre and angle.
void quadrature(std::size_t B) {
  // B must not exceed F, because the degrees below B are copied into a table for bandwidth F.
  const std::size_t F = 64, n = 2 * F, Ng = 3;
  const std::vector<double> cre = normal_values(B * B, 7), cim = normal_values(B * B, 8);
  std::vector<double> pre(F * F, 0.0), pim(F * F, 0.0);
  for (std::size_t l = 0; l < B; ++l)
    for (long m = -long(l); m <= long(l); ++m) {
      // The offset of (l, m) depends on the bandwidth, so the coefficients are moved one by one.
      // The degrees from B to F - 1 stay zero, which makes the fine map the same function on a
      // denser grid.
      pre[wigner::host_offset(l, m, F)] = cre[wigner::host_offset(l, m, B)];
      pim[wigner::host_offset(l, m, F)] = cim[wigner::host_offset(l, m, B)];
    }
  std::vector<double> map_re(4 * B * B), map_im(4 * B * B), fine_re(n * n), fine_im(n * n);
  cwt::synthesis(B, cre.data(), cim.data(), map_re.data(), map_im.data());
  cwt::synthesis(F, pre.data(), pim.data(), fine_re.data(), fine_im.data());
  const double pi = 3.141592653589793;
  std::vector<double> x(n * n), y(n * n), z(n * n), weight(n);
  for (std::size_t t = 0; t < n; ++t) {
    const double theta = (2.0 * double(t) + 1.0) * pi / (2.0 * double(n));
    double s = 0.0;
    for (std::size_t k = 1; k <= n / 2; ++k) s += std::cos(2.0 * double(k) * theta) / (4.0 * double(k * k) - 1.0);
    // The first two factors are the weight in cos(theta), so no sin(theta) appears; the last is
    // the longitude step. Over the whole grid the weights add up to 4 pi. The term k = n / 2 of
    // the sum vanishes at these angles.
    weight[t] = (2.0 / double(n)) * (1.0 - 2.0 * s) * (2.0 * pi / double(n));
    for (std::size_t j = 0; j < n; ++j) {
      const double phi = 2.0 * pi * double(j) / double(n);
      // The ring index runs fastest, which is why i % n finds the ring's weight in the sum below.
      x[t + n * j] = std::sin(theta) * std::cos(phi);
      y[t + n * j] = std::sin(theta) * std::sin(phi);
      z[t + n * j] = std::cos(theta);
    }
  }
  const char* names[] = {"hat", "normal", "gaussdiff", "normal_uu", "normal_uv", "modgauss", "stretchedhat"};
  for (const char* name : names) {
    cwt::WaveletChoice c = choice_of(name);
    // Changed in c before prepare and copied to call.extra later, so the transform and the
    // quadrature see the same parameter.
    if (std::strcmp(name, "modgauss") == 0) c.extra[0] = 2.0;
    const double scale = 0.3;
    cwt::Prepared p;
    cwt::prepare(B, c, &scale, 1, &p);
    std::vector<double> wr(4 * B * B * Ng), wi(4 * B * B * Ng);
    cwt::transform(p, map_re.data(), map_im.data(), Ng, wr.data(), wi.data(), {});
    std::vector<double> psi_re(n * n), psi_im(n * n);
    double err = 0.0, size = 0.0;
    for (std::size_t g = 0; g < Ng; ++g)
      for (std::size_t j = 0; j < 2 * B; ++j)
        for (std::size_t t = 0; t < 2 * B; ++t) {
          // The centres lie on the coarse grid of the transform, 2B rings by 2B longitudes, not on
          // the fine one. Each centre and angle evaluates the wavelet at all 16384 fine points:
          // for B = 8 that is 768 evaluations of the grid per wavelet.
          const double theta = (2.0 * double(t) + 1.0) * pi / (4.0 * double(B));
          const double phi = 2.0 * pi * double(j) / double(2 * B);
          WaveletCall call;
          call.count = n * n;
          call.x = x.data();
          call.y = y.data();
          call.z = z.data();
          call.x0 = std::sin(theta) * std::cos(phi);
          call.y0 = std::sin(theta) * std::sin(phi);
          call.z0 = std::cos(theta);
          call.scale = scale;
          call.angle = 2.0 * pi * double(g) / double(Ng);
          call.extra[0] = c.extra[0];
          call.extra[1] = c.extra[1];
          // A wavelet without complex output gets no buffer for its imaginary part, so the zeros
          // set here are what the sums read.
          std::fill(psi_im.begin(), psi_im.end(), 0.0);
          c.wavelet->info->evaluate(call, psi_re.data(), c.wavelet->info->complex_output ? psi_im.data() : nullptr);
          long double sr = 0.0L, si = 0.0L;
          for (std::size_t i = 0; i < n * n; ++i) {
            const double w = weight[i % n];
            // The product F conj(psi) written out: (a + ib)(c - id) = (ac + bd) + i(bc - ad).
            sr += w * (fine_re[i] * psi_re[i] + fine_im[i] * psi_im[i]);
            si += w * (fine_im[i] * psi_re[i] - fine_re[i] * psi_im[i]);
          }
          // W is ordered by ring, then longitude, then orientation: for B = 2, t = 1, j = 2 and g
          // = 1 give 1 + 8 + 16 = 25.
          const std::size_t at = t + 2 * B * j + 4 * B * B * g;
          err = std::fmax(err, std::hypot(wr[at] - double(sr), wi[at] - double(si)));
          // The scale is the largest reference value over all centres and angles, so points where
          // W is near zero do not dominate the relative error.
          size = std::fmax(size, std::hypot(double(sr), double(si)));
        }
    std::printf("quadrature B=%zu wavelet=%s Ng=%zu max_rel_error=%.2e\n", B, name, Ng, err / size);
  }
}

}  // namespace

// Returns 2 for too few arguments, for an unknown mode, and for peer without a thread count; K
// defaults to 4 for axisymmetric.
int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: cwt_rotation rotate|axisymmetric|directional|orthogonality|quadrature N [K] | peer B T [FILE]\n");
    return 2;
  }
  const std::string what = argv[1];
  const std::size_t n = std::strtoul(argv[2], nullptr, 10);
  if (what == "rotate") rotate(n);
  else if (what == "axisymmetric") axisymmetric(n, argc > 3 ? std::strtoul(argv[3], nullptr, 10) : 4);
  else if (what == "directional") directional(n);
  else if (what == "orthogonality") orthogonality(n);
  else if (what == "quadrature") quadrature(n);
  else if (what == "peer" && argc >= 4)
    peer(n, static_cast<unsigned>(std::strtoul(argv[3], nullptr, 10)), argc > 4 ? argv[4] : nullptr);
  else return 2;
  return 0;
}
