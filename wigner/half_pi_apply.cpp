// The degree's constants, and the pick, once, of the products' build for
// this CPU: AVX-512 or AVX2 with FMA where it has them, SSE2 elsewhere.
#include "wigner/half_pi_apply.h"

#include <atomic>
#include <cmath>

#include "wigner/half_pi_apply_layout.h"

namespace sphaera::wigner {

namespace detail {
using Complex = void (*)(std::size_t, const double*, const double*, double*, double*, double*);
void apply_transposed_baseline(std::size_t, const double*, const double*, double*, double*, double*);
void apply_transposed_real_baseline(std::size_t, const double*, const double*, double*, double*, double*);
#if defined(__x86_64__)
void apply_transposed_avx2(std::size_t, const double*, const double*, double*, double*, double*);
void apply_transposed_real_avx2(std::size_t, const double*, const double*, double*, double*, double*);
void apply_transposed_avx512(std::size_t, const double*, const double*, double*, double*, double*);
void apply_transposed_real_avx512(std::size_t, const double*, const double*, double*, double*, double*);
#endif
}  // namespace detail

namespace {

struct Products {
  detail::Complex complex, real;
};

bool available(InstructionSet set) {
  switch (set) {
    case InstructionSet::baseline: return true;
#if defined(__x86_64__)
    case InstructionSet::avx2: return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
    case InstructionSet::avx512: return __builtin_cpu_supports("avx512f");
#else
    default: return false;
#endif
  }
  return false;
}

Products products_of(InstructionSet set) {
#if defined(__x86_64__)
  if (set == InstructionSet::avx512) return {detail::apply_transposed_avx512, detail::apply_transposed_real_avx512};
  if (set == InstructionSet::avx2) return {detail::apply_transposed_avx2, detail::apply_transposed_real_avx2};
#endif
  (void)set;
  return {detail::apply_transposed_baseline, detail::apply_transposed_real_baseline};
}

InstructionSet best() {
  if (available(InstructionSet::avx512)) return InstructionSet::avx512;
  if (available(InstructionSet::avx2)) return InstructionSet::avx2;
  return InstructionSet::baseline;
}

std::atomic<InstructionSet>& chosen() {
  static std::atomic<InstructionSet> set{best()};
  return set;
}

}  // namespace

InstructionSet instruction_set() { return chosen().load(std::memory_order_relaxed); }

bool use_instruction_set(InstructionSet set) {
  if (!available(set)) return false;
  chosen().store(set, std::memory_order_relaxed);
  return true;
}

std::size_t apply_scratch_doubles(std::size_t l) { return detail::Layout(l).total; }

// The first row is Delta_{l,n} = (-1)^(l-n) 2^-l sqrt(binomial(2l, l+n)),
// built as ParityRows builds it.  The recurrence of half_pi.cpp,
//   Delta_{m,n} = c_m n Delta_{m+1,n} - b_m Delta_{m+2,n},
// with c_m = 2 / sqrt((l-m)(l+m+1)) and b_m = sqrt((l-m-1)(l+m+2)) c_m / 2,
// becomes u_m = gamma_m n u_{m+1} - u_{m+2} for Delta_{m,n} = rho_m u_{m,n},
// rho_l = rho_{l-1} = 1, rho_m = b_m rho_{m+2}, gamma_m = c_m rho_{m+1} / rho_m:
// one product and one fused multiply-subtract per entry.  rho stays between
// about l^-1/2 and l^1/2.
void prepare_degree(std::size_t l, double* scratch) {
  const detail::Layout d(l);
  double* gamma = scratch + d.gamma;
  double* rho = scratch + d.rho;
  const double L = static_cast<double>(l);
  auto inverse_root = [&](std::size_t m) {
    const double dm = static_cast<double>(m);
    return 1.0 / std::sqrt((L - dm) * (L + dm + 1.0));
  };
  rho[l] = 1.0;
  if (l >= 1) rho[l - 1] = 1.0;
  for (std::size_t m = l >= 2 ? l - 1 : 0; m-- > 0;) {
    const double dm = static_cast<double>(m);
    const double b = std::sqrt((L - dm - 1.0) * (L + dm + 2.0)) * inverse_root(m);
    rho[m] = b * rho[m + 2];
  }
  gamma[l] = 0.0;
  for (std::size_t m = 0; m < l; ++m) gamma[m] = 2.0 * inverse_root(m) * rho[m + 1] / rho[m];

  double* first = scratch + d.first;
  double* column = scratch + d.column;
  for (std::size_t j = 0; j < 2 * d.lanes; ++j) {
    first[j] = 0.0;
    column[j] = static_cast<double>(2 * (j % d.lanes) + j / d.lanes);
  }
  double value = 1.0;
  for (std::size_t k = 1; k <= l; ++k) {
    const double dk = static_cast<double>(k);
    value = -value * std::sqrt((2.0 * dk - 1.0) / (2.0 * dk));
  }
  first[0] = -value;  // kept negated: the recurrence's start (half_pi_apply_impl.h)
  for (std::size_t n = 1; n <= l; ++n) {
    const double dn = static_cast<double>(n);
    value = -value * std::sqrt((L - dn + 1.0) / (L + dn));
    first[(n & 1) * d.lanes + n / 2] = -value;
  }
}

void apply_transposed(std::size_t l, const double* a_re, const double* a_im, double* b_re,
                      double* b_im, double* scratch) {
  products_of(instruction_set()).complex(l, a_re, a_im, b_re, b_im, scratch);
}

void apply_transposed_real(std::size_t l, const double* x, const double* y, double* b_re, double* b_im,
                           double* scratch) {
  products_of(instruction_set()).real(l, x, y, b_re, b_im, scratch);
}

}  // namespace sphaera::wigner
