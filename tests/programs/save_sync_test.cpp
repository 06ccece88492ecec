// A saved game reaches the disk before it takes the old file's place: each program saves under a
// preloaded trace of its system calls, which tells for every rename whether the renamed file was
// flushed first. Without that flush a crash just after the rename can leave an empty saved game.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "tests/support/program_checks.h"

namespace {

using quon::testing::read_file;
using quon::testing::run_options;
using quon::testing::run_result;
using quon::testing::scoped_temp_dir;

struct saving_program {
  const char* name;
  const char* path;
  const char* keys;  // save twice (a new file, then a replaced one), then quit
  const char* file;
};

void PrintTo(const saving_program& p, std::ostream* out) { *out << p.name; }

const saving_program saving_programs[] = {
    {"quon", QUON_PATH, "vavx", "SAVED_GAME.txt"},
    {"quon_hex", QUON_HEX_PATH, "vavq", "SAVED GAMEH.txt"},
};

class SavedGameFlushed : public ::testing::TestWithParam<saving_program> {};

TEST_P(SavedGameFlushed, BeforeItIsRenamedIntoPlace) {
  const saving_program& p = GetParam();
  scoped_temp_dir dir;
  const std::string trace = (dir.path() / "sync trace").string();
  run_options options;
  options.input = p.keys;
  options.working_directory = dir.path().string();
  const run_result played = quon::testing::run_in_child(
      [&] {
        setenv("LD_PRELOAD", QUON_SYNC_TRACE_SHIM, 1);
        setenv("QUON_SYNC_TRACE", trace.c_str(), 1);
        // A sanitized program would object to a library preloaded ahead of its runtime.
        std::string asan = "verify_asan_link_order=0";
        if (const char* previous = std::getenv("ASAN_OPTIONS")) {
          asan = std::string(previous) + ":" + asan;
        }
        setenv("ASAN_OPTIONS", asan.c_str(), 1);
        execl(p.path, p.path, "--seed", "7", static_cast<char*>(nullptr));
        _exit(127);
      },
      options);
  ASSERT_TRUE(played.exited && played.exit_code == 0) << played.output;
  EXPECT_EQ(quon::testing::count(played.output, "Game saved."), 2U);
  const std::string line = std::string("synced ") + p.file + "\n";
  EXPECT_EQ(read_file(trace), line + line);
}

INSTANTIATE_TEST_SUITE_P(Programs, SavedGameFlushed, ::testing::ValuesIn(saving_programs),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
