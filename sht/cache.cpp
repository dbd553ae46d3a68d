#include "sht/cache.h"

#include <new>
#include <vector>

#include "sht/sht.h"

namespace sphaera::sht::detail {

namespace {

constexpr std::size_t kept_entries = 4;

// Defined before the entries, so that it outlives them: an entry left at
// exit destroys its plans under this lock.
std::mutex planner_lock;
std::mutex cache_mutex;
std::vector<std::shared_ptr<Entry>> entries;  // most recent last, guarded by cache_mutex

bool same_key(const Entry& e, const Grid& grid, int B) {
  const Grid& g = e.geometry.grid;
  return e.tables.B == B && g.rule == grid.rule && g.nlat == grid.nlat && g.nlon == grid.nlon;
}

}  // namespace

std::mutex& planner_mutex() { return planner_lock; }

Entry::~Entry() {
  std::lock_guard<std::mutex> lock(planner_mutex());
  for (fftw_plan p : {plans.forward, plans.backward, plans.real_forward, plans.real_backward})
    if (p != nullptr) fftw_destroy_plan(p);
}

std::shared_ptr<Entry> entry_for(const Grid& grid, int B) {
  std::lock_guard<std::mutex> lock(cache_mutex);
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (!same_key(*entries[i], grid, B)) continue;
    std::shared_ptr<Entry> e = entries[i];
    entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(i));
    entries.push_back(e);
    return e;
  }
  try {
    Grid key = grid;
    key.phi0 = 0.0;
    auto e = std::make_shared<Entry>(make_geometry(key), B);
    if (entries.size() >= kept_entries) entries.erase(entries.begin());
    entries.push_back(e);
    return e;
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

}  // namespace sphaera::sht::detail

namespace sphaera::sht {

void release_cache() {
  std::vector<std::shared_ptr<detail::Entry>> dropped;
  {
    std::lock_guard<std::mutex> lock(detail::cache_mutex);
    dropped.swap(detail::entries);
  }
  // The entries (and their plans) go here, outside the cache's lock.
}

}  // namespace sphaera::sht
