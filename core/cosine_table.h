// Per-order cosine-series Legendre tables.
//
// For order m the table holds, degree after degree (l = m .. B-1), the
// cosine-series coefficients of Pn_l^m (divided by sin theta for odd m) that
// can be nonzero, scaled as a DCT-II on B nodes.
#pragma once

namespace sphaera {

// Writes cosine_table_offset(m, n) doubles into `table`.  n is the bandwidth,
// 0 <= m < n; `scratch` holds 9n doubles.  Creates and destroys its own FFTW
// plan (on scratch, so it always executes on the arrays it was planned on).
void cosine_table(int n, int m, double* table, double* scratch);

// Start of row l in the table of order m; l = B gives the table size.
int cosine_table_offset(int m, int l);

}  // namespace sphaera
