// Preloaded into a program under test so that its srand(time(nullptr)) seed, and with it every
// spawn of the game, is the same on every run; and so that a test can move the program's steady
// clock forward while it runs, to reach a time limit of minutes in a moment.
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>

// The parameter keeps the C library's own (reserved) name: clang-tidy compares the two.
// NOLINTNEXTLINE(bugprone-reserved-identifier,readability-identifier-naming)
extern "C" std::time_t time(std::time_t* __timer) noexcept {
  const char* fixed = std::getenv("QUON_FIXED_TIME");
  const std::time_t now =
      fixed == nullptr ? 0 : static_cast<std::time_t>(std::strtoll(fixed, nullptr, 10));
  if (__timer != nullptr) {
    *__timer = now;
  }
  return now;
}

namespace {

// The whole seconds written in the file that QUON_CLOCK_SHIFT_FILE names, read anew every time
// so that the test can move the clock while the program runs; 0 without such a file.
long long clock_shift_seconds() {
  const char* path = std::getenv("QUON_CLOCK_SHIFT_FILE");
  if (path == nullptr) {
    return 0;
  }
  const int file = open(path, O_RDONLY | O_CLOEXEC);
  if (file < 0) {
    return 0;
  }
  char text[32] = {};
  const ssize_t length = read(file, text, sizeof text - 1);
  close(file);
  return length > 0 ? std::strtoll(text, nullptr, 10) : 0;
}

}  // namespace

// std::chrono::steady_clock reads CLOCK_MONOTONIC through this function (libstdc++ calls it by
// its dynamic name, so the preloaded one is found first). The real clock is read with the system
// call itself, which needs no lookup of the next definition.
// NOLINTNEXTLINE(bugprone-reserved-identifier,readability-identifier-naming)
extern "C" int clock_gettime(clockid_t __clock_id, struct timespec* __tp) noexcept {
  const long result = syscall(SYS_clock_gettime, __clock_id, __tp);
  if (result == 0 && (__clock_id == CLOCK_MONOTONIC || __clock_id == CLOCK_MONOTONIC_RAW ||
                      __clock_id == CLOCK_BOOTTIME)) {
    __tp->tv_sec += static_cast<std::time_t>(clock_shift_seconds());
  }
  return static_cast<int>(result);
}
