// The grids the transforms run on, described as data: rings of constant
// colatitude with their quadrature weights, the longitudes of every ring,
// and which rings pair across the equator.
//
// A map is nlat x nlon in the host's column-major layout, element (t, j) at
// [t + nlat j]: row t is ring t, colatitude theta[t] from the north pole,
// column j the longitude phi0 + 2 pi j / nlon (the same for every ring).
//
// The rules that make a geometry (nlat rows, t = 0 .. nlat-1):
//   fejer1           theta_t = (t + 1/2) pi / nlat, no pole (nlat >= 1);
//                    nlat = nlon = 2B is the grid of ylmforward;
//   clenshaw_curtis  theta_t = t pi / (nlat - 1), both poles (nlat >= 2);
//   gauss            the arccosines of the nlat Gauss-Legendre nodes, north
//                    first (nlat >= 1);
//   driscoll_healy   theta_t = t pi / nlat, north pole first, no south pole
//                    (nlat even).
// The weights are those of each rule for the measure sin theta d theta:
// sum_t weight[t] g(theta_t) approximates the integral of g(theta) sin theta
// over [0, pi], so that sum_t weight[t] sum_j F(t, j) * 2 pi / nlon
// integrates a map over the sphere.
//
// How the Legendre stage sees the rings (kernels.h): as ring pairs.  A pair
// is a northern ring and, where the rule has one, its mirror (colatitude
// pi - theta, the same weight); a ring without a mirror (a pole row whose
// opposite pole is not a row, the equator row of an odd nlat, Driscoll and
// Healy's north pole and equator) is a pair whose southern ring is absent:
// the ring stage gives the kernels zeros for it and drops what they compute
// there.  The kernels see only each pair's cosine and weight, never the rule.
#pragma once

#include <cstddef>
#include <vector>

namespace sphaera::sht {

enum class Rule { fejer1, clenshaw_curtis, gauss, driscoll_healy };

// The rules' names as the gateways spell them ("fejer1", "clenshaw_curtis",
// "gauss", "driscoll_healy").
const char* rule_name(Rule rule);

// The rule of that name (exact spelling, lower case); false when none is.
bool rule_of_name(const char* name, Rule* rule);

// What a caller asks for.
struct Grid {
  Rule rule = Rule::fejer1;
  std::size_t nlat = 0, nlon = 0;
  double phi0 = 0.0;  // the longitude of column 0
};

// The 2B x 2B fejer1 grid of bandwidth B (ylmforward's).
inline Grid square_grid(std::size_t B) { return Grid{Rule::fejer1, 2 * B, 2 * B, 0.0}; }

// The fewest rows the rule takes (1 or 2); driscoll_healy also takes only
// an even nlat.
std::size_t fewest_rows(Rule rule);

// The rule takes nlat rows and nlon >= 1 longitudes, and phi0 is finite.
bool valid_grid(const Grid& grid);

// The largest B for which the grid integrates every product of two
// harmonics of degree < B exactly: the latitude rule's limit and
// floor((nlon + 1) / 2) (nlon >= 2B - 1), whichever is smaller; 0 for an
// invalid grid.  Per rule, for nlat rows: fejer1 floor((nlat + 1) / 2),
// clenshaw_curtis floor((nlat + 1) / 2), gauss nlat, driscoll_healy nlat / 2.
std::size_t largest_exact_bandwidth(const Grid& grid);

struct RingPair {
  std::size_t north = 0;       // the row of the northern ring
  std::ptrdiff_t south = -1;   // the row of its mirror, or -1: unpaired
};

struct Geometry {
  Grid grid;
  // Per row, north first.  The cosines and sines are held in long double
  // (correctly rounded there from the exact node); theta and weight are
  // the nearest doubles.
  std::vector<double> theta;
  std::vector<long double> cos_theta, sin_theta;
  std::vector<double> weight;
  // The ring pairs, by their northern rows from the north pole to the
  // equator; every row is in exactly one pair.  Paired rings have
  // cos_theta of opposite signs, equal sin_theta and equal weights.
  std::vector<RingPair> pairs;
  std::size_t exact_bandwidth = 0;  // largest_exact_bandwidth(grid)
};

// The geometry of a valid grid (valid_grid); throws std::bad_alloc.  Cost:
// O(nlat^2) additions for the weights of fejer1, clenshaw_curtis and
// driscoll_healy, and for the nodes of gauss (a few tenths of a second at
// nlat = 8192); the transforms keep the geometries they use.
Geometry make_geometry(const Grid& grid);

}  // namespace sphaera::sht
