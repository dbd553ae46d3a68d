// Geometry shared by the wavelets: distances from the centre direction, the
// wavelet's own frame, and the stereographic quantities built on them.
//
// Points are used as given (never normalised), and every expression keeps
// the order of operations the wavelet values are defined with, so results
// are reproducible to the bit.
#pragma once

#include <algorithm>
#include <cmath>
#include <limits>

namespace sphaera {

struct NormalisedCentre {
  double n0, cx, cy, cz;  // n0: the centre's length (infinite beyond the largest double)
};

// The centre direction as a unit vector, from the plain sum of squares.
// Where that sum overflows or underflows although the centre is finite and
// nonzero (components beyond about 1e154 or below about 1e-154), the centre
// is first scaled by the power of two nearest its largest component, which
// is exact: such a centre then gives the direction an ordinary one does, bit
// for bit when it is an ordinary centre times a power of two.  Every other
// centre (zero, infinite and NaN ones included) goes the plain way.
inline NormalisedCentre normalise_centre(double x0, double y0, double z0) {
  const double sum_sq = (x0 * x0 + y0 * y0) + z0 * z0;
  const bool overflowed = std::isinf(sum_sq) && std::isfinite(x0) && std::isfinite(y0) && std::isfinite(z0);
  const bool underflowed = sum_sq < std::numeric_limits<double>::min() && (x0 != 0.0 || y0 != 0.0 || z0 != 0.0);
  if (overflowed || underflowed) {
    const int e = std::ilogb(std::max({std::fabs(x0), std::fabs(y0), std::fabs(z0)}));
    const double sx = std::ldexp(x0, -e), sy = std::ldexp(y0, -e), sz = std::ldexp(z0, -e);
    const double n = std::sqrt((sx * sx + sy * sy) + sz * sz);
    return {std::ldexp(n, e), sx / n, sy / n, sz / n};
  }
  const double n0 = std::sqrt(sum_sq);
  return {n0, x0 / n0, y0 / n0, z0 / n0};
}

// Squared distance of a point from the normalised centre.
inline double chord_distance_sq(double x, double y, double z, const NormalisedCentre& c) {
  const double dx = x - c.cx, dy = y - c.cy, dz = z - c.cz;
  return (dx * dx + dy * dy) + dz * dz;
}

// Cosines and sines of the centre's colatitude and longitude and of the
// rotation angle about the centre.
struct DirectionalFrame {
  double ct, st, cp, sp, cg, sg;
};

inline DirectionalFrame make_directional_frame(double x0, double y0, double z0, double gamma) {
  const NormalisedCentre c = normalise_centre(x0, y0, z0);
  const double theta0 = std::atan2(std::sqrt(c.cx * c.cx + c.cy * c.cy), c.cz);
  const double phi0 = std::atan2(c.cy, c.cx);
  return {std::cos(theta0), std::sin(theta0), std::cos(phi0), std::sin(phi0), std::cos(gamma),
          std::sin(gamma)};
}

struct FramePoint {
  double u, v, w;
};

// The point turned by -phi0 about z, by -theta0 about y (which carries the
// centre to the north pole) and by -gamma about z.
inline FramePoint frame_coordinates(const DirectionalFrame& f, double x, double y, double z) {
  const double x1 = x * f.cp + y * f.sp;
  const double y1 = y * f.cp - x * f.sp;
  const double x2 = f.ct * x1 - f.st * z;
  const double w = x1 * f.st + z * f.ct;
  const double u = x2 * f.cg + y1 * f.sg;
  const double v = y1 * f.cg - x2 * f.sg;
  return {u, v, w};
}

// Squared distance of a frame point from the north pole.
inline double pole_distance_sq(double u, double v, double w) {
  const double dw = w - 1.0;
  return dw * dw + (u * u + v * v);
}

// At the antipode the squared distance reaches 4 and the stereographic quantities below divide
// by zero; holding A just short of 4 keeps them finite there.
inline double clamp_chord_distance_sq(double dist_sq) { return dist_sq >= 4.0 ? 3.9999999999 : dist_sq; }

// tan^2 of half the angle from the centre, for points of the unit sphere.
inline double half_angle_tan_sq(double dist_sq) { return dist_sq / (4.0 - dist_sq); }

// Squared stereographic radius, 4 tan^2(theta/2) on the unit sphere.
inline double stereo_radius_sq(double dist_sq) { return (dist_sq * 4.0) / (4.0 - dist_sq); }

inline double stereo_radius(double dist_sq) {
  const double s = std::sqrt(dist_sq / (4.0 - dist_sq));
  return s + s;
}

// The stereographic factor 1 + r^2/4.
inline double stereo_factor(double r_sq) { return r_sq * 0.25 + 1.0; }

struct AzimuthCosSin {
  double ca, sa;
};

// The small guard keeps the centre itself (u = v = 0) finite: ca = sa = 0.
inline AzimuthCosSin azimuth_cos_sin(double u, double v) {
  const double d = std::sqrt(u * u + v * v) + 1e-13;
  return {u / d, v / d};
}

// The stereographic dilation factor 2a / (dist_sq (1 - a^2)/2 + 2 a^2),
// with its per-call constants computed once.
struct DilationConstants {
  double two_a, h, d;
};

inline DilationConstants make_dilation(double a) {
  const double a_sq = a * a;
  return {a * 2.0, (1.0 - a_sq) * 0.5, 2.0 * a_sq};
}

inline double dilation_factor(const DilationConstants& k, double dist_sq) {
  return k.two_a / (dist_sq * k.h + k.d);
}

inline double dilation_factor(double a, double dist_sq) {
  return dilation_factor(make_dilation(a), dist_sq);
}

}  // namespace sphaera
