#include "sht/rings.h"

#include <fftw3.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <mutex>
#include <new>
#include <vector>

#include "core/fftw_threads.h"
#include "core/planning_reserve.h"
#include "sht/ring_copy.h"

namespace sphaera::sht::detail {

namespace {

static_assert(fft_rows == 2 * block_pairs, "a ring group is the two rings of every pair of a block");

// The lengths of real rows done as complex rows of half the length: the
// powers of two from 16 to 256, where FFTW's estimated plans for batches of
// real rows run 1.3 to 2.3 times slower than the complex rows of half the
// length and the split together (measured for this engine's rows; at other
// lengths the two are level or the real plans are faster).
bool real_rows_by_half(int n) { return n >= 16 && n <= 256 && (n & (n - 1)) == 0; }

std::vector<double> half_twiddles(int n) {
  std::vector<double> w(static_cast<std::size_t>(n / 2 + 2));
  const long double two_pi = 6.283185307179586476925286766559005768L;
  for (int k = 0; 2 * k <= n / 2; ++k) {
    const long double a = two_pi * static_cast<long double>(k) / static_cast<long double>(n);
    const bool quarter = 4 * k == n;  // exactly i
    w[static_cast<std::size_t>(2 * k)] = quarter ? 0.0 : static_cast<double>(std::cos(a));
    w[static_cast<std::size_t>(2 * k + 1)] = quarter ? 1.0 : static_cast<double>(std::sin(a));
  }
  return w;
}

// A real row x of n = 2h samples read as h complex ones, z_j = x_2j +
// i x_2j+1, has the spectrum Z = E + i O of its even and odd samples: in
// place, Z_0 .. Z_h-1 becomes the half spectrum X_0 .. X_h of x, where
// X_k = E_k + e^(-2 pi i k / n) O_k and X_h-k = conj(E_k - e^(..) O_k).
void split_half_spectrum(const double* tw, std::size_t h, double* z) {
  const double z0 = z[0], z1 = z[1];
  z[0] = z0 + z1;
  z[1] = 0.0;
  z[2 * h] = z0 - z1;
  z[2 * h + 1] = 0.0;
  for (std::size_t k = 1; 2 * k <= h; ++k) {
    double* a = z + 2 * k;
    double* b = z + 2 * (h - k);
    const double er = 0.5 * (a[0] + b[0]), ei = 0.5 * (a[1] - b[1]);
    const double orr = 0.5 * (a[1] + b[1]), oi = -0.5 * (a[0] - b[0]);
    const double c = tw[2 * k], s = -tw[2 * k + 1];
    const double tr = c * orr - s * oi, ti = c * oi + s * orr;
    a[0] = er + tr;
    a[1] = ei + ti;
    b[0] = er - tr;
    b[1] = ti - ei;
  }
}

// The inverse, up to the factor 2 a c2r transform has: in place, the half
// spectrum X_0 .. X_h (the imaginary parts of X_0 and X_h ignored) becomes
// Z_k = (X_k + conj X_h-k) + i e^(2 pi i k / n) (X_k - conj X_h-k), whose
// unnormalised inverse transform of length h is n x read as complex samples.
void merge_half_spectrum(const double* tw, std::size_t h, double* z) {
  const double x0 = z[0], xh = z[2 * h];
  z[0] = x0 + xh;
  z[1] = x0 - xh;
  for (std::size_t k = 1; 2 * k <= h; ++k) {
    double* a = z + 2 * k;
    double* b = z + 2 * (h - k);
    const double sr = a[0] + b[0], si = a[1] - b[1];
    const double dr = a[0] - b[0], di = a[1] + b[1];
    const double c = tw[2 * k], s = tw[2 * k + 1];
    // T = i w D, w = c + i s.
    const double tr = -(c * di + s * dr), ti = c * dr - s * di;
    a[0] = sr + tr;
    a[1] = si + ti;
    b[0] = sr - tr;
    b[1] = ti - si;
  }
}

// The ring plans of this entry, made on first use on the calling thread
// (with FFTW's planner set to one thread, and set back afterwards).
const RingPlans* ring_plans(Entry& e, bool real) {
  std::lock_guard<std::mutex> lock(planner_mutex());
  RingPlans& p = e.plans;
  if (real ? (p.real_forward != nullptr && p.real_backward != nullptr) : (p.forward != nullptr && p.backward != nullptr))
    return &p;
  const int n = static_cast<int>(e.geometry.grid.nlon);
  const int crow = complex_row(n), rrow = real_row(n), hrow = half_row(n);
  // Estimated, never measured: a measured plan is chosen by timing, so two
  // sessions could round the same map differently, and a user's results
  // must repeat bit for bit from one session to the next.  Measuring would
  // win 0-3% of a call at B = 1024 and up to 14% at B = 256, and cost the
  // first call of each bandwidth 0.1-0.5 s.  Without buffering: a buffered
  // plan allocates its buffers each time it runs, and FFTW ends the process
  // when that allocation fails (a synthesis at B = 600 with a few tens of
  // MB left did so); unbuffered plans of the lengths maps have allocate
  // while planning, inside the reserve below.  They cost up to a few
  // percent of a call.  Lengths FFTW plans only with buffers (some odd
  // ones of real rows) get buffered plans.
  const unsigned flag_sets[] = {FFTW_ESTIMATE | FFTW_NO_BUFFERING, FFTW_ESTIMATE};
  // FFTW ends the process when one of its own allocations fails: room for
  // them is had first, and given back just before planning.  The reserve is
  // eight times what the nine modules' plans need for rings of this length,
  // a margin for these batched rows of 16 rings.
  void* reserve = std::malloc(8 * planning_reserve_bytes((n + 1) / 2));
  if (reserve == nullptr) return nullptr;
  const PlannerThreads saved = plan_single_threaded();
  if (real) {
    Doubles rows = allocate(static_cast<std::size_t>(fft_rows) * rrow);
    Doubles bins = allocate(static_cast<std::size_t>(fft_rows) * 2 * hrow);
    p.real_by_half = real_rows_by_half(n);
    bool twiddles = true;
    if (p.real_by_half) {
      try {
        p.half_twiddle = half_twiddles(n);
      } catch (const std::bad_alloc&) {
        twiddles = false;
      }
    }
    if (rows && bins && twiddles) {
      fftw_complex* h = reinterpret_cast<fftw_complex*>(bins.get());
      fftw_complex* z = reinterpret_cast<fftw_complex*>(rows.get());
      const int half = n / 2;
      std::free(reserve);
      reserve = nullptr;
      for (const unsigned flags : flag_sets) {
        if (p.real_by_half) {
          if (p.real_forward == nullptr)
            p.real_forward = fftw_plan_many_dft(1, &half, fft_rows, z, nullptr, 1, rrow / 2, h, nullptr, 1, hrow,
                                                FFTW_FORWARD, flags);
          if (p.real_backward == nullptr)
            p.real_backward = fftw_plan_many_dft(1, &half, fft_rows, h, nullptr, 1, hrow, z, nullptr, 1, rrow / 2,
                                                 FFTW_BACKWARD, flags);
          continue;
        }
        if (p.real_forward == nullptr)
          p.real_forward =
              fftw_plan_many_dft_r2c(1, &n, fft_rows, rows.get(), nullptr, 1, rrow, h, nullptr, 1, hrow, flags);
        if (p.real_backward == nullptr)
          p.real_backward =
              fftw_plan_many_dft_c2r(1, &n, fft_rows, h, nullptr, 1, hrow, rows.get(), nullptr, 1, rrow, flags);
      }
    }
  } else {
    Doubles rows = allocate(static_cast<std::size_t>(fft_rows) * 2 * crow);
    if (rows) {
      fftw_complex* z = reinterpret_cast<fftw_complex*>(rows.get());
      std::free(reserve);
      reserve = nullptr;
      for (const unsigned flags : flag_sets) {
        if (p.forward == nullptr)
          p.forward = fftw_plan_many_dft(1, &n, fft_rows, z, nullptr, 1, crow, z, nullptr, 1, crow, FFTW_FORWARD, flags);
        if (p.backward == nullptr)
          p.backward = fftw_plan_many_dft(1, &n, fft_rows, z, nullptr, 1, crow, z, nullptr, 1, crow, FFTW_BACKWARD, flags);
      }
    }
  }
  std::free(reserve);
  restore_planner_threads(saved);
  if (real)
    p.real_allocates = allocates_when_run(p.real_forward) || allocates_when_run(p.real_backward);
  else
    p.complex_allocates = allocates_when_run(p.forward) || allocates_when_run(p.backward);
  const bool ok = real ? (p.real_forward != nullptr && p.real_backward != nullptr)
                       : (p.forward != nullptr && p.backward != nullptr);
  return ok ? &p : nullptr;
}

}  // namespace

Status RingStage::begin(std::shared_ptr<Entry> entry, int B, bool real, unsigned threads) {
  entry_ = std::move(entry);
  B_ = B;
  real_ = real;
  threads_ = threads;
  const Geometry& g = entry_->geometry;
  nlat_ = g.grid.nlat;
  nlon_ = g.grid.nlon;
  map_ = nlat_ * nlon_;
  slots_ = slot_count(B, real);
  run_ = static_cast<std::size_t>(entry_->tables.blocks) * block_doubles;
  const int n = static_cast<int>(nlon_);
  crow_ = static_cast<std::size_t>(complex_row(n));
  rrow_ = static_cast<std::size_t>(real_row(n));
  hrow_ = static_cast<std::size_t>(half_row(n));
  plans_ = ring_plans(*entry_, real);
  if (plans_ == nullptr) return Status::out_of_memory;

  // Which Fourier coefficient each order lands on: m mod nlon, and for a
  // real map's half spectrum k > nlon/2 is the conjugate of nlon - k.
  const std::size_t bins = real ? nlon_ / 2 + 1 : nlon_;
  try {
    bin_of_slot_.assign(slots_, 0);
    conjugate_.assign(slots_, 0);
    std::vector<std::vector<Source>> by_bin(bins);
    for (int m = real ? 0 : -(B - 1); m < B; ++m) {
      const std::size_t slot = slot_of(m, B);
      std::size_t k = fourier_bin(m, nlon_);
      From from = From::plain;
      if (real) {
        if (k > nlon_ / 2) {
          k = nlon_ - k;
          conjugate_[slot] = 1;
          from = From::conjugate;
        }
        // A bin whose imaginary part the half-spectrum transform ignores
        // (0, and nlon/2 for even nlon) takes an order m > 0 as the real
        // part of both its terms e^(+-i m phi).
        if (m > 0 && (k == 0 || 2 * k == nlon_)) from = From::twice_real;
      }
      bin_of_slot_[slot] = k;
      by_bin[k].push_back(Source{slot, from});
    }
    first_.assign(bins + 1, 0);
    sources_.clear();
    for (std::size_t k = 0; k < bins; ++k) {
      first_[k] = sources_.size();
      sources_.insert(sources_.end(), by_bin[k].begin(), by_bin[k].end());
    }
    first_[bins] = sources_.size();
  } catch (const std::bad_alloc&) {
    return Status::out_of_memory;
  }
  return Status::ok;
}

bool RingStage::prepare(Scratch& s) const {
  if (s.rows) return true;
  const std::size_t rows = static_cast<std::size_t>(fft_rows) * (real_ ? rrow_ : 2 * crow_);
  s.reserve = parallel::AddressReserve(
      run_reserve_bytes(real_ ? plans_->real_allocates : plans_->complex_allocates, nlon_, fft_rows));
  if (!s.reserve.held()) return false;
  s.rows = allocate(rows);
  if (real_) s.half = allocate(static_cast<std::size_t>(fft_rows) * 2 * hrow_);
  return s.rows && (!real_ || s.half);
}

void RingStage::real_rows_forward(double* rows, double* half) const {
  if (!plans_->real_by_half) {
    fftw_execute_dft_r2c(plans_->real_forward, rows, reinterpret_cast<fftw_complex*>(half));
    return;
  }
  fftw_execute_dft(plans_->real_forward, reinterpret_cast<fftw_complex*>(rows), reinterpret_cast<fftw_complex*>(half));
  for (int r = 0; r < fft_rows; ++r)
    split_half_spectrum(plans_->half_twiddle.data(), nlon_ / 2, half + 2 * static_cast<std::size_t>(r) * hrow_);
}

void RingStage::real_rows_backward(double* half, double* rows) const {
  if (!plans_->real_by_half) {
    fftw_execute_dft_c2r(plans_->real_backward, reinterpret_cast<fftw_complex*>(half), rows);
    return;
  }
  for (int r = 0; r < fft_rows; ++r)
    merge_half_spectrum(plans_->half_twiddle.data(), nlon_ / 2, half + 2 * static_cast<std::size_t>(r) * hrow_);
  fftw_execute_dft(plans_->real_backward, reinterpret_cast<fftw_complex*>(half), reinterpret_cast<fftw_complex*>(rows));
}

// The ring of row r (< fft_rows) of a block: the northern rings of its pairs
// then their southern ones; -1 for an absent partner or past the last pair.
void RingStage::ring_rows(int block, std::ptrdiff_t* ring) const {
  const std::vector<RingPair>& pairs = entry_->geometry.pairs;
  for (int r = 0; r < fft_rows; ++r) {
    const std::size_t pair = static_cast<std::size_t>(block * block_pairs + r % block_pairs);
    if (pair >= pairs.size())
      ring[r] = -1;
    else
      ring[r] = r < block_pairs ? static_cast<std::ptrdiff_t>(pairs[pair].north) : pairs[pair].south;
  }
}

Status RingStage::analyse(const parallel::InParts& map, std::size_t maps, const Spectra& spectra,
                          const Execution& exec) {
  const Tables& t = entry_->tables;
  const std::size_t n = nlon_, nlat = nlat_;
  const bool real = real_;
  const FoldBins fold = kernel_set().fold_bins;
  return run_items(static_cast<std::size_t>(t.blocks), threads_, exec, scratch_, [&](std::size_t item, Scratch& s) {
    if (!prepare(s)) return false;
    const int b = static_cast<int>(item);
    std::ptrdiff_t ring[fft_rows];
    ring_rows(b, ring);
    const GroupRows rows_of = group_rows(ring);
    for (std::size_t k = 0; k < maps; ++k) {
      double* rows = s.rows.get();
      copy_to_rows(map.from(k * map_), nlat, n, ring, rows_of, !real, rows, real ? rrow_ : crow_);
      const double* z;
      std::size_t stride;  // complex elements per row
      // FFTW may allocate while it runs a plan, and ends the process when
      // that fails: the run gets the worker's reserve, which must be had
      // back afterwards.
      const bool room = s.reserve.lend([&] {
        if (real)
          real_rows_forward(rows, s.half.get());
        else
          fftw_execute_dft(plans_->forward, reinterpret_cast<fftw_complex*>(rows), reinterpret_cast<fftw_complex*>(rows));
      });
      if (!room) return false;
      if (real) {
        z = s.half.get();
        stride = hrow_;
      } else {
        z = rows;
        stride = crow_;
      }
      const double* w = t.weight.data() + static_cast<std::size_t>(b) * block_pairs;
      for (std::size_t slot = 0; slot < slots_; ++slot) {
        const std::size_t bin = bin_of_slot_[slot];
        const double sign = conjugate_[slot] ? -1.0 : 1.0;
        double* out = spectra.at(slot, k) + static_cast<std::size_t>(b) * block_doubles;
        // Two adjacent bins of the same sign together where the kernels can
        // (ascending for the orders m >= 0, descending for m < 0).
        if (fold != nullptr && slot + 1 < slots_ && conjugate_[slot + 1] == conjugate_[slot]) {
          double* next = spectra.at(slot + 1, k) + static_cast<std::size_t>(b) * block_doubles;
          if (bin_of_slot_[slot + 1] == bin + 1) {
            fold(z, stride, bin, w, sign, out, next);
            ++slot;
            continue;
          }
          if (bin > 0 && bin_of_slot_[slot + 1] == bin - 1) {
            fold(z, stride, bin - 1, w, sign, next, out);
            ++slot;
            continue;
          }
        }
        for (int lane = 0; lane < block_pairs; ++lane) {
          const double wt = w[lane];  // zero past the last pair
          const double* north = z + 2 * (static_cast<std::size_t>(lane) * stride + bin);
          const double* south = z + 2 * (static_cast<std::size_t>(lane + block_pairs) * stride + bin);
          out[lane] = (north[0] + south[0]) * wt;
          out[block_pairs + lane] = sign * ((north[1] + south[1]) * wt);
          out[2 * block_pairs + lane] = (north[0] - south[0]) * wt;
          out[3 * block_pairs + lane] = sign * ((north[1] - south[1]) * wt);
        }
      }
    }
    return true;
  });
}

// How many bins ahead a synthesis asks for a bin's block of spectra: each
// bin's block is a run of its own, far from the last one's (measured: 2%
// of a real synthesis at B = 256 and 1024; asking ahead for the analysis's
// writes gained nothing).
constexpr std::size_t fetch_bins = 8;

Status RingStage::synthesise(const Spectra& spectra, std::size_t maps, const parallel::OutParts& map,
                             const Execution& exec) {
  const Tables& t = entry_->tables;
  const std::size_t n = nlon_, nlat = nlat_;
  const bool real = real_;
  return run_items(static_cast<std::size_t>(t.blocks), threads_, exec, scratch_, [&](std::size_t item, Scratch& s) {
    if (!prepare(s)) return false;
    const int b = static_cast<int>(item);
    std::ptrdiff_t ring[fft_rows];
    ring_rows(b, ring);
    const GroupRows rows_of = group_rows(ring);
    const std::size_t stride = real ? hrow_ : crow_;  // complex elements per row
    const std::size_t bins = real ? n / 2 + 1 : n;
    const UnfoldBins unfold = kernel_set().unfold_bins;
    double* z = real ? s.half.get() : s.rows.get();
    for (std::size_t k = 0; k < maps; ++k) {
      // Bin `bin`'s block when it is one order's alone, plain (the common
      // case, every bin of a grid with nlon >= 2B - 1 longitudes), or none
      // (null); false when it takes more.
      auto plain_block = [&](std::size_t bin, const double** from) {
        const std::size_t first = first_[bin], last = first_[bin + 1];
        if (last == first) {
          *from = nullptr;
          return true;
        }
        if (last - first > 1 || sources_[first].from != From::plain) return false;
        *from = spectra.at(sources_[first].slot, k) + static_cast<std::size_t>(b) * block_doubles;
        return true;
      };
      auto fetch_ahead = [&](std::size_t bin) {
        if (bin + fetch_bins < bins && first_[bin + fetch_bins] < first_[bin + fetch_bins + 1]) {
          const double* ahead =
              spectra.at(sources_[first_[bin + fetch_bins]].slot, k) + static_cast<std::size_t>(b) * block_doubles;
          for (int line = 0; line < block_doubles; line += 8) __builtin_prefetch(ahead + line, 0);
        }
      };
      for (std::size_t bin = 0; bin < bins; ++bin) {
        fetch_ahead(bin);
        const double* block = nullptr;
        if (plain_block(bin, &block)) {
          // Two such bins together where the kernels can.
          const double* next = nullptr;
          if (unfold != nullptr && bin + 1 < bins && plain_block(bin + 1, &next)) {
            fetch_ahead(bin + 1);
            unfold(block, next, z, stride, bin);
            ++bin;
            continue;
          }
          for (int r = 0; r < fft_rows; ++r) {
            double* to = z + 2 * (static_cast<std::size_t>(r) * stride + bin);
            const int h = r / block_pairs, lane = r % block_pairs;
            to[0] = block == nullptr ? 0.0 : block[2 * h * block_pairs + lane];
            to[1] = block == nullptr ? 0.0 : block[(2 * h + 1) * block_pairs + lane];
          }
          continue;
        }
        const std::size_t first = first_[bin], last = first_[bin + 1];
        for (int r = 0; r < fft_rows; ++r) {
          double* to = z + 2 * (static_cast<std::size_t>(r) * stride + bin);
          const int h = r / block_pairs, lane = r % block_pairs;
          double re = 0.0, im = 0.0;
          for (std::size_t i = first; i < last; ++i) {
            const Source& src = sources_[i];
            const double* from = spectra.at(src.slot, k) + static_cast<std::size_t>(b) * block_doubles;
            const double a = from[2 * h * block_pairs + lane];
            const double c = from[(2 * h + 1) * block_pairs + lane];
            if (src.from == From::plain) {
              re += a;
              im += c;
            } else if (src.from == From::conjugate) {
              re += a;
              im -= c;
            } else {
              re += 2.0 * a;
            }
          }
          to[0] = re;
          to[1] = im;
        }
      }
      double* rows = s.rows.get();
      const bool room = s.reserve.lend([&] {
        if (real)
          real_rows_backward(z, rows);
        else
          fftw_execute_dft(plans_->backward, reinterpret_cast<fftw_complex*>(z), reinterpret_cast<fftw_complex*>(z));
      });
      if (!room) return false;
      copy_from_rows(rows, !real, real ? rrow_ : crow_, ring, rows_of, nlat, n, map.from(k * map_));
    }
    return true;
  });
}

}  // namespace sphaera::sht::detail
