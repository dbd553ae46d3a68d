// The address reserve: room held back is unavailable to others, lent out for
// the duration of a call, and a reserve that cannot be had again says so.
// Each case runs in a child process whose address space is capped just above
// what it uses.

#include "parallel/address_reserve.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "tests/support/sanitizer.h"

namespace {

using sphaera::parallel::AddressReserve;

// The sanitizer's allocator maps its own regions up front: a cap on the
// address space says nothing about malloc there.
#if defined(SPHAERA_ADDRESS_SANITIZER)
#define SKIP_WITHOUT_PLAIN_MALLOC() GTEST_SKIP() << "a capped address space means nothing under AddressSanitizer"
#else
#define SKIP_WITHOUT_PLAIN_MALLOC() (void)0
#endif

constexpr std::size_t MB = std::size_t{1} << 20;

std::size_t address_space_bytes() {
  std::FILE* f = std::fopen("/proc/self/status", "r");
  if (f == nullptr) return 0;
  char line[256];
  std::size_t kb = 0;
  while (std::fgets(line, sizeof line, f) != nullptr)
    if (std::strncmp(line, "VmSize:", 7) == 0) kb = std::strtoull(line + 7, nullptr, 10);
  std::fclose(f);
  return kb * 1024;
}

// Runs body in a child with 64 MB of address space above what it holds now;
// the child's exit status is body's result (0 for success).
int in_capped_child(int (*body)()) {
  const pid_t pid = fork();
  if (pid == 0) {
    const std::size_t now = address_space_bytes();
    rlimit r{now + 64 * MB, now + 64 * MB};
    if (now == 0 || setrlimit(RLIMIT_AS, &r) != 0) _exit(100);
    _exit(body());
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 200;
}

int lent_room_serves_and_comes_back() {
  AddressReserve reserve(48 * MB);
  if (!reserve.held()) return 1;
  void* outside = std::malloc(40 * MB);  // the reserve holds the room
  if (outside != nullptr) return 2;
  bool inside_ok = false;
  const bool back = reserve.lend([&] {
    void* p = std::malloc(40 * MB);
    inside_ok = p != nullptr;
    std::free(p);
  });
  if (!inside_ok) return 3;
  if (!back || !reserve.held()) return 4;
  return 0;
}

int room_kept_by_another_is_reported() {
  AddressReserve reserve(48 * MB);
  if (!reserve.held()) return 1;
  void* kept = nullptr;
  const bool back = reserve.lend([&] { kept = std::malloc(40 * MB); });
  if (kept == nullptr) return 2;
  if (back || reserve.held()) return 3;  // cannot be had again: said so
  std::free(kept);
  return 0;
}

int reserve_too_large_is_not_held() {
  AddressReserve reserve(std::size_t{1} << 40);
  return reserve.held() ? 1 : 0;
}

TEST(AddressReserve, LentRoomServesAndComesBack) {
  SKIP_WITHOUT_PLAIN_MALLOC();
  EXPECT_EQ(in_capped_child(lent_room_serves_and_comes_back), 0);
}

TEST(AddressReserve, RoomKeptByAnotherIsReported) {
  SKIP_WITHOUT_PLAIN_MALLOC();
  EXPECT_EQ(in_capped_child(room_kept_by_another_is_reported), 0);
}

TEST(AddressReserve, ReserveTooLargeIsNotHeld) {
  SKIP_WITHOUT_PLAIN_MALLOC();
  EXPECT_EQ(in_capped_child(reserve_too_large_is_not_held), 0);
}

TEST(AddressReserve, EmptyReserveIsHeldAndLends) {
  AddressReserve reserve;
  int calls = 0;
  EXPECT_TRUE(reserve.lend([&] { ++calls; }));
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(reserve.held());
}

}  // namespace
