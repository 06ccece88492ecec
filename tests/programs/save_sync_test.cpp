// A saved game reaches the disk before it takes the old file's place: each program saves under a
// preloaded trace of its system calls, which tells for every rename whether the renamed file was
// flushed first. Without that flush a crash just after the rename can leave an empty saved game.
// The programs keep their files in $XDG_DATA_HOME/quon, named here for each run.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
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
  const char* whole_file;  // beside it, the whole game
};

void PrintTo(const saving_program& p, std::ostream* out) { *out << p.name; }

const saving_program saving_programs[] = {
    {"quon", QUON_PATH, "vavx", "SAVED_GAME.txt", "SAVED_GAME_4x4.txt"},
    {"quon_hex", QUON_HEX_PATH, "vavq", "SAVED GAMEH.txt", "SAVED_GAME_hexagon.txt"},
};

class SavedGameFlushed : public ::testing::TestWithParam<saving_program> {
 protected:
  // Plays the keys under the trace, started in `started` with its files in data_home/quon; the
  // trace's lines.
  std::string saved_under_trace(const std::string& started, const std::string& data_home) {
    const saving_program& p = GetParam();
    const std::string trace = (dir.path() / "sync trace").string();
    run_options options;
    options.input = p.keys;
    options.working_directory = started;
    const run_result played = quon::testing::run_in_child(
        [&] {
          setenv("XDG_DATA_HOME", data_home.c_str(), 1);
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
    EXPECT_TRUE(played.exited && played.exit_code == 0) << played.output;
    EXPECT_EQ(quon::testing::count(played.output, "Game saved."), 2U);
    return read_file(trace);
  }

  scoped_temp_dir dir;
};

// Each save writes the library's file, then the whole game beside it.
std::string one_save(const saving_program& p) {
  return std::string("synced ") + p.file + "\nsynced " + p.whole_file + "\n";
}

TEST_P(SavedGameFlushed, BeforeItIsRenamedIntoPlace) {
  const std::string line = one_save(GetParam());
  EXPECT_EQ(saved_under_trace(dir.path().string(), dir.path().parent_path().string()), line + line);
}

// The same in the data folder, away from the folder the program was started in.
TEST_P(SavedGameFlushed, InTheDataFolderToo) {
  std::filesystem::create_directory("started");
  const std::string line = one_save(GetParam());
  EXPECT_EQ(saved_under_trace((dir.path() / "started").string(), (dir.path() / "home").string()),
            line + line);
  EXPECT_TRUE(std::filesystem::is_regular_file(dir.path() / "home/quon" / GetParam().file));
  EXPECT_TRUE(std::filesystem::is_empty("started"));
}

INSTANTIATE_TEST_SUITE_P(Programs, SavedGameFlushed, ::testing::ValuesIn(saving_programs),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
