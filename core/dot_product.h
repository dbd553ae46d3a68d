// The dot product of the projections and syntheses: a row of a (transposed)
// cosine-series table against every second value of another array.
#pragma once

namespace sphaera {

// Returns sum over j < count of a[j] * b[2j], accumulated in four partial
// sums S1..S4 (each starting at +0): the first (count mod 4) terms go into S1,
// the rest in groups of four, the k-th term of each group into Sk.  `s1_tail`
// is added to S1 after the loop (the forward projection passes its extra
// term there; adding the default +0 leaves S1 unchanged); the result is
// ((S1 + S2) + S3) + S4.  The fixed order of rounding makes results
// reproducible to the bit.  count <= 0 gives s1_tail.
double strided_dot(const double* a, const double* b, int count, double s1_tail = 0.0);

}  // namespace sphaera
