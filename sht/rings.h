// The ring stage of the transforms, for any geometry (geometry.h): the
// longitude FFTs of every ring, between the host's nlat x nlon maps and the
// spectra the Legendre kernels read and write (kernels.h), folded about the
// equator (analysis) or unfolded (synthesis).  Every kernel set (the
// scalar-harmonic kernels, the spin-weighted ones) works on these spectra.
//
// The spectra of a chunk of maps hold, per order slot and map, one run of
// blocks * block_doubles doubles in the kernels' layout, where lane i of
// block b is ring pair b * block_pairs + i of the geometry:
//   analysis   [parity][real, imaginary][lane]: the sum (parity 0) and the
//              difference (parity 1) of the pair's northern and southern
//              rings' Fourier coefficients, times the pair's quadrature
//              factor (Tables::weight); an unpaired ring counts with a zero
//              partner, so both parities hold its own value;
//   synthesis  [hemisphere][real, imaginary][lane]: what the kernels make of
//              the northern (0) and southern (1) ring of each pair; the
//              southern value of an unpaired ring is dropped.
// Order slots: order m >= 0 at slot m; for complex maps order -m (m > 0) at
// slot B - 1 + m.  Slot m holds the ring sums of sum_j F(t, j) e^(-i m 2 pi j / nlon)
// (analysis) or the coefficient of e^(i m 2 pi j / nlon) (synthesis); the
// longitude origin phi0 is the caller's phase, applied per order.  Orders
// the longitudes cannot tell apart (m = m' mod nlon) share a Fourier
// coefficient: analysis reads it for each of them, synthesis adds them up
// (for real maps, the order m of a real synthesis is the pair of
// coefficients e^(+-i m phi)).
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "parallel/address_reserve.h"
#include "sht/cache.h"
#include "sht/engine.h"
#include "sht/kernels.h"
#include "sht/sht.h"

namespace sphaera::sht::detail {

inline std::size_t slot_of(int m, int B) {
  return m >= 0 ? static_cast<std::size_t>(m) : static_cast<std::size_t>(B - 1 - m);
}
inline std::size_t slot_count(int B, bool real) {
  return real ? static_cast<std::size_t>(B) : static_cast<std::size_t>(2 * B - 1);
}

class RingStage {
 public:
  // Sets the stage up for maps of the entry's geometry at bandwidth B
  // (real: real maps and half spectra), with at most `threads` threads.
  Status begin(std::shared_ptr<Entry> entry, int B, bool real, unsigned threads);

  // The spectra of `maps` maps (nlat x nlon each, one after the other, in
  // either layout); real parts only for a stage begun real.
  Status analyse(const parallel::InParts& map, std::size_t maps, const Spectra& spectra, const Execution& exec);

  // The maps of `maps` spectra; the real parts only (a real map) for a
  // stage begun real.
  Status synthesise(const Spectra& spectra, std::size_t maps, const parallel::OutParts& map, const Execution& exec);

  const Geometry& geometry() const { return entry_->geometry; }
  const Tables& tables() const { return entry_->tables; }
  std::size_t run() const { return run_; }
  std::size_t slots() const { return slots_; }
  std::size_t map_size() const { return map_; }

 private:
  struct Scratch {
    Doubles rows, half;
    // Room for what FFTW allocates while it runs a plan, lent to each run.
    parallel::AddressReserve reserve;
  };
  // Where a synthesis bin's value comes from.
  enum class From { plain, conjugate, twice_real };
  struct Source {
    std::size_t slot;
    From from;
  };
  bool prepare(Scratch& s) const;
  // The FFTs of a group's real rows (rows, rrow_ apart) to their half
  // spectra (hrow_ complex elements apart) and back; backward overwrites
  // the half spectra.
  void real_rows_forward(double* rows, double* half) const;
  void real_rows_backward(double* half, double* rows) const;
  void ring_rows(int block, std::ptrdiff_t* ring) const;

  std::shared_ptr<Entry> entry_;
  const RingPlans* plans_ = nullptr;
  int B_ = 0;
  bool real_ = false;
  unsigned threads_ = 1;
  std::size_t nlat_ = 0, nlon_ = 0, map_ = 0;
  std::size_t slots_ = 0, run_ = 0;
  std::size_t crow_ = 0, rrow_ = 0, hrow_ = 0;  // the ring groups' row lengths (cache.h)
  // Analysis: the Fourier coefficient each slot reads, and whether conjugated.
  std::vector<std::size_t> bin_of_slot_;
  std::vector<char> conjugate_;
  // Synthesis: the sources of bin k are sources_[first_[k] .. first_[k+1]).
  std::vector<std::size_t> first_;
  std::vector<Source> sources_;
  std::vector<Scratch> scratch_;
};

}  // namespace sphaera::sht::detail
