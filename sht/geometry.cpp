#include "sht/geometry.h"

#include <cmath>
#include <cstring>

namespace sphaera::sht {

namespace {

const long double pi = 3.141592653589793238462643383279502884L;

struct Named {
  Rule rule;
  const char* name;
};

constexpr Named names[] = {{Rule::fejer1, "fejer1"},
                           {Rule::clenshaw_curtis, "clenshaw_curtis"},
                           {Rule::gauss, "gauss"},
                           {Rule::driscoll_healy, "driscoll_healy"}};

// Stores row t's node from its colatitude (long double) and weight, and its
// mirror's when it has one.
void set_row(Geometry& g, std::size_t t, std::ptrdiff_t mirror, long double theta, long double c, long double s,
             long double w) {
  g.theta[t] = static_cast<double>(theta);
  g.cos_theta[t] = c;
  g.sin_theta[t] = s;
  g.weight[t] = static_cast<double>(w);
  g.pairs.push_back(RingPair{t, mirror});
  if (mirror < 0) return;
  const std::size_t m = static_cast<std::size_t>(mirror);
  g.theta[m] = static_cast<double>(pi - theta);
  g.cos_theta[m] = -c;
  g.sin_theta[m] = s;
  g.weight[m] = g.weight[t];
}

// Waldvogel's closed forms, summed in long double from tables of the few
// cosines or sines they take (each term an exact table index).

// Fejer's first rule: w_t = (2/n) (1 - 2 sum_{k=1}^{n/2} cos(2k theta_t) / (4k^2 - 1)),
// theta_t = (2t+1) pi / (2n); 2k theta_t = pi k (2t+1) / n.
void fejer1(Geometry& g, std::size_t n) {
  std::vector<long double> cosines(2 * n), inverse(n / 2 + 1);
  for (std::size_t j = 0; j < 2 * n; ++j) cosines[j] = std::cos(pi * static_cast<long double>(j) / n);
  for (std::size_t k = 1; k <= n / 2; ++k) inverse[k] = 1.0L / (4.0L * k * k - 1.0L);
  for (std::size_t t = 0; 2 * t < n; ++t) {
    long double sum = 0.0L;
    const std::size_t step = 2 * t + 1;
    std::size_t j = 0;
    for (std::size_t k = 1; k <= n / 2; ++k) {
      j += step;
      if (j >= 2 * n) j -= 2 * n;
      sum += cosines[j] * inverse[k];
    }
    const long double w = 2.0L / n * (1.0L - 2.0L * sum);
    const long double theta = pi * static_cast<long double>(step) / (2.0L * n);
    const bool middle = 2 * t + 1 == n;
    set_row(g, t, middle ? -1 : static_cast<std::ptrdiff_t>(n - 1 - t), theta, middle ? 0.0L : std::cos(theta),
            middle ? 1.0L : std::sin(theta), w);
  }
}

// Clenshaw-Curtis, N = n - 1 intervals: theta_t = t pi / N,
// w_t = (c_t / N) (1 - sum_{k=1}^{N/2} b_k cos(2k theta_t) / (4k^2 - 1)),
// c_0 = c_N = 1 and 2 otherwise, b_k = 1 when 2k = N and 2 otherwise.
void clenshaw_curtis(Geometry& g, std::size_t n) {
  const std::size_t N = n - 1;
  std::vector<long double> cosines(N);
  for (std::size_t j = 0; j < N; ++j) cosines[j] = std::cos(2.0L * pi * static_cast<long double>(j) / N);
  for (std::size_t t = 0; 2 * t <= N; ++t) {
    long double sum = 0.0L;
    std::size_t j = 0;
    for (std::size_t k = 1; 2 * k <= N; ++k) {
      j += t;
      if (j >= N) j -= N;
      const long double b = (2 * k == N) ? 1.0L : 2.0L;
      sum += b * cosines[j] / (4.0L * k * k - 1.0L);
    }
    const long double c = (t == 0) ? 1.0L : 2.0L;
    const long double w = c / N * (1.0L - sum);
    const bool middle = 2 * t == N;
    const long double theta = pi * static_cast<long double>(t) / N;
    const long double x = t == 0 ? 1.0L : (middle ? 0.0L : std::cos(theta));
    const long double s = t == 0 ? 0.0L : (middle ? 1.0L : std::sin(theta));
    set_row(g, t, middle ? -1 : static_cast<std::ptrdiff_t>(N - t), theta, x, s, w);
  }
}

// Driscoll and Healy (1994), n = 2B rows theta_t = t pi / n:
// w_t = (4/n) sin theta_t sum_{l=0}^{n/2-1} sin((2l+1) theta_t) / (2l+1).
// Row 0 (the north pole, weight 0) and row n/2 (the equator) have no mirror;
// rows t and n - t pair.
void driscoll_healy(Geometry& g, std::size_t n) {
  std::vector<long double> sines(2 * n);
  for (std::size_t j = 0; j < 2 * n; ++j) sines[j] = std::sin(pi * static_cast<long double>(j) / n);
  for (std::size_t t = 0; 2 * t <= n; ++t) {
    long double sum = 0.0L;
    for (std::size_t l = 0; 2 * l < n; ++l) sum += sines[((2 * l + 1) * t) % (2 * n)] / (2.0L * l + 1.0L);
    const long double theta = pi * static_cast<long double>(t) / n;
    const bool middle = 2 * t == n;
    const long double x = t == 0 ? 1.0L : (middle ? 0.0L : std::cos(theta));
    const long double s = t == 0 ? 0.0L : (middle ? 1.0L : std::sin(theta));
    const long double w = 4.0L / n * s * sum;
    set_row(g, t, (t == 0 || middle) ? -1 : static_cast<std::ptrdiff_t>(n - t), theta, x, s, w);
  }
}

// P_n(cos theta) and its derivative in theta, by the three-term recurrence.
// Near the north pole cos theta = 1 - y, y = 2 sin^2(theta/2), is held
// as y: a long double x near 1 resolves theta only to (its ulp) / theta,
// some thousand ulps of a double theta at the first node of nlat = 8192.
// The recurrence then runs on P_k and the differences
// D_k = P_k - P_(k-1):  (k+1) D_(k+1) = k D_k - (2k+1) y P_k.
void legendre_n(std::size_t n, long double theta, long double* p, long double* dp) {
  const long double x = std::cos(theta), s = std::sin(theta);
  if (x > 0.5L) {
    const long double half = std::sin(theta / 2.0L);
    const long double y = 2.0L * half * half;
    long double pk = 1.0L, dk = 0.0L;  // P_0, and D_0 (unused: k = 0 has no k D_k term)
    for (std::size_t k = 0; k < n; ++k) {
      const long double kk = static_cast<long double>(k);
      dk = (kk * dk - (2.0L * kk + 1.0L) * y * pk) / (kk + 1.0L);
      pk += dk;
    }
    *p = pk;
    // x P_n - P_(n-1) = D_n - y P_n.
    *dp = static_cast<long double>(n) * (dk - y * pk) / s;
    return;
  }
  long double p0 = 1.0L, p1 = x;
  for (std::size_t k = 1; k < n; ++k) {
    const long double p2 = (static_cast<long double>(2 * k + 1) * x * p1 - static_cast<long double>(k) * p0) /
                           static_cast<long double>(k + 1);
    p0 = p1;
    p1 = p2;
  }
  *p = p1;
  // d/dtheta P_n(cos theta) = n (x P_n - P_(n-1)) / sin theta.
  *dp = static_cast<long double>(n) * (x * p1 - p0) / s;
}

// Gauss-Legendre: Newton's iteration in the colatitude, in long double,
// from Tricomi's approximation theta_k = (4k - 1) pi / (4n + 2) corrected to
// second order; weights 2 / (d P_n / d theta)^2 at the node.
void gauss(Geometry& g, std::size_t n) {
  const long double nn = static_cast<long double>(n);
  for (std::size_t t = 0; 2 * t < n; ++t) {
    const bool middle = 2 * t + 1 == n;
    long double theta = pi / 2.0L;
    long double p = 0.0L, dp = 0.0L;
    if (middle) {
      legendre_n(n, theta, &p, &dp);
    } else {
      const long double base = pi * static_cast<long double>(4 * t + 3) / (4.0L * nn + 2.0L);
      const long double x0 = (1.0L - (nn - 1.0L) / (8.0L * nn * nn * nn)) * std::cos(base);
      theta = std::acos(x0);
      // Quadratic convergence from a guess within a fraction of the node
      // spacing: once a step is at 1e-17 of theta, the next would be below
      // 1e-30 of it.  The derivative from before the last step is the
      // derivative at the node to far below rounding (at a root,
      // P'' = -cot(theta) P', so it moves by cot(theta) times the step).
      for (int it = 0; it < 100; ++it) {
        legendre_n(n, theta, &p, &dp);
        const long double step = p / dp;
        theta -= step;
        if (std::fabs(step) <= 1e-17L * theta) break;
      }
    }
    const long double w = 2.0L / (dp * dp);
    set_row(g, t, middle ? -1 : static_cast<std::ptrdiff_t>(n - 1 - t), theta, middle ? 0.0L : std::cos(theta),
            middle ? 1.0L : std::sin(theta), w);
  }
}

}  // namespace

const char* rule_name(Rule rule) {
  for (const Named& n : names)
    if (n.rule == rule) return n.name;
  return "";
}

bool rule_of_name(const char* name, Rule* rule) {
  for (const Named& n : names)
    if (std::strcmp(n.name, name) == 0) {
      *rule = n.rule;
      return true;
    }
  return false;
}

std::size_t fewest_rows(Rule rule) {
  return (rule == Rule::clenshaw_curtis || rule == Rule::driscoll_healy) ? 2 : 1;
}

bool valid_grid(const Grid& grid) {
  if (grid.nlat < fewest_rows(grid.rule) || grid.nlon < 1 || !std::isfinite(grid.phi0)) return false;
  return !(grid.rule == Rule::driscoll_healy && grid.nlat % 2 != 0);
}

std::size_t largest_exact_bandwidth(const Grid& grid) {
  if (!valid_grid(grid)) return 0;
  std::size_t rows = 0;
  switch (grid.rule) {
    case Rule::fejer1:
    case Rule::clenshaw_curtis: rows = (grid.nlat + 1) / 2; break;
    case Rule::gauss: rows = grid.nlat; break;
    case Rule::driscoll_healy: rows = grid.nlat / 2; break;
  }
  const std::size_t columns = (grid.nlon + 1) / 2;
  return rows < columns ? rows : columns;
}

Geometry make_geometry(const Grid& grid) {
  Geometry g;
  g.grid = grid;
  const std::size_t n = grid.nlat;
  g.theta.assign(n, 0.0);
  g.cos_theta.assign(n, 0.0L);
  g.sin_theta.assign(n, 0.0L);
  g.weight.assign(n, 0.0);
  g.pairs.reserve(n / 2 + 2);
  switch (grid.rule) {
    case Rule::fejer1: fejer1(g, n); break;
    case Rule::clenshaw_curtis: clenshaw_curtis(g, n); break;
    case Rule::gauss: gauss(g, n); break;
    case Rule::driscoll_healy: driscoll_healy(g, n); break;
  }
  g.exact_bandwidth = largest_exact_bandwidth(grid);
  return g;
}

}  // namespace sphaera::sht
