// The C library's rand() as a value: the numbers glibc's srand() and rand() draw (what the
// terminal's games are made of), or those the page's earlier C library, musl, drew (what its
// stored games of the per_spawn source were made of). One generator per game, so that games
// played in turn on one page never draw from one stream.
#ifndef QUON_WEB_C_RANDOM_H
#define QUON_WEB_C_RANDOM_H

#include <array>
#include <cstdint>

namespace quon::web {

class c_random {
 public:
  enum class library : std::uint8_t {
    // glibc's default: the additive feedback generator of 31 words (TYPE_3).
    glibc,
    // musl's: a 64-bit linear congruential generator, the top 31 bits of each step.
    musl,
  };

  // Draws as the library does after srand(1), as a program that never calls srand() does.
  explicit c_random(library drawn_as = library::glibc);

  // srand(seed): the same numbers follow as after that library's srand(seed).
  void seed(unsigned int seed);
  // rand(): from 0 to 2^31 - 1, the library's RAND_MAX.
  int next();

  library drawn_as() const { return library_; }

 private:
  static constexpr std::size_t words = 31;

  library library_;
  // glibc: the last 31 words of the recurrence, front the word added to, rear the one it adds.
  std::array<std::uint32_t, words> state_{};
  std::size_t front_ = 0;
  std::size_t rear_ = 0;
  // musl: the generator's whole state.
  std::uint64_t musl_state_ = 0;
};

}  // namespace quon::web

#endif  // QUON_WEB_C_RANDOM_H
