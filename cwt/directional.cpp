#include "cwt/directional.h"

#include <fftw3.h>

#include <algorithm>
#include <cmath>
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
    case 1: { const double t = x; x = -y; y = t; break; }
    case 2: x = -x; y = -y; break;
    case 3: { const double t = x; x = y; y = -t; break; }
    default: break;
  }
}

// FFTW's buffer of doubles, released however the call ends.
struct Buffer {
  double* data = nullptr;
  explicit Buffer(std::size_t n) {
    data = static_cast<double*>(fftw_malloc(n * sizeof(double)));
    if (data == nullptr) throw std::bad_alloc();
    std::fill(data, data + n, 0.0);
  }
  ~Buffer() { fftw_free(data); }
  Buffer(const Buffer&) = delete;
  Buffer& operator=(const Buffer&) = delete;
};

// Degrees taken together per worker: each row of X then takes the terms of
// this many degrees while it is in cache.
constexpr std::size_t degrees_per_block = 8;

}  // namespace

// The accumulation array X has Ng x 2B x 4B complex entries, real and
// imaginary parts apart: orientation slot r = n mod Ng (the orientations
// sample gamma at 2 pi g / Ng, so orders that differ by Ng fold together
// exactly), row m + B - 1 and column B - 1 - k, the colatitude axis twice as
// long as the grid so that its FFT lands on the half-integer colatitudes
// (2t + 1) pi / (4B) after the phase e^(-i k pi / (4B)).  The offsets B - 1
// of rows and columns come back as one phase per output sample.
//
// For a real map and a real wavelet only the rows m >= 0 are accumulated;
// the others follow by conjugation.
//
// Threads: the degrees are taken in blocks; the workers first build the
// block's tables, then each adds every degree of the block, in increasing
// order, to the rows m it owns.  Every entry of X is thus summed in the same
// order whatever the thread count.
Status directional(std::size_t B, const double* f_re, const double* f_im, const double* psi_re,
                   const double* psi_im, std::size_t band, std::size_t orientations,
                   double* out_re, double* out_im, const wigner::Execution& exec) {
  const long b = static_cast<long>(B);
  const long N = static_cast<long>(std::min(band, B));
  const long Ng = static_cast<long>(orientations);
  const std::size_t rows = 2 * B, columns = 4 * B;
  const std::size_t total = orientations * rows * columns;
  const bool real_result = out_im == nullptr;
  try {
    Buffer X_re(total), X_im(total);
    const AccumulateRow accumulate = accumulate_row();
    const unsigned workers = wigner::worker_count(2 * B - 1, exec);
    const std::size_t block = std::min<std::size_t>(B, degrees_per_block * workers);
    std::vector<std::vector<double>> tables(block, std::vector<double>(wigner::quarter_doubles(B - 1)));
    std::vector<std::vector<double>> scratch(block, std::vector<double>(2 * B));
    // Per worker: its row of Delta_{m,.} and, per degree of the block, the
    // rows Delta_{n,.} for |n| < N.
    std::vector<std::vector<double>> m_rows(workers, std::vector<double>(2 * B));
    std::vector<std::vector<double>> n_rows(
        workers, std::vector<double>(block * static_cast<std::size_t>(2 * N - 1) * (2 * B)));

    for (long first = 0; first < b; first += static_cast<long>(block)) {
      const long last = std::min<long>(b, first + static_cast<long>(block));
      const std::size_t count = static_cast<std::size_t>(last - first);
      if (!wigner::for_each_degree(count, workers, exec, [&](std::size_t i, unsigned) {
            wigner::quarter(static_cast<std::size_t>(first) + i, tables[i].data(), scratch[i].data());
          }))
        return Status::interrupted;
      if (!wigner::for_each_degree(workers, workers, exec, [&](std::size_t owner, unsigned w) {
            double* mrow = m_rows[w].data();
            double* nrows = n_rows[w].data();
            const std::size_t n_stride = static_cast<std::size_t>(2 * N - 1) * (2 * B);
            for (long l = first; l < last; ++l) {
              const double* q = tables[static_cast<std::size_t>(l - first)].data();
              const long nl = std::min(l, N - 1);
              const long width = 2 * l + 1;
              double* mine = nrows + static_cast<std::size_t>(l - first) * n_stride;
              for (long n = -nl; n <= nl; ++n) reversed_row(q, l, n, mine + (n + nl) * width);
            }
            for (long m = real_result ? 0 : -(b - 1); m <= b - 1; ++m) {
              const long mrow_index = m + b - 1;
              if (static_cast<std::size_t>(mrow_index) % workers != owner) continue;
              const long am = m < 0 ? -m : m;
              for (long l = std::max(first, am); l < last; ++l) {
                const double* q = tables[static_cast<std::size_t>(l - first)].data();
                const long nl = std::min(l, N - 1);
                const long width = 2 * l + 1;
                const double* mine = nrows + static_cast<std::size_t>(l - first) * n_stride;
                const long column0 = (b - 1) - l;
                const std::size_t fm = wigner::host_offset(static_cast<std::size_t>(l), m, B);
                bool row_made = false;
                for (long n = -nl; n <= nl; ++n) {
                  const std::size_t pn = wigner::host_offset(static_cast<std::size_t>(l), n, B);
                  // c = i^(n-m) f_lm conj(psi_ln)
                  const double ar = psi_re[pn], ai = -psi_im[pn];
                  double cr = f_re[fm] * ar - f_im[fm] * ai;
                  double ci = f_re[fm] * ai + f_im[fm] * ar;
                  if (cr == 0.0 && ci == 0.0) continue;
                  times_i_power(n - m, cr, ci);
                  if (!row_made) {
                    reversed_row(q, l, m, mrow);
                    row_made = true;
                  }
                  const long slot = ((n % Ng) + Ng) % Ng;
                  const std::size_t offset =
                      (static_cast<std::size_t>(slot) * rows + static_cast<std::size_t>(mrow_index)) * columns +
                      static_cast<std::size_t>(column0);
                  double* xr = X_re.data + offset;
                  double* xi = X_im.data + offset;
                  accumulate(xr, xi, mrow, mine + (n + nl) * width, width, cr, ci);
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
          const std::size_t from = (static_cast<std::size_t>(r) * rows + static_cast<std::size_t>(m + b - 1)) * columns;
          const std::size_t to = (static_cast<std::size_t>(mirror) * rows + static_cast<std::size_t>(b - 1 - m)) * columns;
          for (long c = 0; c <= 2 * (b - 1); ++c) {
            X_re.data[to + static_cast<std::size_t>(2 * (b - 1) - c)] = X_re.data[from + static_cast<std::size_t>(c)];
            X_im.data[to + static_cast<std::size_t>(2 * (b - 1) - c)] = -X_im.data[from + static_cast<std::size_t>(c)];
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
    // along the colatitude axis (contiguous, every row); the other two axes
    // then only for the 2B colatitudes the grid keeps.
    const PlannerThreads saved = plan_single_threaded();
    const int ng = static_cast<int>(orientations), nr = static_cast<int>(rows), nc = static_cast<int>(columns);
    const int kept = static_cast<int>(2 * B);
    fftw_iodim along_k{nc, 1, 1};
    fftw_iodim k_loops[2] = {{ng, nr * nc, nr * nc}, {nr, nc, nc}};
    fftw_iodim along_n{ng, nr * nc, nr * nc};
    fftw_iodim n_loops[2] = {{nr, nc, nc}, {kept, 1, 1}};
    fftw_iodim along_m{nr, nc, nc};
    fftw_iodim m_loops[2] = {{ng, nr * nc, nr * nc}, {kept, 1, 1}};
    fftw_plan plans[3] = {
        fftw_plan_guru_split_dft(1, &along_k, 2, k_loops, X_im.data, X_re.data, X_im.data, X_re.data,
                                 FFTW_ESTIMATE),
        ng > 1 ? fftw_plan_guru_split_dft(1, &along_n, 2, n_loops, X_im.data, X_re.data, X_im.data,
                                          X_re.data, FFTW_ESTIMATE)
               : nullptr,
        fftw_plan_guru_split_dft(1, &along_m, 2, m_loops, X_im.data, X_re.data, X_im.data, X_re.data,
                                 FFTW_ESTIMATE)};
    const bool made = plans[0] != nullptr && (ng == 1 || plans[1] != nullptr) && plans[2] != nullptr;
    if (made)
      for (fftw_plan p : plans)
        if (p != nullptr) fftw_execute_split_dft(p, X_im.data, X_re.data, X_im.data, X_re.data);
    for (fftw_plan p : plans)
      if (p != nullptr) fftw_destroy_plan(p);
    restore_planner_threads(saved);
    if (!made) return Status::out_of_memory;

    // W(t, j, g) = Y[g][j][t] e^(-2 pi i (B - 1)(2j + t) / (4B)).
    std::vector<double> er(columns), ei(columns);
    for (std::size_t a = 0; a < columns; ++a) {
      const double t = -2.0 * pi * static_cast<double>(a) / static_cast<double>(columns);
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
          const std::size_t a = ((B - 1) * (2 * j + t)) % columns;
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
