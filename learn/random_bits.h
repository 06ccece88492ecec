// The trainer's random numbers: xoshiro256**, seeded by splitmix64, fast and the same on every
// machine, so that a run is the same for the same seed.
#ifndef QUON_LEARN_RANDOM_BITS_H
#define QUON_LEARN_RANDOM_BITS_H

#include <bit>
#include <cstdint>

namespace quon::learn {

class random_bits {
 public:
  explicit random_bits(std::uint64_t seed = 0) {
    for (auto& word : s_) {
      seed += 0x9E3779B97F4A7C15ULL;
      std::uint64_t z = seed;
      z = (z ^ (z >> 30U)) * 0xBF58476D1CE4E5B9ULL;
      z = (z ^ (z >> 27U)) * 0x94D049BB133111EBULL;
      word = z ^ (z >> 31U);
    }
  }

  std::uint64_t next() {
    const std::uint64_t result = std::rotl(s_[1] * 5, 7) * 9;
    const std::uint64_t t = s_[1] << 17U;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = std::rotl(s_[3], 45);
    return result;
  }

  // Uniform in 0 .. n - 1 (n at least 1).
  unsigned below(unsigned n) { return static_cast<unsigned>(((next() >> 32U) * n) >> 32U); }

 private:
  std::uint64_t s_[4];
};

}  // namespace quon::learn

#endif  // QUON_LEARN_RANDOM_BITS_H
