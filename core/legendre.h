// Normalised associated Legendre functions Pn_l^m (unit L2 norm on [-1, 1],
// with the factor (-1)^m), produced degree by degree by the three-term
// recurrence in l on whole node vectors.
#pragma once

namespace sphaera {

// Pn_0^0, as the literal the transforms are defined with (it is not the
// correctly rounded 1/sqrt(2)); also the cosine-transform factor of index 0.
inline constexpr double inv_sqrt2_literal = 0.707106781186547;

// out[i] = Pn_m^m(cos angles[i]) for i < n; m >= 1.
void legendre_seed(int m, const double* angles, int n, double* out);

// Factors of Pn_(l+1)^m = fx * x * Pn_l^m + fprev * Pn_(l-1)^m, 0 <= m <= l.
double recurrence_factor_x(int m, int l);
double recurrence_factor_prev(int m, int l);

// Element-wise kernels; `out` may alias an input.
void scale_vector(double c, const double* in, double* out, int n);
void multiply_vectors(const double* a, const double* b, double* out, int n);
void add_vectors(const double* a, const double* b, double* out, int n);

}  // namespace sphaera
