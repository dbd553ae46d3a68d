/*
 * Keeps recently used entries and geometries in two short lists under one mutex, and a single
 * spare spectra buffer under another. A lookup moves its match to the end of its list; a miss
 * builds the object, drops the front of a full list and appends the new one. Callers get shared
 * pointers, so eviction frees an object only once nobody else holds it. Locks nest in one order,
 * cache_mutex before the planner's, because evicting an entry can destroy its plans.
 */
#include "sht/cache.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "parallel/address_reserve.h"
#include "sht/engine.h"
#include "sht/sht.h"
#include "sht/spin_tables.h"

namespace sphaera::sht::detail {

namespace {

constexpr std::size_t kept_entries = 4;
constexpr std::size_t kept_geometries = 4;

// Defined before the entries, so that it outlives them: an entry left at
// exit destroys its plans under this lock.
std::mutex planner_lock;
std::mutex cache_mutex;
std::vector<std::shared_ptr<Entry>> entries;  // most recent last, guarded by cache_mutex
std::vector<std::shared_ptr<const Geometry>> geometries;  // likewise

// The kept spectra (engine.h), guarded by spectra_mutex.
std::mutex spectra_mutex;
// Whenever this is null the size below is 0; the two change together under the mutex.
Doubles kept_spectra;
std::size_t kept_spectra_doubles = 0;

// phi0 is left out, so grids that differ only in it share one geometry.
bool same_grid(const Grid& g, const Grid& grid) {
  return g.rule == grid.rule && g.nlat == grid.nlat && g.nlon == grid.nlon;
}

bool same_key(const Entry& e, const Grid& grid, int B) { return e.tables.B == B && same_grid(e.geometry.grid, grid); }

// geometry_for's work, under cache_mutex; throws std::bad_alloc.
std::shared_ptr<const Geometry> find_geometry(const Grid& grid) {
  if (std::shared_ptr<const Geometry> g =
          take_recent(geometries, [&](const Geometry& kept) { return same_grid(kept.grid, grid); }))
    return g;
  Grid key = grid;
  key.phi0 = 0.0;
  auto g = std::make_shared<const Geometry>(make_geometry(key));
  // Evicting after the build means that a build that throws leaves the list as it was.
  if (geometries.size() >= kept_geometries) geometries.erase(geometries.begin());
  geometries.push_back(g);
  return g;
}

}  // namespace

std::mutex& planner_mutex() { return planner_lock; }

bool allocates_when_run(fftw_plan p) {
  char* text = p == nullptr ? nullptr : fftw_sprint_plan(p);
  if (text == nullptr) return true;
  // The names these steps print themselves under in FFTW 3.3.
  static const char* const taking[] = {"buf", "generic", "rader", "bluestein", "transpose", "rdft2-rdft", "thr"};
  bool takes = false;
  // A substring test over the whole printed plan, so nested steps count too; a chance match only
  // errs towards true.
  for (const char* name : taking) takes = takes || std::strstr(text, name) != nullptr;
  std::free(text);
  return takes;
}

std::size_t run_reserve_bytes(bool allocates, std::size_t n, std::size_t rows) {
  return allocates ? parallel::fft_execution_reserve_bytes(n, rows) : 0;
}

// Locks the planner itself, so the last reference to an entry must not be dropped with that lock
// held: std::mutex is not recursive.
Entry::~Entry() {
  std::lock_guard<std::mutex> lock(planner_mutex());
  for (fftw_plan p : {plans.forward, plans.backward, plans.real_forward, plans.real_backward})
    if (p != nullptr) fftw_destroy_plan(p);
}

// The lock is held through the build, so two calls wanting the same new key make it once, while
// other lookups wait.
std::shared_ptr<Entry> entry_for(const Grid& grid, int B) {
  std::lock_guard<std::mutex> lock(cache_mutex);
  if (std::shared_ptr<Entry> e = take_recent(entries, [&](const Entry& kept) { return same_key(kept, grid, B); }))
    return e;
  try {
    auto e = std::make_shared<Entry>(find_geometry(grid), B);
    if (entries.size() >= kept_entries) entries.erase(entries.begin());
    entries.push_back(e);
    return e;
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

SpectraLease::SpectraLease(std::size_t doubles) {
  {
    std::lock_guard<std::mutex> lock(spectra_mutex);
    if (kept_spectra && kept_spectra_doubles >= doubles) {
      buffer_ = std::move(kept_spectra);
      // Records the buffer's real size, not the request: asking for 600 when 1000 are kept leases
      // 1000, and 1000 go back later.
      doubles_ = kept_spectra_doubles;
      kept_spectra_doubles = 0;
      return;
    }
  }
  buffer_ = allocate(doubles);
  doubles_ = buffer_ ? doubles : 0;
}

void SpectraLease::give_back() noexcept {
  if (!buffer_) return;
  Doubles dropped;  // freed outside the lock: the smaller of the two
  if (doubles_ <= kept_spectra_bytes / sizeof(double)) {
    std::lock_guard<std::mutex> lock(spectra_mutex);
    // With leases of 600 and 1000 ending in either order, the 1000 stay kept.
    if (!kept_spectra || kept_spectra_doubles < doubles_) {
      dropped = std::move(kept_spectra);
      kept_spectra = std::move(buffer_);
      kept_spectra_doubles = doubles_;
    }
  }
  buffer_.reset();
  doubles_ = 0;
}

std::shared_ptr<const Geometry> geometry_for(const Grid& grid) {
  std::lock_guard<std::mutex> lock(cache_mutex);
  try {
    return find_geometry(grid);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

}  // namespace sphaera::sht::detail

namespace sphaera::sht {

// A lease still out at this point can put its buffer back afterwards.
void release_cache() {
  std::vector<std::shared_ptr<detail::Entry>> dropped;
  std::vector<std::shared_ptr<const Geometry>> dropped_geometries;
  detail::Doubles dropped_spectra;
  {
    std::lock_guard<std::mutex> lock(detail::cache_mutex);
    dropped.swap(detail::entries);
    dropped_geometries.swap(detail::geometries);
  }
  {
    std::lock_guard<std::mutex> lock(detail::spectra_mutex);
    dropped_spectra = std::move(detail::kept_spectra);
    detail::kept_spectra_doubles = 0;
  }
  // The entries (and their plans) go here, outside the cache's lock.
  detail::release_spin_orders();
}

}  // namespace sphaera::sht
