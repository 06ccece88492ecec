// The page's generator against the C library this test runs on (glibc, the terminal's): for the
// same seeds it must draw the same numbers, so that a seeded game is one game on both faces.
#include "web/c_random.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

using quon::web::c_random;

std::vector<int> drawn_by_the_library(unsigned int seed, int count) {
  std::srand(seed);
  std::vector<int> out;
  out.reserve(static_cast<std::size_t>(count));
  for (int k = 0; k < count; ++k) {
    out.push_back(std::rand());
  }
  return out;
}

std::vector<int> drawn_by(c_random& random, int count) {
  std::vector<int> out;
  out.reserve(static_cast<std::size_t>(count));
  for (int k = 0; k < count; ++k) {
    out.push_back(random.next());
  }
  return out;
}

TEST(CRandom, DrawsWhatGlibcDrawsForEverySeedItWasTried) {
  // The edges of the seed's range (0 is taken as 1; a seed past 2^31 - 1 goes through the
  // seeding's long arithmetic differently), then seeds spread over the whole range.
  std::vector<unsigned int> seeds = {0U,          1U,          2U,          127773U,
                                     2147483646U, 2147483647U, 2147483648U, 4294967295U};
  for (std::uint64_t k = 0; k < 2000; ++k) {
    seeds.push_back(static_cast<unsigned int>(k * 2654435761ULL));
  }
  c_random random;
  for (const unsigned int seed : seeds) {
    random.seed(seed);
    ASSERT_EQ(drawn_by(random, 400), drawn_by_the_library(seed, 400)) << "seed " << seed;
  }
}

TEST(CRandom, UnseededDrawsAsAfterSrandOneAndLongStreamsStayEqual) {
  c_random unseeded;
  EXPECT_EQ(drawn_by(unseeded, 100), drawn_by_the_library(1, 100));
  // A long game draws far past the state's 31 words.
  c_random random;
  random.seed(2026);
  EXPECT_EQ(drawn_by(random, 200000), drawn_by_the_library(2026, 200000));
}

// Two boards played in turn: each game's stream goes on where it was, whatever the other drew.
TEST(CRandom, GeneratorsDrawApartAndSeedingAgainStartsOver) {
  const std::vector<int> expected = drawn_by_the_library(7, 100);
  c_random one;
  c_random other;
  one.seed(7);
  other.seed(7);
  drawn_by(one, 50);
  drawn_by(other, 13);
  EXPECT_EQ(drawn_by(one, 50), std::vector<int>(expected.begin() + 50, expected.end()));
  one.seed(7);
  EXPECT_EQ(drawn_by(one, 50), std::vector<int>(expected.begin(), expected.begin() + 50));
}

}  // namespace
