#include "web/c_random.h"

namespace quon::web {
namespace {

// glibc's srand() seeds the 31 words by the minimal standard generator (x * 16807 mod 2^31 - 1,
// by Schrage's method, from the seed read as a signed 32-bit word, so that a seed past 2^31 - 1
// starts negative), starts adding three words apart and throws the first ten rounds away.
constexpr std::size_t separation = 3;
constexpr int discarded = 310;
constexpr std::int64_t modulus = 2147483647;

}  // namespace

c_random::c_random(library drawn_as) : library_(drawn_as) { seed(1); }

void c_random::seed(unsigned int seed) {
  if (library_ == library::musl) {
    // musl subtracts in unsigned int, so a seed of 0 starts from 2^32 - 1.
    musl_state_ = seed - 1U;
    return;
  }
  const unsigned int first = seed == 0 ? 1U : seed;
  state_[0] = first;
  std::int64_t word = static_cast<std::int32_t>(first);
  for (std::size_t i = 1; i < words; ++i) {
    const std::int64_t high = word / 127773;
    const std::int64_t low = word % 127773;
    word = 16807 * low - 2836 * high;
    if (word < 0) {
      word += modulus;
    }
    state_[i] = static_cast<std::uint32_t>(word);
  }
  front_ = separation;
  rear_ = 0;
  for (int k = 0; k < discarded; ++k) {
    next();
  }
}

int c_random::next() {
  if (library_ == library::musl) {
    musl_state_ = 6364136223846793005ULL * musl_state_ + 1;
    return static_cast<int>(musl_state_ >> 33);
  }
  state_[front_] += state_[rear_];
  const std::uint32_t drawn = state_[front_] >> 1;
  front_ = (front_ + 1) % words;
  rear_ = (rear_ + 1) % words;
  return static_cast<int>(drawn);
}

}  // namespace quon::web
