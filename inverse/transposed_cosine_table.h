// The cosine-series table of one order regrouped by cosine index.
//
// The table of order m (core/cosine_table.h) is stored degree by degree.  The
// synthesis needs, for each cosine index i, the coefficients of every degree
// that contributes to cos(i theta) side by side, so that cosine coefficient i
// of the order's function is one contiguous dot product with the order's run
// of coefficients.  Row i of the transposed table lists T(l, i) for
// l = first_degree, first_degree + 2, ... up to B - 1; rows follow each other
// with no gaps, and the whole has as many doubles as the table itself.
#pragma once

namespace sphaera {

// Doubles in the cosine-series table of order m for bandwidth B, 0 <= m < B
// (the same number as cosine_table_offset(m, B)).
int cosine_table_size(int m, int B);

// Lowest degree with an entry in row i of the transposed table of order m:
// the degrees of row i step by 2 from here.  It may exceed B - 1, and then
// the row is empty.
int transposed_row_first_degree(int i, int m);

// Entries in row i of the transposed table of order m, 0 <= i < B.  For odd m
// the last row (i = B - 1) is always empty.
int transposed_row_length(int i, int m, int B);

// Writes the cosine_table_size(m, B) doubles of the transposed form of the
// table of order m.  `table` and `transposed` must not overlap.
void transpose_cosine_table(int B, int m, const double* table, double* transposed);

}  // namespace sphaera
