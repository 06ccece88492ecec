// Preloaded into a program under test so that its srand(time(nullptr)) seed, and with it every
// spawn of the game, is the same on every run.
#include <cstdlib>
#include <ctime>

// NOLINTNEXTLINE(readability-inconsistent-declaration-parameter-name): the C library's own
// name for the parameter is a reserved one.
extern "C" std::time_t time(std::time_t* result) {
  const char* fixed = std::getenv("QUON_FIXED_TIME");
  const std::time_t now = fixed == nullptr ? 0 : static_cast<std::time_t>(std::strtoll(fixed, nullptr, 10));
  if (result != nullptr) {
    *result = now;
  }
  return now;
}
