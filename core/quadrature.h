// Quadrature weights of the equiangular grid and the node angles used by the
// Legendre machinery.
#pragma once

namespace sphaera {

// Writes the 4B doubles of the weights table: positions 0 .. 2B-1 hold w_t for
// the colatitudes (2t+1)pi/(4B), positions 2B .. 4B-1 hold w_t * sin(theta_t).
void quadrature_weights(int B, double* weights);

// out[i] = (2i+1) pi / (2n) for i < n; n <= 0 writes nothing.
void node_angles(int n, double* out);

// out[i] = cos((2i+1) pi / (2n)) for i < n; n <= 0 writes nothing.
void node_cosines(int n, double* out);

}  // namespace sphaera
