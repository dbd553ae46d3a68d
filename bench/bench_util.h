// Small helpers shared by the benchmark programs: wall-clock timing, order
// statistics of repeated timings, the process's resident memory, and random
// test data.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <random>
#include <thread>
#include <vector>

namespace sphaera::bench {

inline double now_seconds() {
  using clock = std::chrono::steady_clock;
  return std::chrono::duration<double>(clock::now().time_since_epoch()).count();
}

// Each timed job starts once the threads of the one before it have gone to
// sleep: the engine's idle threads watch for the next run for 0.2 ms, and
// a peer timed right after ours would share its CPUs with them (at B = 64
// on 8 threads that doubled libsharp's time).
template <class F>
double seconds_of(F&& job) {
  std::this_thread::sleep_for(std::chrono::milliseconds(1));
  const double t0 = now_seconds();
  job();
  return now_seconds() - t0;
}

struct Stats {
  double median = 0.0, min = 0.0, max = 0.0;
};

inline Stats stats_of(std::vector<double> t) {
  Stats s;
  if (t.empty()) return s;
  std::sort(t.begin(), t.end());
  const std::size_t n = t.size();
  s.median = n % 2 == 1 ? t[n / 2] : 0.5 * (t[n / 2 - 1] + t[n / 2]);
  s.min = t.front();
  s.max = t.back();
  return s;
}

// The number in a field of /proc/self/status (VmRSS and VmHWM in kB, Threads), or -1.
inline long status_value(const char* field) {
  std::FILE* f = std::fopen("/proc/self/status", "r");
  if (f == nullptr) return -1;
  char line[256];
  long value = -1;
  const std::size_t len = std::strlen(field);
  while (std::fgets(line, sizeof line, f) != nullptr) {
    if (std::strncmp(line, field, len) == 0 && line[len] == ':') {
      std::sscanf(line + len + 1, "%ld", &value);
      break;
    }
  }
  std::fclose(f);
  return value;
}

// Resets the resident high-water mark to the present resident size (Linux's
// clear_refs value 5) and returns that size in kB.
inline long reset_peak_rss_kb() {
  if (std::FILE* f = std::fopen("/proc/self/clear_refs", "w")) {
    std::fputs("5", f);
    std::fclose(f);
  }
  return status_value("VmRSS");
}

inline long peak_rss_kb() { return status_value("VmHWM"); }

// n standard normal values from the seed.
inline std::vector<double> normal_values(std::size_t n, unsigned seed) {
  std::mt19937 gen(seed);
  std::normal_distribution<double> normal;
  std::vector<double> v(n);
  for (double& x : v) x = normal(gen);
  return v;
}

}  // namespace sphaera::bench
