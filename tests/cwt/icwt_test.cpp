// The inverse wavelet transform engine by identities: the adjoint identity
// <transform(F), V> = <F, adjoint(V)> in the grid's quadrature (Fejer's
// first rule, its weights summed here from their closed form) for random F
// and V; the real route equal to the complex one; the round trip on maps of
// bandwidth B; results independent of the thread count; interrupts; the
// threshold of the missing degrees.

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <random>
#include <vector>

#include "cwt/cwt.h"
#include "cwt/harmonic_transforms.h"
#include "cwt/icwt.h"

namespace {

using namespace sphaera;
using cd = std::complex<double>;

constexpr double pi = 3.141592653589793;

// Builds the engine's prepared state for the wavelet called name, with the parameter values its
// own table lists. The name must be one that find_wavelet knows, since its result is dereferenced
// at once. The status check is an EXPECT because GoogleTest's ASSERT macros return without a value
// and so cannot stand in a function that returns one; after a failed check the test goes on with p
// as prepare left it.
cwt::Prepared prepared(const char* name, std::size_t B, std::vector<double> scales) {
  cwt::WaveletChoice choice;
  choice.wavelet = cwt::find_wavelet(name);
  // A wavelet whose param_count is 0 skips this loop and leaves choice.extra as constructed.
  for (int j = 0; j < choice.wavelet->info->param_count; ++j)
    choice.extra[j] = choice.wavelet->info->params[j].value;
  cwt::Prepared p;
  EXPECT_EQ(cwt::prepare(B, choice, scales.data(), scales.size(), &p), cwt::Status::ok);
  return p;
}

// w_t = (2/n) (1 - 2 sum_(1 <= j < n/2) cos(2 j theta_t) / (4 j^2 - 1)), n = 2B.
std::vector<double> fejer_weights(std::size_t B) {
  // For B = 2, n = 4 and only j = 1 enters the sum: at theta = pi/8 it gives 0.2357 and the weight
  // 0.2643, at 3 pi/8 it gives -0.2357 and 0.7357. The four weights add up to 2, the integral of
  // sin(theta) from 0 to pi.
  const std::size_t n = 2 * B;
  std::vector<double> w(n);
  for (std::size_t t = 0; t < n; ++t) {
    // The samples sit at half steps, so neither pole is one of them. The sum runs in long double
    // so that, where that type is wider than double, its rounding stays well below the 1e-13 the
    // adjoint identity is held to.
    const long double theta = (static_cast<long double>(t) + 0.5L) * 3.141592653589793238462643383279502884L /
                              static_cast<long double>(n);
    long double s = 0.0L;
    // Stops short of j = n/2 = B, as the closed form asks; for B = 1 the loop is empty and both
    // weights are 1.
    for (std::size_t j = 1; 2 * j < n; ++j) {
      const long double dj = static_cast<long double>(j);
      s += std::cos(2.0L * dj * theta) / (4.0L * dj * dj - 1.0L);
    }
    w[t] = static_cast<double>(2.0L / static_cast<long double>(n) * (1.0L - 2.0L * s));
  }
  return w;
}

// The generator comes by reference, so successive calls draw different values from one seeded
// sequence. Adding, dropping or reordering calls in a test therefore changes the data of what
// follows.
std::vector<double> normal_values(std::size_t n, std::mt19937& gen) {
  std::normal_distribution<double> normal;
  std::vector<double> v(n);
  for (double& x : v) x = normal(gen);
  return v;
}

// The quadrature <W, V> over 2B x 2B x Ng x K samples.
cd quadrature(std::size_t B, std::size_t Ng, std::size_t K, const std::vector<double>& w_re,
              const std::vector<double>& w_im, const std::vector<double>& v_re, const std::vector<double>& v_im) {
  const std::vector<double> weight = fejer_weights(B);
  const std::size_t side = 2 * B;
  long double re = 0.0L, im = 0.0L;
  for (std::size_t i = 0; i < side * side * Ng * K; ++i) {
    // The row in colatitude runs fastest in the layout, so i % 2B is the row t, and the same 2B
    // weights repeat for each longitude, orientation and scale.
    const long double q = weight[i % side];
    // An empty imaginary vector counts as zeros.
    const cd a(w_re[i], w_im.empty() ? 0.0 : w_im[i]), b(v_re[i], v_im.empty() ? 0.0 : v_im[i]);
    // The conjugate falls on the second factor. The sum over coefficients in the adjoint test must
    // conjugate the adjoint's side in the same way, or the two sides would differ by a
    // conjugation.
    const cd p = a * std::conj(b);
    re += q * p.real();
    im += q * p.imag();
  }
  // The remaining steps are uniform: 2 pi / (2B) = pi / B in longitude and 2 pi / Ng in
  // orientation. For B = 9 and Ng = 3 their product is about 0.731. Scales carry no weight of
  // their own; their planes are simply added.
  const double step = (pi / static_cast<double>(B)) * (2.0 * pi / static_cast<double>(Ng));
  return cd(static_cast<double>(re) * step, static_cast<double>(im) * step);
}

// One run of a test: orientations is the Ng handed to the engine, and the length of scales is its
// K, so W and V hold 4 B^2 Ng K samples.
struct Case {
  const char* name;
  std::vector<double> scales;
  std::size_t orientations;
};

// Compares an inner product over the samples of W and V with one over B^2 harmonic coefficients.
// The two agree only if adjoint applies the same quadrature weights and steps as quadrature()
// does.
TEST(InverseWaveletTransform, AdjointIdentityInTheGridQuadrature) {
  const std::size_t B = 9;
  const Case cases[] = {{"hat", {0.3, 0.7}, 3},
                        {"normal_uu", {0.4}, 7},
                        {"normal_uv", {0.5}, 4},  // fewer than resolve it: the identity holds all the same
                        {"modgauss", {0.3, 0.6}, 21},
                        {"stretchedhat", {0.4}, 25}};
  std::mt19937 gen(21);
  for (const Case& c : cases) {
    const cwt::Prepared p = prepared(c.name, B, c.scales);
    const std::size_t Ng = c.orientations, K = c.scales.size(), n = 4 * B * B * Ng * K;
    std::vector<double> f_re = normal_values(B * B, gen), f_im = normal_values(B * B, gen);
    std::vector<double> map_re(4 * B * B), map_im(4 * B * B);
    ASSERT_EQ(cwt::synthesis(B, f_re.data(), f_im.data(), map_re.data(), map_im.data()), cwt::Status::ok);
    // The coefficients of the map as the transform sees them.
    ASSERT_EQ(cwt::analysis(B, map_re.data(), map_im.data(), f_re.data(), f_im.data()), cwt::Status::ok);
    std::vector<double> W_re(n), W_im(n);
    ASSERT_EQ(cwt::transform(p, map_re.data(), map_im.data(), Ng, W_re.data(), W_im.data(), {}), cwt::Status::ok);
    // V is drawn freely and is not the transform of some map, so the identity is also tried on
    // fields that transform could not have produced.
    const std::vector<double> V_re = normal_values(n, gen), V_im = normal_values(n, gen);
    std::vector<double> g_re(B * B), g_im(B * B);
    ASSERT_EQ(cwt::adjoint(p, V_re.data(), V_im.data(), Ng, g_re.data(), g_im.data(), {}), cwt::Status::ok);
    const cd lhs = quadrature(B, Ng, K, W_re, W_im, V_re, V_im);
    cd rhs = 0.0;
    double f_norm = 0.0, g_norm = 0.0;
    for (std::size_t i = 0; i < B * B; ++i) {
      rhs += cd(f_re[i], f_im[i]) * std::conj(cd(g_re[i], g_im[i]));
      f_norm += f_re[i] * f_re[i] + f_im[i] * f_im[i];
      g_norm += g_re[i] * g_re[i] + g_im[i] * g_im[i];
    }
    // The bound scales with the norms of both coefficient vectors and not with the inner product,
    // which may come out small by cancellation and would then make a relative bound too strict.
    EXPECT_LT(std::abs(lhs - rhs), 1e-13 * std::sqrt(f_norm * g_norm)) << c.name;
  }
}

// The same real V goes in twice, once with a null imaginary part and once with an explicit plane
// of zeros. The coefficients are complex in both cases, so both output parts are compared.
TEST(InverseWaveletTransform, RealRouteEqualsTheComplexOne) {
  const std::size_t B = 10;
  const Case cases[] = {{"hat", {0.4}, 2}, {"normal_uu", {0.3, 0.6}, 5}, {"stretchedhat", {0.5}, 23}};
  std::mt19937 gen(22);
  for (const Case& c : cases) {
    const cwt::Prepared p = prepared(c.name, B, c.scales);
    const std::size_t n = 4 * B * B * c.orientations * c.scales.size();
    const std::vector<double> V = normal_values(n, gen), zeros(n, 0.0);
    std::vector<double> r_re(B * B), r_im(B * B), c_re(B * B), c_im(B * B);
    ASSERT_EQ(cwt::adjoint(p, V.data(), nullptr, c.orientations, r_re.data(), r_im.data(), {}), cwt::Status::ok);
    ASSERT_EQ(cwt::adjoint(p, V.data(), zeros.data(), c.orientations, c_re.data(), c_im.data(), {}),
              cwt::Status::ok);
    double largest = 0.0, difference = 0.0;
    for (std::size_t i = 0; i < B * B; ++i) {
      largest = std::fmax(largest, std::hypot(c_re[i], c_im[i]));
      // Differences are measured against the largest coefficient of the whole set, so one that
      // happens to lie near zero need not agree to 14 digits of its own size.
      difference = std::fmax(difference, std::hypot(r_re[i] - c_re[i], r_im[i] - c_im[i]));
    }
    EXPECT_LT(difference, 1e-14 * largest) << c.name;
  }
}

// Transforms a map of bandwidth B and inverts it with one thread and with four. The two inversions
// must be equal element by element with no tolerance; only the comparison with the starting map
// allows for rounding.
TEST(InverseWaveletTransform, RoundTripAndThreads) {
  const std::size_t B = 12;
  const Case cases[] = {{"gaussdiff", {0.2, 0.5}, 1}, {"normal_uu", {0.3}, 5}, {"modgauss", {0.4}, 25}};
  std::mt19937 gen(23);
  for (const Case& c : cases) {
    const cwt::Prepared p = prepared(c.name, B, c.scales);
    // With fewer orientations than the prepared default the inversion could not be expected to
    // return the map, so a case listed with too few ends the test here and not as a puzzling
    // numerical failure.
    ASSERT_LE(p.default_orientations, c.orientations) << c.name;
    const std::vector<double> A = cwt::frame_diagonal(p);
    // The map has random content in every degree below B, so a degree the wavelet misses could not
    // come back.
    ASSERT_TRUE(cwt::missing_degrees(A).empty()) << c.name;
    std::vector<double> f_re = normal_values(B * B, gen), f_im = normal_values(B * B, gen);
    std::vector<double> map_re(4 * B * B), map_im(4 * B * B);
    ASSERT_EQ(cwt::synthesis(B, f_re.data(), f_im.data(), map_re.data(), map_im.data()), cwt::Status::ok);
    const std::size_t n = 4 * B * B * c.orientations * c.scales.size();
    std::vector<double> W_re(n), W_im(n);
    ASSERT_EQ(cwt::transform(p, map_re.data(), map_im.data(), c.orientations, W_re.data(), W_im.data(), {}),
              cwt::Status::ok);
    std::vector<double> one_re(4 * B * B), one_im(4 * B * B), four_re(4 * B * B), four_im(4 * B * B);
    cwt::Execution exec;
    exec.nthreads = 1;
    ASSERT_EQ(cwt::inverse_transform(p, A, W_re.data(), W_im.data(), c.orientations, one_re.data(),
                                     one_im.data(), exec),
              cwt::Status::ok);
    exec.nthreads = 4;
    ASSERT_EQ(cwt::inverse_transform(p, A, W_re.data(), W_im.data(), c.orientations, four_re.data(),
                                     four_im.data(), exec),
              cwt::Status::ok);
    EXPECT_EQ(one_re, four_re) << c.name;
    EXPECT_EQ(one_im, four_im) << c.name;
    double largest = 0.0, difference = 0.0;
    for (std::size_t i = 0; i < 4 * B * B; ++i) {
      largest = std::fmax(largest, std::hypot(map_re[i], map_im[i]));
      difference = std::fmax(difference, std::hypot(one_re[i] - map_re[i], one_im[i] - map_im[i]));
    }
    double least = A[0], most = A[0];
    for (double a : A) least = std::fmin(least, a), most = std::fmax(most, a);
    // The allowance grows with the spread of the frame diagonal, because dividing by its small
    // entries magnifies rounding: a ratio of 4 between largest and least doubles the bound to
    // 4e-14.
    EXPECT_LT(difference, 2e-14 * std::sqrt(most / least) * largest) << c.name;
  }
}

TEST(InverseWaveletTransform, InterruptsEndTheCall) {
  const std::size_t B = 16;
  const cwt::Prepared p = prepared("normal_uu", B, {0.3, 0.5});
  const std::size_t Ng = 5, n = 4 * B * B * Ng * 2;
  // The values of V do not matter here, since only the status and the number of polls are checked.
  std::vector<double> V(n, 1.0), g_re(B * B), g_im(B * B);
  // Asked to stop at once, and after a few polls.
  for (int allowed : {0, 3}) {
    int polls = 0;
    // The callback captures nothing and reaches its state through the context pointer, so counter
    // and polls must outlive the call to adjoint.
    struct Counter {
      int* polls;
      int allowed;
    } counter{&polls, allowed};
    cwt::Execution exec;
    exec.nthreads = 2;
    exec.context = &counter;
    exec.interrupt_pending = [](void* context) {
      Counter* k = static_cast<Counter*>(context);
      // Counts first, then compares: with allowed = 0 the first poll already asks to stop; with
      // allowed = 3 the first three let the work go on and the fourth ends it. Hence polls must
      // finish above allowed.
      return ++*k->polls > k->allowed;
    };
    EXPECT_EQ(cwt::adjoint(p, V.data(), nullptr, Ng, g_re.data(), g_im.data(), exec), cwt::Status::interrupted)
        << allowed;
    EXPECT_GT(polls, allowed);
  }
}

// The table fits a threshold of 1e-10 times the largest entry, itself included: beside 1.0, 1e-10
// is missing and 1.1e-10 is not. The last row shows that it is relative, as 1e-290 is kept while
// 1e-301 falls below 1e-300. With nothing but zeros the threshold is 0 and every degree is
// missing.
TEST(InverseWaveletTransform, MissingDegreesAreThoseAtOrBelowTheThreshold) {
  struct {
    std::vector<double> A;
    std::vector<std::size_t> missing;
  } cases[] = {{{0.0, 1.0, 1e-10, 1.1e-10, 0.5}, {0, 2}},
               {{2.0, 2.0}, {}},
               {{0.0, 0.0, 0.0}, {0, 1, 2}},
               {{1e-301, 1e-290}, {0}}};
  for (const auto& c : cases) EXPECT_EQ(cwt::missing_degrees(c.A), c.missing);
}

// W and maps with their parts interleaved, as a host may hold them, give
// the split layout's results bit for bit: the transform (axisymmetric
// copies, the orders made in W's planes and in a plane of their own) and
// its inverse.
TEST(InverseWaveletTransform, InterleavedPartsGiveTheSplitBits) {
  const std::size_t B = 12;
  const Case cases[] = {{"gaussdiff", {0.2, 0.5}, 3}, {"normal_uu", {0.3}, 5}, {"normal_uu", {0.3}, 2},
                        {"modgauss", {0.4}, 25}};
  // Element i goes to places 2i and 2i + 1: parts {1, 2} and {3, 4} become {1, 3, 2, 4}. Both
  // vectors must have the same length.
  const auto interleave = [](const std::vector<double>& re, const std::vector<double>& im) {
    std::vector<double> z(2 * re.size());
    for (std::size_t i = 0; i < re.size(); ++i) {
      z[2 * i] = re[i];
      z[2 * i + 1] = im[i];
    }
    return z;
  };
  std::mt19937 gen(29);
  const sht::Grid grid = sht::square_grid(B);
  cwt::Execution exec;
  exec.nthreads = 3;
  for (const Case& c : cases) {
    const cwt::Prepared p = prepared(c.name, B, c.scales);
    const std::vector<double> A = cwt::frame_diagonal(p);
    // These are raw samples, not a synthesis from coefficients, so the inverse need not return
    // them; the test compares the two layouts with each other and not with the map.
    const std::vector<double> map_re = normal_values(4 * B * B, gen), map_im = normal_values(4 * B * B, gen);
    const std::vector<double> map_z = interleave(map_re, map_im);
    const std::size_t n = 4 * B * B * c.orientations * c.scales.size();
    std::vector<double> W_re(n), W_im(n), W_z(2 * n);
    ASSERT_EQ(cwt::transform(p, grid, parallel::InParts::split(map_re.data(), map_im.data()), c.orientations,
                             parallel::OutParts::split(W_re.data(), W_im.data()), exec),
              cwt::Status::ok);
    ASSERT_EQ(cwt::transform(p, grid, parallel::InParts::interleaved(map_z.data()), c.orientations,
                             parallel::OutParts::interleaved(W_z.data()), exec),
              cwt::Status::ok);
    EXPECT_EQ(W_z, interleave(W_re, W_im)) << c.name << " Ng " << c.orientations;
    std::vector<double> F_re(4 * B * B), F_im(4 * B * B), F_z(8 * B * B);
    ASSERT_EQ(cwt::inverse_transform(p, grid, A, parallel::InParts::split(W_re.data(), W_im.data()), c.orientations,
                                     parallel::OutParts::split(F_re.data(), F_im.data()), exec),
              cwt::Status::ok);
    // Reads the interleaved transform made above. If that already differed from the split one,
    // this comparison may fail as a consequence, so look at the first failure first.
    ASSERT_EQ(cwt::inverse_transform(p, grid, A, parallel::InParts::interleaved(W_z.data()), c.orientations,
                                     parallel::OutParts::interleaved(F_z.data()), exec),
              cwt::Status::ok);
    EXPECT_EQ(F_z, interleave(F_re, F_im)) << c.name << " Ng " << c.orientations;
  }
}

}  // namespace
