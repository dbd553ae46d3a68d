// The innermost loop of the directional transform, compiled once per
// instruction set and picked at run time (so one binary runs on every
// x86-64 and uses AVX2 where the CPU has it; without contraction both give
// the same results).
#pragma once

namespace sphaera::cwt {

// x_re[i] += c_re * (a[i] b[i]), x_im[i] += c_im * (a[i] b[i]) for i < n.
using AccumulateRow = void (*)(double* x_re, double* x_im, const double* a, const double* b, long n,
                               double c_re, double c_im);

// The best of the compiled versions for this CPU.
AccumulateRow accumulate_row();

}  // namespace sphaera::cwt
