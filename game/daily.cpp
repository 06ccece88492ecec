#include "game/daily.h"

#include <cstdio>

namespace quon::game {

std::uint32_t daily_seed(int day, const board& on) {
  // A splitmix64 step: next days, and the boards of one day, get unrelated games.
  std::uint64_t z = (static_cast<std::uint64_t>(day) << 8 | static_cast<std::uint64_t>(on.number)) +
                    0x9E3779B97F4A7C15ULL;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return static_cast<std::uint32_t>(z ^ (z >> 31));
}

std::string day_text(int day) {
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", day / 10000 % 10000, day / 100 % 100,
                day % 100);
  return text;
}

}  // namespace quon::game
