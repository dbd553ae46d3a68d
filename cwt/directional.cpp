#include "cwt/directional.h"

#include <fftw3.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <new>
#include <vector>

#include "core/fftw_threads.h"
#include "cwt/accumulate.h"
#include "wigner/coefficient_layout.h"
#include "wigner/degree_threads.h"
#include "wigner/half_pi.h"

namespace sphaera::cwt {

namespace {

using wigner::Status;

// Row m of the degree's matrix in the order of the accumulation's rows:
// entry i holds Delta_{m, l - i}, i = 0 .. 2l, from row |m| of the quarter
// table by the symmetries of half_pi.h:
//   Delta_{m,-k} = (-1)^(l+m) Delta_{m,k},  Delta_{-m,k} = (-1)^(l+k) Delta_{m,k},
//   Delta_{-m,-k} = (-1)^(m+k) Delta_{m,k}.
void reversed_row(const double* q, long l, long m, double* row) {
  const long am = m < 0 ? -m : m;
  const double* source = q + am * (l + 1);
  // k = l - i >= 0 for i <= l; k = -(i - l) < 0 for i > l.
  if (m >= 0) {
    for (long k = l; k >= 0; --k) row[l - k] = source[k];
    const double sign = ((l + am) & 1) ? -1.0 : 1.0;
    for (long k = 1; k <= l; ++k) row[l + k] = sign * source[k];
  } else {
    for (long k = l; k >= 0; --k) row[l - k] = ((l + k) & 1) ? -source[k] : source[k];
    for (long k = 1; k <= l; ++k) row[l + k] = ((am + k) & 1) ? -source[k] : source[k];
  }
}

// i^p (p of either sign) times (x, y).
inline void times_i_power(long p, double& x, double& y) {
  switch (((p % 4) + 4) % 4) {
    case 1: {
      const double t = x;
      x = -y;
      y = t;
      break;
    }
    case 2:
      x = -x;
      y = -y;
      break;
    case 3: {
      const double t = x;
      x = y;
      y = -t;
      break;
    }
    default:
      break;
  }
}

// A buffer of doubles for FFTW, released however the call ends.  Always on
// a 64-byte boundary: FFTW picks its algorithm by the arrays' alignment, and
// an alignment that changed from call to call (fftw_malloc promises less)
// would change the rounding of the results with it.
struct Buffer {
  double* data = nullptr;
  explicit Buffer(std::size_t n) {
    const std::size_t bytes = ((n * sizeof(double) + 63) / 64) * 64;
    data = static_cast<double*>(std::aligned_alloc(64, bytes == 0 ? 64 : bytes));
    if (data == nullptr) throw std::bad_alloc();
    std::fill(data, data + n, 0.0);
  }
  ~Buffer() { std::free(data); }
  Buffer(const Buffer&) = delete;
  Buffer& operator=(const Buffer&) = delete;
};

// Degrees summed together before they meet the accumulation array X, at
// most: X is then read and written once per this many degrees.
constexpr std::size_t degrees_per_block = 8;

}  // namespace

// The accumulation array X has Ng x 2B x 2B complex entries, real and
// imaginary parts apart: orientation slot r = n mod Ng (the orientations
// sample gamma at 2 pi g / Ng, so orders that differ by Ng fold together
// exactly), row m + B - 1 and column B - 1 - k.  The colatitude DFT is twice
// as long as the grid's axis, so that after the phase e^(-i k pi / (4B)) it
// lands on the half-integer colatitudes (2t + 1) pi / (4B).  The offsets B - 1
// of rows and columns come back as one phase per output sample.
//
// For a real map and a real wavelet only the rows m >= 0 are accumulated;
// the others follow by conjugation.
//
// Threads: the degrees are taken in blocks; the workers first build the
// block's tables, then each adds the block's degrees to the rows m it owns,
// group by group (of a size that does not depend on the workers), each
// group's terms in increasing degree.  Every entry of X is thus summed in the
// same order whatever the thread count.
Status directional(std::size_t B, const double* f_re, const double* f_im, const double* psi_re,
                   const double* psi_im, std::size_t band, std::size_t orientations, double* out_re,
                   double* out_im, const wigner::Execution& exec) {
  const long b = static_cast<long>(B);
  const long N = static_cast<long>(std::min(band, B));
  const long Ng = static_cast<long>(orientations);
  // X keeps the 2B columns the accumulation fills; the colatitude DFT runs
  // over twice that length, one row at a time.
  const std::size_t rows = 2 * B, columns = 2 * B, doubled = 4 * B;
  const std::size_t total = orientations * rows * columns;
  const bool real_result = out_im == nullptr;
  try {
    // Real and imaginary parts in one block, a fixed distance apart (FFTW's
    // choice of algorithm for split arrays may depend on it).
    Buffer X(2 * total);
    struct Part {
      double* data;
    };
    const Part X_re{X.data}, X_im{X.data + total};
    const AccumulateRow accumulate = accumulate_row();
    const unsigned workers = wigner::worker_count(2 * B - 1, exec);
    // Degrees are summed in groups of G consecutive ones (starting at
    // multiples of G) before they meet X, the group's sum first; G depends
    // on B and N only, never on the workers, and keeps a worker's rows of
    // Delta_{n,.} within about 16 MB.
    const std::size_t n_count = static_cast<std::size_t>(2 * N - 1);
    const std::size_t row_bytes = n_count * (2 * B) * sizeof(double);
    const std::size_t G = std::max<std::size_t>(
        1, std::min<std::size_t>(degrees_per_block, (std::size_t{16} << 20) / row_bytes));
    const std::size_t block = std::min<std::size_t>(B, G * workers);  // tables built together
    std::vector<std::vector<double>> tables(block, std::vector<double>(wigner::quarter_doubles(B - 1)));
    std::vector<std::vector<double>> scratch(block,
                                             std::vector<double>(wigner::ParityRows::scratch_doubles(B - 1)));
    // Per worker, for the degrees of one group: the rows Delta_{m,.} of its
    // current m and Delta_{n,.} for |n| < N, each over the 2B columns of X
    // (zero beyond |k| <= l), and the group's sums of one row.
    const std::size_t width = 2 * B;
    std::vector<std::vector<double>> m_rows(workers, std::vector<double>(G * width));
    std::vector<std::vector<double>> n_rows(workers, std::vector<double>(G * n_count * width));
    std::vector<std::vector<double>> sums(workers, std::vector<double>(2 * width));

    for (long first = 0; first < b; first += static_cast<long>(block)) {
      const long last = std::min<long>(b, first + static_cast<long>(block));
      const std::size_t count = static_cast<std::size_t>(last - first);
      if (!wigner::for_each_degree(count, workers, exec, [&](std::size_t i, unsigned) {
            wigner::quarter(static_cast<std::size_t>(first) + i, tables[i].data(), scratch[i].data());
          }))
        return Status::interrupted;
      if (!wigner::for_each_degree(workers, workers, exec, [&](std::size_t owner, unsigned w) {
            double* mrows = m_rows[w].data();
            double* nrows = n_rows[w].data();
            double* sum_re = sums[w].data();
            double* sum_im = sum_re + width;
            for (long g0 = first; g0 < last; g0 += static_cast<long>(G)) {
              const long g1 = std::min<long>(last, g0 + static_cast<long>(G));
              const long top = g1 - 1;  // the group's largest degree
              // Columns B - 1 - top .. B - 1 + top hold every |k| <= top.
              const std::size_t c0 = static_cast<std::size_t>(b - 1 - top);
              const long span = 2 * top + 1;
              auto padded = [&](double* row, const double* q, long l, long m) {
                std::fill(row + c0, row + c0 + span, 0.0);
                reversed_row(q, l, m, row + (b - 1 - l));
              };
              for (long l = g0; l < g1; ++l) {
                const double* q = tables[static_cast<std::size_t>(l - first)].data();
                const long nl = std::min(l, N - 1);
                for (long n = -nl; n <= nl; ++n)
                  padded(nrows + (static_cast<std::size_t>(l - g0) * n_count +
                                  static_cast<std::size_t>(n + N - 1)) *
                                     width,
                         q, l, n);
              }
              for (long m = real_result ? 0 : -top; m <= top; ++m) {
                const long mrow_index = m + b - 1;
                if (static_cast<std::size_t>(mrow_index) % workers != owner) continue;
                const long am = m < 0 ? -m : m;
                const long l_from = std::max(g0, am);
                for (long l = l_from; l < g1; ++l)
                  padded(mrows + static_cast<std::size_t>(l - g0) * width,
                         tables[static_cast<std::size_t>(l - first)].data(), l, m);
                const long nl_top = std::min(top, N - 1);
                for (long n = -nl_top; n <= nl_top; ++n) {
                  const long an = n < 0 ? -n : n;
                  bool any = false;
                  for (long l = std::max(l_from, an); l < g1; ++l) {
                    const std::size_t fm = wigner::host_offset(static_cast<std::size_t>(l), m, B);
                    const std::size_t pn = wigner::host_offset(static_cast<std::size_t>(l), n, B);
                    // c = i^(n-m) f_lm conj(psi_ln)
                    const double ar = psi_re[pn], ai = -psi_im[pn];
                    double cr = f_re[fm] * ar - f_im[fm] * ai;
                    double ci = f_re[fm] * ai + f_im[fm] * ar;
                    if (cr == 0.0 && ci == 0.0) continue;
                    times_i_power(n - m, cr, ci);
                    if (!any) {
                      std::fill(sum_re + c0, sum_re + c0 + span, 0.0);
                      std::fill(sum_im + c0, sum_im + c0 + span, 0.0);
                      any = true;
                    }
                    const double* mrow = mrows + static_cast<std::size_t>(l - g0) * width;
                    const double* nrow = nrows + (static_cast<std::size_t>(l - g0) * n_count +
                                                  static_cast<std::size_t>(n + N - 1)) *
                                                     width;
                    accumulate(sum_re + c0, sum_im + c0, mrow + c0, nrow + c0, span, cr, ci);
                  }
                  if (!any) continue;
                  const long slot = ((n % Ng) + Ng) % Ng;
                  const std::size_t offset =
                      (static_cast<std::size_t>(slot) * rows + static_cast<std::size_t>(mrow_index)) *
                          columns +
                      c0;
                  double* xr = X_re.data + offset;
                  double* xi = X_im.data + offset;
                  for (long i = 0; i < span; ++i) {
                    xr[i] += sum_re[c0 + static_cast<std::size_t>(i)];
                    xi[i] += sum_im[c0 + static_cast<std::size_t>(i)];
                  }
                }
              }
            }
          }))
        return Status::interrupted;
    }

    // A real map and a real wavelet: the rows m < 0 are the conjugates of
    // the rows m > 0, slot -r of row -m at column -k taking slot r of row m
    // at column k (columns B - 1 - k and B - 1 + k).
    if (real_result) {
      for (long m = 1; m <= b - 1; ++m)
        for (long r = 0; r < Ng; ++r) {
          const long mirror = (Ng - r) % Ng;
          const std::size_t from =
              (static_cast<std::size_t>(r) * rows + static_cast<std::size_t>(m + b - 1)) * columns;
          const std::size_t to =
              (static_cast<std::size_t>(mirror) * rows + static_cast<std::size_t>(b - 1 - m)) * columns;
          for (long c = 0; c <= 2 * (b - 1); ++c) {
            X_re.data[to + static_cast<std::size_t>(2 * (b - 1) - c)] =
                X_re.data[from + static_cast<std::size_t>(c)];
            X_im.data[to + static_cast<std::size_t>(2 * (b - 1) - c)] =
                -X_im.data[from + static_cast<std::size_t>(c)];
          }
        }
    }

    // The half-sample phase e^(-i k pi / (4B)), column B - 1 - k.
    const double pi = 3.141592653589793;
    std::vector<double> hr(2 * B - 1), hi(2 * B - 1);
    for (long k = -(b - 1); k <= b - 1; ++k) {
      const double t = -static_cast<double>(k) * pi / static_cast<double>(4 * B);
      hr[static_cast<std::size_t>(b - 1 - k)] = std::cos(t);
      hi[static_cast<std::size_t>(b - 1 - k)] = std::sin(t);
    }
    for (std::size_t r = 0; r < orientations * rows; ++r) {
      double* xr = X_re.data + r * columns;
      double* xi = X_im.data + r * columns;
      for (std::size_t c = 0; c + 1 < 2 * B; ++c) {
        const double a = xr[c], e = xi[c];
        xr[c] = a * hr[c] - e * hi[c];
        xi[c] = a * hi[c] + e * hr[c];
      }
    }

    // The DFT of sign +1 over the three axes, in place: FFTW's split
    // transform (sign -1) with real and imaginary parts exchanged.  First
    // along the colatitude axis, each row padded to 4B and cut back to the
    // 2B colatitudes the grid keeps; then the other two axes.
    const PlannerThreads saved = plan_single_threaded();
    const int ng = static_cast<int>(orientations), nr = static_cast<int>(rows),
              nc = static_cast<int>(columns);
    Buffer pad(2 * doubled);
    const Part pad_re{pad.data}, pad_im{pad.data + doubled};
    fftw_iodim along_k{static_cast<int>(doubled), 1, 1};
    fftw_iodim along_n{ng, nr * nc, nr * nc};
    fftw_iodim n_loops[2] = {{nr, nc, nc}, {nc, 1, 1}};
    fftw_iodim along_m{nr, nc, nc};
    fftw_iodim m_loops[2] = {{ng, nr * nc, nr * nc}, {nc, 1, 1}};
    fftw_plan plans[3] = {fftw_plan_guru_split_dft(1, &along_k, 0, nullptr, pad_im.data, pad_re.data,
                                                   pad_im.data, pad_re.data, FFTW_ESTIMATE),
                          ng > 1 ? fftw_plan_guru_split_dft(1, &along_n, 2, n_loops, X_im.data, X_re.data,
                                                            X_im.data, X_re.data, FFTW_ESTIMATE)
                                 : nullptr,
                          fftw_plan_guru_split_dft(1, &along_m, 2, m_loops, X_im.data, X_re.data, X_im.data,
                                                   X_re.data, FFTW_ESTIMATE)};
    const bool made = plans[0] != nullptr && (ng == 1 || plans[1] != nullptr) && plans[2] != nullptr;
    if (made) {
      for (std::size_t r = 0; r < orientations * rows; ++r) {
        double* xr = X_re.data + r * columns;
        double* xi = X_im.data + r * columns;
        std::copy(xr, xr + columns, pad_re.data);
        std::copy(xi, xi + columns, pad_im.data);
        std::fill(pad_re.data + columns, pad_re.data + doubled, 0.0);
        std::fill(pad_im.data + columns, pad_im.data + doubled, 0.0);
        fftw_execute_split_dft(plans[0], pad_im.data, pad_re.data, pad_im.data, pad_re.data);
        std::copy(pad_re.data, pad_re.data + columns, xr);
        std::copy(pad_im.data, pad_im.data + columns, xi);
      }
      for (int k = 1; k < 3; ++k)
        if (plans[k] != nullptr) fftw_execute_split_dft(plans[k], X_im.data, X_re.data, X_im.data, X_re.data);
    }
    for (fftw_plan p : plans)
      if (p != nullptr) fftw_destroy_plan(p);
    restore_planner_threads(saved);
    if (!made) return Status::out_of_memory;

    // W(t, j, g) = Y[g][j][t] e^(-2 pi i (B - 1)(2j + t) / (4B)).
    std::vector<double> er(doubled), ei(doubled);
    for (std::size_t a = 0; a < doubled; ++a) {
      const double t = -2.0 * pi * static_cast<double>(a) / static_cast<double>(doubled);
      er[a] = std::cos(t);
      ei[a] = std::sin(t);
    }
    const std::size_t side = 2 * B;
    for (std::size_t g = 0; g < orientations; ++g)
      for (std::size_t j = 0; j < side; ++j) {
        const double* yr = X_re.data + (g * rows + j) * columns;
        const double* yi = X_im.data + (g * rows + j) * columns;
        double* wr = out_re + g * side * side + j * side;
        double* wi = out_im != nullptr ? out_im + g * side * side + j * side : nullptr;
        for (std::size_t t = 0; t < side; ++t) {
          const std::size_t a = ((B - 1) * (2 * j + t)) % doubled;
          wr[t] = yr[t] * er[a] - yi[t] * ei[a];
          if (wi != nullptr) wi[t] = yr[t] * ei[a] + yi[t] * er[a];
        }
      }
    return Status::ok;
  } catch (const std::bad_alloc&) {
    return Status::out_of_memory;
  }
}

}  // namespace sphaera::cwt
