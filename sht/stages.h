// What the spin-weighted transforms share with the layouts of the spin-0
// ones: where an order's coefficients sit in the host's matrix, and how a
// chunk of maps' spectra are laid out.
#pragma once

#include <cstddef>

#include "core/sample_grid.h"

namespace sphaera::sht::detail {

// The host positions of the run of order m (degrees |m| .. B-1) in the B x B
// coefficient matrix: the packed sequence read row by row, so each step
// moves one column right, or to the start of the next row.
class HostRun {
 public:
  // From degree l0 >= |m| on.  packed_index counts in int, which holds
  // every position up to the largest bandwidth the engine accepts.
  HostRun(int m, int l0, int B) : B_(static_cast<std::size_t>(B)) {
    const std::size_t p = static_cast<std::size_t>(packed_index(l0, m, B));
    row_ = p / B_;
    col_ = p % B_;
  }
  std::size_t at() const { return row_ + B_ * col_; }
  void next() {
    if (++col_ == B_) {
      col_ = 0;
      ++row_;
    }
  }

 private:
  std::size_t B_, row_ = 0, col_ = 0;
};

// The spectra of a chunk of maps: bin b of map k (of the chunk) is the run
// of `run` doubles at bin(b, k), bin -u being bin nphi - u.
struct Spectra {
  double* data = nullptr;
  std::size_t maps = 0;
  std::size_t run = 0;
  double* bin(std::size_t b, std::size_t k) const { return data + (b * maps + k) * run; }
};

}  // namespace sphaera::sht::detail
