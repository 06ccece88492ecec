// Preloaded into a program under test so that its srand(time(nullptr)) seed, and with it every
// spawn of the game, is the same on every run.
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
