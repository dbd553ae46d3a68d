#include "cwt/wavelet_coefficients.h"

#include <fftw3.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <map>
#include <memory>
#include <new>
#include <vector>

#include "core/fftw_threads.h"
#include "parallel/thread_pool.h"
#include "sht/geometry.h"
#include "sht/ring_sums.h"
#include "wigner/coefficient_layout.h"

namespace sphaera::cwt {

namespace {

constexpr int nodes_per_panel = 32;
constexpr int tail_from = 16;  // the Legendre degrees on a panel that must be negligible
constexpr double eps = 2.220446049250313e-16;
constexpr double pi = 3.141592653589793;
constexpr double sqrt_two_pi = 2.5066282746310002;
// The most longitudes a ring is sampled at.  The orders a ring holds are
// not bounded by the degrees wanted: every order the wavelet has on the
// ring must be resolved, or the high ones alias onto the low.
constexpr std::size_t longitude_limit = std::size_t(1) << 16;

// Gauss-Legendre nodes and weights on [-1, 1] (the engine's Gauss grid's),
// and the rows j = 16 .. 31 of the projection onto the Legendre
// polynomials, (2j + 1)/2 w_i P_j(x_i), computed once in long double.
struct GaussRule {
  double x[nodes_per_panel], w[nodes_per_panel];
  double tail[nodes_per_panel - tail_from][nodes_per_panel];
};

GaussRule make_gauss_rule() {
  GaussRule r{};
  const int n = nodes_per_panel;
  // The rows of the engine's Gauss grid of n rows, north first: x from
  // near 1 down, the weights those of the measure dx.
  const sht::Geometry g = sht::make_geometry(sht::Grid{sht::Rule::gauss, static_cast<std::size_t>(n), 1, 0.0});
  for (int i = 0; i < n; ++i) {
    const long double x = g.cos_theta[static_cast<std::size_t>(i)];
    const long double w = g.weight[static_cast<std::size_t>(i)];
    r.x[i] = static_cast<double>(x);
    r.w[i] = static_cast<double>(w);
    long double q0 = 1.0L, q1 = x;
    for (int j = 0; j < n; ++j) {
      const long double pj = j == 0 ? 1.0L : q1;
      if (j >= tail_from) r.tail[j - tail_from][i] = static_cast<double>((2 * j + 1) / 2.0L * w * pj);
      if (j >= 1) {
        const long double q2 = ((2 * j + 1) * x * q1 - j * q0) / (j + 1);
        q0 = q1;
        q1 = q2;
      }
    }
  }
  return r;
}

const GaussRule& gauss_rule() {
  static const GaussRule rule = make_gauss_rule();
  return rule;
}

// One panel [lo, hi] of colatitudes and what its nodes gave.
struct Panel {
  double lo = 0.0, hi = 0.0;
  std::size_t M = 1;  // longitudes sampled on each node ring
  double parent_tail = -1.0;  // the tail of the panel this one halves (-1: none)
  bool evaluated = false, accepted = false, finite = true;
  bool azimuth_resolved = true;
  double abs_integral = 0.0;  // of mean over longitude |psi| sin theta
  double sq_integral = 0.0;   // of mean over longitude |psi|^2 sin theta
  double peak = 0.0;          // the largest |psi| sin theta
  double tail = 0.0;          // the largest Legendre coefficient of degree >= 16, over the orders
  std::size_t band = 1;       // orders |m| < band kept
  std::size_t order_limit = 1;  // the orders looked at: |m| < order_limit
  // The rings' Fourier coefficients of the orders -(band-1) .. band-1:
  // node i, order m at i * (2 band - 1) + m + band - 1.
  std::vector<std::complex<double>> c;
  double width() const { return hi - lo; }
  double theta(int i) const { return lo + 0.5 * width() * (gauss_rule().x[i] + 1.0); }
};

// FFTW plans of 32 rings of M complex samples, made on the calling thread.
class RingPlans {
 public:
  ~RingPlans() {
    for (auto& [M, plan] : plans_) fftw_destroy_plan(plan);
  }
  bool make(std::size_t M) {
    if (M <= 1 || plans_.count(M) != 0) return true;
    std::vector<fftw_complex> a(nodes_per_panel * M), b(nodes_per_panel * M);
    const int n = static_cast<int>(M);
    const PlannerThreads saved = plan_single_threaded();
    fftw_plan p = fftw_plan_many_dft(1, &n, nodes_per_panel, a.data(), nullptr, 1, n, b.data(), nullptr, 1, n,
                                     FFTW_FORWARD, FFTW_ESTIMATE | FFTW_UNALIGNED);
    restore_planner_threads(saved);
    if (p == nullptr) return false;
    plans_[M] = p;
    return true;
  }
  fftw_plan get(std::size_t M) const { return plans_.at(M); }

 private:
  std::map<std::size_t, fftw_plan> plans_;
};

struct Context {
  const WaveletChoice* choice;
  std::size_t L;       // degrees wanted: l < L
  std::size_t M_cap;   // the most longitudes a ring gets
  const RingPlans* plans;
};

// |re + i im|: hypot's care against overflow and underflow only where it
// can matter.
double magnitude(double re, double im) {
  const double big = std::max(std::fabs(re), std::fabs(im));
  if (big > 1e-150 && big < 1e150) return std::sqrt(re * re + im * im);
  return std::hypot(re, im);
}

// Samples the panel's 32 rings and fills everything but `accepted`.
void evaluate_panel(const Context& ctx, Panel& p) {
  const GaussRule& rule = gauss_rule();
  const std::size_t M = p.M, n = nodes_per_panel * M;
  std::vector<double> x(n), y(n), z(n), re(n, 0.0), im(n, 0.0);
  double sines[nodes_per_panel];
  std::vector<double> cos_phi(M, 1.0), sin_phi(M, 0.0);
  for (std::size_t j = 1; j < M; ++j) {
    const double phi = 2.0 * pi * static_cast<double>(j) / static_cast<double>(M);
    cos_phi[j] = std::cos(phi);
    sin_phi[j] = std::sin(phi);
  }
  for (int i = 0; i < nodes_per_panel; ++i) {
    const double t = p.theta(i), s = std::sin(t), c = std::cos(t);
    sines[i] = s;
    for (std::size_t j = 0; j < M; ++j) {
      const std::size_t at = static_cast<std::size_t>(i) * M + j;
      x[at] = s * cos_phi[j];
      y[at] = s * sin_phi[j];
      z[at] = c;
    }
  }
  const WaveletChoice& w = *ctx.choice;
  WaveletCall call;
  call.count = n;
  call.x = x.data();
  call.y = y.data();
  call.z = z.data();
  call.scale = w.scale;
  call.extra[0] = w.extra[0];
  call.extra[1] = w.extra[1];
  w.wavelet->info->evaluate(call, re.data(), w.wavelet->info->complex_output ? im.data() : nullptr);
  p.evaluated = true;
  p.finite = true;
  double largest = 0.0;
  p.abs_integral = p.sq_integral = p.peak = 0.0;
  for (int i = 0; i < nodes_per_panel; ++i) {
    double sum_abs = 0.0, sum_sq = 0.0;
    for (std::size_t j = 0; j < M; ++j) {
      const std::size_t at = static_cast<std::size_t>(i) * M + j;
      if (!std::isfinite(re[at]) || !std::isfinite(im[at])) p.finite = false;
      const double a = magnitude(re[at], im[at]);
      sum_abs += a;
      sum_sq += a * a;
      largest = std::max(largest, a);
      p.peak = std::max(p.peak, a * sines[i]);
    }
    const double weight = rule.w[i] * 0.5 * p.width() * sines[i] / static_cast<double>(M);
    p.abs_integral += weight * sum_abs;
    p.sq_integral += weight * sum_sq;
  }
  if (!p.finite) return;

  // The rings' orders.
  std::vector<std::complex<double>> spectrum(n);
  if (M == 1) {
    for (std::size_t i = 0; i < n; ++i) spectrum[i] = {re[i], im[i]};
  } else {
    std::vector<std::complex<double>> in(n);
    for (std::size_t i = 0; i < n; ++i) in[i] = {re[i], im[i]};
    fftw_execute_dft(ctx.plans->get(M), reinterpret_cast<fftw_complex*>(in.data()),
                     reinterpret_cast<fftw_complex*>(spectrum.data()));
    const double scale = 1.0 / static_cast<double>(M);
    for (auto& v : spectrum) v *= scale;
  }
  auto order = [&](int i, long m) {
    const long Ml = static_cast<long>(M);
    return spectrum[static_cast<std::size_t>(i) * M + static_cast<std::size_t>(((m % Ml) + Ml) % Ml)];
  };
  const double noise = 32.0 * eps * largest;
  // Orders near M/2 must be at the rounding level, or M is too small.
  p.azimuth_resolved = true;
  if (M > 1) {
    const long half = static_cast<long>(M / 2);
    double top = 0.0;
    for (int i = 0; i < nodes_per_panel; ++i)
      for (long m = (3 * half) / 4; m <= half; ++m) top = std::max({top, std::abs(order(i, m)), std::abs(order(i, -m))});
    p.azimuth_resolved = top <= noise || M >= ctx.M_cap;
  }
  // The orders kept: up to the last one above the rounding level.
  // Orders up to twice L: the next pass, at 2L, then needs no new samples.
  const long limit = M == 1 ? 1 : static_cast<long>(std::min(2 * ctx.L, M / 2));
  long band = 1;
  for (long m = 1; m < limit; ++m)
    for (int i = 0; i < nodes_per_panel; ++i)
      if (std::abs(order(i, m)) > noise || std::abs(order(i, -m)) > noise) {
        band = m + 1;
        break;
      }
  p.band = static_cast<std::size_t>(band);
  p.order_limit = static_cast<std::size_t>(limit);
  const std::size_t width = 2 * p.band - 1;
  p.c.assign(nodes_per_panel * width, {0.0, 0.0});
  for (int i = 0; i < nodes_per_panel; ++i)
    for (long m = -(band - 1); m <= band - 1; ++m)
      p.c[static_cast<std::size_t>(i) * width + static_cast<std::size_t>(m + band - 1)] = order(i, m);
  // The Legendre tail of psi_m sin theta on the panel.
  p.tail = 0.0;
  for (std::size_t k = 0; k < width; ++k)
    for (int j = 0; j < nodes_per_panel - tail_from; ++j) {
      std::complex<double> s = 0.0;
      for (int i = 0; i < nodes_per_panel; ++i) s += rule.tail[j][i] * sines[i] * p.c[static_cast<std::size_t>(i) * width + k];
      p.tail = std::max(p.tail, std::abs(s));
    }
}

// The node data the Legendre stage reads: every ring of a panel that can
// matter, with its weight (Gauss weight times the panel's half width times
// sin theta; the factor sqrt(2 pi) comes last).
struct Ring {
  double theta, weight;
  const Panel* panel;
  int index;
};

// The power per degree (l < L) and the coefficients below B of the
// accepted panels, one order pair +-m and one part of the rings per work
// item.
struct LegendreStage {
  std::size_t B, L, N;
  std::vector<Ring> rings;
  double* coef_re;
  double* coef_im;
};

// The sums over the rings of one part for order pair +-m:
// sums[4 (l - m) + q] for l in [m, L), q the four parts (re and im of +m,
// then of -m), before the factor sqrt(2 pi).
bool order_sums(const LegendreStage& st, const sht::RingSums& legendre, std::size_t m, std::size_t part,
                sht::RingSums::Work& work, std::vector<double>& values, std::vector<double>& sums) {
  const std::size_t first = part * sht::RingSums::part_rings;
  const std::size_t count = std::min(sht::RingSums::part_rings, st.rings.size() - first);
  // The rings run by decreasing band: a part whose first ring's panel has
  // no order m has none.
  if (st.rings[first].panel->band <= m) {
    sums.assign(4 * (st.L - m), 0.0);
    return true;
  }
  if (!legendre.prepare(work)) return false;
  values.assign(4 * count, 0.0);
  for (std::size_t k = 0; k < count; ++k) {
    const Ring& r = st.rings[first + k];
    const Panel& p = *r.panel;
    if (p.band <= m) continue;
    const std::size_t width = 2 * p.band - 1;
    const std::complex<double> cp = p.c[static_cast<std::size_t>(r.index) * width + (p.band - 1) + m];
    const std::complex<double> cn = p.c[static_cast<std::size_t>(r.index) * width + (p.band - 1) - m];
    values[4 * k] = r.weight * cp.real();
    values[4 * k + 1] = r.weight * cp.imag();
    values[4 * k + 2] = r.weight * cn.real();
    values[4 * k + 3] = r.weight * cn.imag();
  }
  sums.resize(4 * (st.L - m));
  legendre.order(static_cast<int>(m), part, values.data(), sums.data(), work);
  return true;
}

// The coefficients of order pair +-m from the sums of its ring blocks,
// added in the blocks' order, and the power of each degree l in [m, L):
// out_power[l - m].
void order_pair(const LegendreStage& st, std::size_t m, const std::vector<double>* blocks, std::size_t count,
                std::vector<double>& out_power) {
  const std::size_t L = st.L, span = L - m;
  out_power.assign(span, 0.0);
  const double neg = (m & 1) ? -1.0 : 1.0;
  for (std::size_t l = m; l < L; ++l) {
    double v[4];
    for (int q = 0; q < 4; ++q) {
      double s = 0.0;
      for (std::size_t b = 0; b < count; ++b) s += blocks[b][4 * (l - m) + static_cast<std::size_t>(q)];
      v[q] = sqrt_two_pi * s;
    }
    // psi_(l,-m) = (-1)^m sqrt(2 pi) sum w c_(-m) Pn_l^m.
    v[2] *= neg;
    v[3] *= neg;
    double power = v[0] * v[0] + v[1] * v[1];
    if (m > 0) power += v[2] * v[2] + v[3] * v[3];
    out_power[l - m] = power;
    if (l < st.B && m < st.B) {
      const long sm = static_cast<long>(m);
      const std::size_t at = wigner::host_offset(l, sm, st.B);
      st.coef_re[at] = v[0];
      st.coef_im[at] = v[1];
      if (m > 0) {
        const std::size_t bt = wigner::host_offset(l, -sm, st.B);
        st.coef_re[bt] = v[2];
        st.coef_im[bt] = v[3];
      }
    }
  }
}

struct Pass {
  bool finite = true;
  std::vector<double> power;  // per degree l < L
  double norm_sq = 0.0, abs_integral = 0.0;
  std::size_t band = 1;  // orders |m| < band summed
};

parallel::Poll poll_of(const wigner::Execution& exec) { return {exec.interrupt_pending, exec.context}; }

bool pending(const wigner::Execution& exec) {
  return exec.interrupt_pending != nullptr && exec.interrupt_pending(exec.context);
}

using Panels = std::vector<std::unique_ptr<Panel>>;

// The widest a panel may be for the degrees below L: its 32 nodes then
// integrate every Y_lm of degree l < L exactly to rounding.
double widest_panel(std::size_t L) { return std::min(pi / 8.0, 24.0 / static_cast<double>(L)); }

// A panel whose nodes saw nothing of the wavelet: its share of the
// integral of |psi| is below 1e-20 of the whole.
bool negligible(const Panel& p, double total) { return p.peak * p.width() <= 1e-20 * total; }

// The two halves of panel p, to be sampled, after `next`'s panels.
void halve(const Panel& p, Panels& next) {
  const double mid = 0.5 * (p.lo + p.hi);
  for (int half = 0; half < 2; ++half) {
    auto q = std::make_unique<Panel>();
    q->lo = half == 0 ? p.lo : mid;
    q->hi = half == 0 ? mid : p.hi;
    q->M = p.M;
    q->parent_tail = p.tail;
    next.push_back(std::move(q));
  }
}

// The panels a quadrature for the degrees below L starts from.  The first
// pass cuts [0, pi] evenly; a later one keeps the panels of the pass before
// (their samples do not depend on L) and halves the ones that can matter
// and are too wide for L, or re-samples those whose orders the former L
// cut short.
void prepare_panels(Panels& panels, std::size_t L, bool axisymmetric) {
  const double h_max = widest_panel(L);
  if (panels.empty()) {
    const std::size_t first_panels = static_cast<std::size_t>(std::ceil(pi / h_max));
    for (std::size_t k = 0; k < first_panels; ++k) {
      auto p = std::make_unique<Panel>();
      p->lo = pi * static_cast<double>(k) / static_cast<double>(first_panels);
      p->hi = k + 1 == first_panels ? pi : pi * static_cast<double>(k + 1) / static_cast<double>(first_panels);
      p->M = axisymmetric ? 1 : 32;
      panels.push_back(std::move(p));
    }
    return;
  }
  double total = 0.0;
  for (auto& p : panels) total += p->abs_integral;
  Panels next;
  for (auto& p : panels) {
    if (negligible(*p, total)) {
      next.push_back(std::move(p));
      continue;
    }
    if (p->width() <= h_max) {
      // Orders cut short of what L needs (band reached the limit) are
      // sampled again.
      if (p->band >= p->order_limit && p->order_limit < std::min(L, p->M / 2)) p->evaluated = p->accepted = false;
      next.push_back(std::move(p));
      continue;
    }
    halve(*p, next);
  }
  panels.swap(next);
}

// One quadrature for the degrees below L, on `panels` (prepared for L).
Status run_pass(const WaveletChoice& choice, std::size_t B, std::size_t L, Panels& panels, double* coef_re,
                double* coef_im, Pass& out, const wigner::Execution& exec, std::size_t memory_limit) {
  const bool axisymmetric = choice.wavelet->axisymmetric;
  const unsigned threads = std::max(1u, exec.nthreads);
  RingPlans plans;
  Context ctx{&choice, L, axisymmetric ? 1 : longitude_limit, &plans};
  const std::size_t sample_bytes = 32 * 9 * sizeof(double);  // per longitude of a panel's rings
  for (;;) {
    if (pending(exec)) return Status::interrupted;
    std::vector<Panel*> todo;
    for (auto& p : panels)
      if (!p->evaluated) todo.push_back(p.get());
    std::size_t widest = 1, stored = 0;
    for (Panel* p : todo) {
      widest = std::max(widest, p->M);
      if (!plans.make(p->M)) return Status::out_of_memory;
    }
    for (auto& p : panels) stored += p->c.size() * sizeof(std::complex<double>);
    if (memory_limit != 0 && stored + threads * widest * sample_bytes > memory_limit) return Status::out_of_memory;
    if (!todo.empty()) {
      const parallel::Outcome o = parallel::run(
          todo.size(), threads,
          [&](std::size_t k, unsigned) {
            evaluate_panel(ctx, *todo[k]);
            return true;
          },
          poll_of(exec));
      if (o == parallel::Outcome::interrupted) return Status::interrupted;
      if (o == parallel::Outcome::failed) return Status::out_of_memory;
    }
    double total = 0.0;
    for (auto& p : panels) {
      if (!p->finite) {
        out.finite = false;
        return Status::ok;
      }
      total += p->abs_integral;
    }
    // Accept or refine.
    Panels next;
    bool changed = false;
    for (auto& p : panels) {
      if (p->accepted) {
        next.push_back(std::move(p));
        continue;
      }
      const double h = p->width();
      const bool unseen = negligible(*p, total);
      // Near the antipode the module reads the distance through A = 4 - d^2
      // (d = pi - theta), which doubles resolve only to steps of about
      // 2 eps / d in d: a panel a few steps wide sees a staircase, not the
      // wavelet, and is not halved further.
      const double from_antipode = std::max(pi - p->hi, eps);
      const bool tiny = h <= std::max(pi * 0x1p-50, 256.0 * eps / from_antipode);
      if (!unseen && !p->azimuth_resolved) {
        p->M *= 2;
        p->evaluated = false;
        next.push_back(std::move(p));
        changed = true;
        continue;
      }
      // The rounding of the module's values sets a floor under the tail that
      // depends on how the module forms them (a large phase, for one); a
      // tail below 1e-12 of the panel's peak leaves the degrees the rule
      // does not integrate exactly far below that floor for a function
      // analytic on the panel, as the wavelets are.
      const bool resolved = p->tail <= std::max(1e-16 * total / pi, 1e-12 * p->peak);
      // Halving a panel that is nearly resolved shrinks the tail by about
      // 2^16; where it no longer shrinks while already far below the peak,
      // what is left is the noise of the module's rounding (near the
      // antipode, for one, where its 4 - A cancels, up to 1e-6 of the
      // values), and halving further only costs.
      const bool at_noise = p->parent_tail >= 0.0 && p->tail > 0.125 * p->parent_tail &&
                            p->tail <= 1e-5 * p->peak;
      if (unseen || tiny || resolved || at_noise) {
        p->accepted = true;
        next.push_back(std::move(p));
        continue;
      }
      changed = true;
      halve(*p, next);
    }
    panels.swap(next);
    if (!changed) break;
  }

  // The rings that can matter, in the order of the colatitudes (then of
  // their bands, below).
  LegendreStage st{B, L, 1, {}, coef_re, coef_im};
  double total = 0.0;
  for (auto& p : panels) total += p->abs_integral;
  out.abs_integral = total;
  out.norm_sq = 0.0;
  std::size_t stored = 0;
  const GaussRule& rule = gauss_rule();
  for (auto& p : panels) {
    out.norm_sq += p->sq_integral;
    stored += p->c.size() * sizeof(std::complex<double>);
    if (negligible(*p, total)) continue;
    st.N = std::max(st.N, p->band);
    for (int i = 0; i < nodes_per_panel; ++i) {
      const double t = p->theta(i);
      st.rings.push_back({t, rule.w[i] * 0.5 * p->width() * std::sin(t), p.get(), i});
    }
  }
  out.norm_sq *= 2.0 * pi;
  out.abs_integral *= 2.0 * pi;
  const std::size_t N = std::min(st.N, L);
  out.band = N;
  // Work items of one order and one part of the rings, so that the
  // interrupt poll comes between pieces of bounded size however many rings
  // there are; the parts' sums are added in a fixed order, whatever thread
  // made them.  The rings go widest bands first, so that the orders beyond
  // a panel's band leave out whole parts (near the antipode a broad
  // wavelet's rounding can give a few panels hundreds of orders that the
  // rest do not have).
  std::stable_sort(st.rings.begin(), st.rings.end(),
                   [](const Ring& a, const Ring& b) { return a.panel->band > b.panel->band; });
  std::vector<long double> ring_cos(st.rings.size()), ring_sin(st.rings.size());
  for (std::size_t k = 0; k < st.rings.size(); ++k) {
    const long double t = st.rings[k].theta;
    ring_cos[k] = std::cos(t);
    ring_sin[k] = std::sin(t);
  }
  const sht::RingSums legendre(ring_cos.data(), ring_sin.data(), st.rings.size(), static_cast<int>(L));
  const std::size_t blocks = std::max<std::size_t>(1, legendre.parts());
  const std::size_t orders_per_run = std::max<std::size_t>(1, 32 / blocks);
  const std::size_t items = orders_per_run * blocks;
  const std::size_t legendre_bytes = items * 4 * L * sizeof(double) +
                                     threads * (legendre.work_doubles() + 4 * sht::RingSums::part_rings) * sizeof(double) +
                                     st.rings.size() * (sizeof(Ring) + 2 * sizeof(long double));
  if (memory_limit != 0 && stored + legendre_bytes > memory_limit) return Status::out_of_memory;

  std::fill(coef_re, coef_re + B * B, 0.0);
  std::fill(coef_im, coef_im + B * B, 0.0);
  out.power.assign(L, 0.0);
  std::vector<std::vector<double>> sums(items);
  std::vector<sht::RingSums::Work> works(threads);
  std::vector<std::vector<double>> values(threads);
  std::vector<double> power;
  for (std::size_t m0 = 0; m0 < N; m0 += orders_per_run) {
    const std::size_t count = std::min(orders_per_run, N - m0);
    const parallel::Outcome o = parallel::run(
        count * blocks, threads,
        [&](std::size_t k, unsigned worker) {
          return order_sums(st, legendre, m0 + k / blocks, k % blocks, works[worker], values[worker], sums[k]);
        },
        poll_of(exec));
    if (o == parallel::Outcome::interrupted) return Status::interrupted;
    if (o == parallel::Outcome::failed) return Status::out_of_memory;
    for (std::size_t k = 0; k < count; ++k) {
      order_pair(st, m0 + k, sums.data() + k * blocks, blocks, power);
      for (std::size_t l = m0 + k; l < L; ++l) out.power[l] += power[l - m0 - k];
    }
    if (pending(exec)) return Status::interrupted;
  }
  return Status::ok;
}

}  // namespace

Status north_pole_coefficients(const WaveletChoice& choice, std::size_t B, double* coef_re, double* coef_im,
                               Spectrum* spectrum, const wigner::Execution& exec, std::size_t memory_limit) {
  if (B == 0) return Status::invalid_size;
  try {
    (void)gauss_rule();  // made here, on the calling thread, should it fail for memory
    const std::size_t limit = std::max(search_limit, 2 * B);
    // Degrees where the wavelet has no power are not summed: the first pass
    // sums those below the smaller of 2B and first_degrees, and a pass
    // short of B stands only when its top octave holds at most 1e-30 of
    // the power (coefficients of 1e-15 of the norm), the degrees beyond it
    // then being zero to that level.
    constexpr std::size_t first_degrees = 128;
    std::size_t L = std::min(2 * B, first_degrees);
    Pass pass;
    Panels panels;
    bool capped = false;
    for (;;) {
      pass = Pass();
      prepare_panels(panels, L, choice.wavelet->axisymmetric);
      const Status s = run_pass(choice, B, L, panels, coef_re, coef_im, pass, exec, memory_limit);
      if (s != Status::ok) return s;
      if (!pass.finite) {
        *spectrum = Spectrum();
        spectrum->finite = false;
        return Status::ok;
      }
      double below = 0.0, top = 0.0, upper = 0.0;
      for (std::size_t l = 0; l < L; ++l) {
        below += pass.power[l];
        if (2 * l >= L) top += pass.power[l];
        if (4 * l >= 3 * L) upper += pass.power[l];
      }
      const double total = pass.norm_sq;
      // The top octave may also be at the rounding of the module's values:
      // each of its coefficients uncertain by a few eps times the integral
      // of |psi|, the true ones smaller still.
      const double unc = 4.0 * eps * std::sqrt((2.0 * static_cast<double>(L) - 1.0) / (4.0 * pi)) * pass.abs_integral;
      const double top_noise = 4.0 * static_cast<double>(L / 2) * static_cast<double>(2 * pass.band - 1) * unc * unc;
      // Past B the search ends where the top octave holds at most 1e-22 of
      // the power (what lies beyond then changes lost by at most about
      // 1e-11), or where it is the floor that the rounding of the
      // quadrature leaves, at most 1e-20 of the power and no longer
      // falling: a power that decays with the degree puts more of an
      // octave in its lower half, that floor does not.
      const double top_limit = std::max(L < B ? 1e-30 * total : 1e-22 * total, top_noise);
      const bool at_floor = L >= B && top <= 1e-20 * total && upper >= top - upper;
      const bool done = (top <= top_limit || at_floor) && total - below <= 1e-12 * total;
      if (done || L >= limit) {
        capped = !done;
        break;
      }
      L = std::min(2 * L, limit);
    }
    Spectrum out;
    const double total = pass.norm_sq;
    out.norm = std::sqrt(total);
    out.searched = L;
    double below = 0.0;
    for (double p : pass.power) below += p;
    // Beyond L: what the norm leaves over, when the search stopped short of
    // the wavelet's end; otherwise rounding only.
    const double rest = total - below;
    const double beyond = capped && rest > 64.0 * eps * total ? rest : 0.0;
    out.lost = 1.0;  // a norm that underflows: nothing of the wavelet is held
    if (total > 0.0) {
      std::vector<double> tails(L + 1, 0.0);
      tails[L] = beyond;
      for (std::size_t l = L; l-- > 0;) tails[l] = tails[l + 1] + pass.power[l];
      out.lost = std::min(1.0, std::sqrt(std::max(0.0, tails[std::min(B, L)] / total)));
      const double held = held_fraction * held_fraction * total;
      out.enough = 0;
      if (beyond <= held)
        for (std::size_t b = 1; b <= L; ++b)
          if (tails[b] <= held) {
            out.enough = b;
            break;
          }
    }
    double largest = 0.0;
    for (std::size_t i = 0; i < B * B; ++i) largest = std::max(largest, magnitude(coef_re[i], coef_im[i]));
    out.largest = largest;
    out.uncertainty = 4.0 * eps * std::sqrt((2.0 * static_cast<double>(B) - 1.0) / (4.0 * pi)) * pass.abs_integral;
    *spectrum = out;
    return Status::ok;
  } catch (const std::bad_alloc&) {
    return Status::out_of_memory;
  }
}

}  // namespace sphaera::cwt
