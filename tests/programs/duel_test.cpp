#include <gtest/gtest.h>

#include "tests/support/program_runner.h"

namespace {

TEST(Duel, XAtTheFirstPromptEndsTheMatch) {
  const auto result = quon::testing::run_piped(QUON_DUEL_PATH, "ann bob\nx");
  EXPECT_TRUE(result.exited);
  EXPECT_EQ(result.exit_code, 0);
}

}  // namespace
