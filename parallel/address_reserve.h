// Address space held back for a library that ends the process when one of its
// own allocations fails.
//
// FFTW allocates buffers inside the execution of some plans (batched complex
// rows of many lengths, the long rows of large-radix plans) and aborts when
// such an allocation fails, taking the user's session with it.  A worker that
// executes plans therefore holds an AddressReserve a little larger than what
// one execution can take, and lends it out for the duration of each
// execution: the room is mapped again afterwards, so while memory is short
// the worker fails cleanly (lend returns false) at a point where it can report
// out of memory, instead of inside the library.  The room is address space
// only (no page is touched), so holding it costs no memory.
#pragma once

#include <cstddef>
#include <utility>

namespace sphaera::parallel {

class AddressReserve {
 public:
  AddressReserve() = default;
  explicit AddressReserve(std::size_t bytes) { acquire(bytes); }
  ~AddressReserve() { release(); }
  AddressReserve(const AddressReserve&) = delete;
  AddressReserve& operator=(const AddressReserve&) = delete;
  AddressReserve(AddressReserve&& o) noexcept : p_(std::exchange(o.p_, nullptr)), bytes_(std::exchange(o.bytes_, 0)) {}
  AddressReserve& operator=(AddressReserve&& o) noexcept {
    if (this != &o) {
      release();
      p_ = std::exchange(o.p_, nullptr);
      bytes_ = std::exchange(o.bytes_, 0);
    }
    return *this;
  }

  // Whether the room is held.
  bool held() const { return p_ != nullptr || bytes_ == 0; }

  // Runs f with the room given back, then takes it again; false (f has run)
  // when it cannot be had again.
  template <class F>
  bool lend(F&& f) {
    const std::size_t n = bytes_;
    release();
    std::forward<F>(f)();
    return acquire(n);
  }

 private:
  bool acquire(std::size_t bytes);
  void release();

  void* p_ = nullptr;
  std::size_t bytes_ = 0;
};

// The room a worker holds for executions of FFTW plans over `rows` rows of
// `n` complex values: the library's buffers copy at most every row once, and
// a quarter of a megabyte covers its smaller scratch several times over.
std::size_t fft_execution_reserve_bytes(std::size_t n, std::size_t rows);

}  // namespace sphaera::parallel
