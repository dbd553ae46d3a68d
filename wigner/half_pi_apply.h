// Products with the quarter-turn matrices of one degree.
//
// Both products of a rotation's degree take Delta^l through the same
// constants, made once by prepare_degree(); the matrix itself is never
// stored.  Its eighth m >= n >= 0 is run through column by column, a block
// of columns of one parity in vector registers at a time, by the recurrence
// of half_pi.cpp in the first index; every entry is used where it is made,
// once as Delta_{m,n} and once as Delta_{n,m}.  Each result depends on the
// degree and the instruction set only (never on a thread or an address).
#pragma once

#include <cstddef>

namespace sphaera::wigner {

// The doubles of the scratch of degree l: its constants and either product.
std::size_t apply_scratch_doubles(std::size_t l);

// Makes the constants of degree l in `scratch`, for the products below.
void prepare_degree(std::size_t l, double* scratch);

// b_k = sum_n Delta^l_{n,k} a_n for k = -l .. l, with a and b in split
// complex storage indexed by n + l and k + l (2l + 1 entries each).
// `scratch` holds the constants prepare_degree(l, scratch) made.
void apply_transposed(std::size_t l, const double* a_re, const double* a_im, double* b_re,
                      double* b_im, double* scratch);

// The same product for a vector with a_-n = (-1)^n conj(a_n), which b keeps
// (b_-k = (-1)^k conj(b_k)), at half the work: it reads x_n = 2 Re a_n and
// y_n = 2 Im a_n for n = 1 .. l and x_0 = a_0 (real, y_0 unread), and writes
// b_k for k = 0 .. l (b_re[k], b_im[k]; b_im[0] is 0).
void apply_transposed_real(std::size_t l, const double* x, const double* y, double* b_re, double* b_im,
                           double* scratch);

// The instruction sets the products are built for, each with its own
// rounding (fused multiply-adds beyond the baseline).
enum class InstructionSet { baseline, avx2, avx512 };

// The set the products run with: the best this CPU has, unless
// use_instruction_set() chose another.
InstructionSet instruction_set();

// Runs the products with `set` from now on (for tests and benchmarks);
// false, and no change, when this build or CPU lacks it.
bool use_instruction_set(InstructionSet set);

}  // namespace sphaera::wigner
