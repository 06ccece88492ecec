// A file a program keeps reaches the disk before it takes the old file's place, and a record it
// appends before the program goes on: each program plays under a preloaded trace of its system
// calls, which tells for every rename, every link into place and every appended file whether the
// file was flushed first. Without that flush a crash just after can leave an empty saved game or
// lose the record. The programs keep their files in $XDG_DATA_HOME/quon, named here for each run.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/program_checks.h"

namespace {

using quon::testing::read_file;
using quon::testing::run_options;
using quon::testing::run_result;
using quon::testing::scoped_temp_dir;

std::string repeated(const std::string& keys) {
  std::string all;
  while (all.size() < 20000) {
    all += keys;
  }
  return all;
}

struct saving_program {
  const char* name;
  const char* path;
  std::string keys;
  const char* file;
  const char* kept;  // the trace of one keeping: the file, then any kept beside it
  int times;         // kept this often
  const char* said;  // what the program says each time
};

void PrintTo(const saving_program& p, std::ostream* out) { *out << p.name; }

// Saved twice (a new file, then a replaced one); a score recorded; a game played to its end.
const saving_program saving_programs[] = {
    {"quon", QUON_PATH, "vavx", "SAVED_GAME.txt",
     "synced SAVED_GAME.txt\nsynced SAVED_GAME_4x4.txt\n", 2, "Game saved."},
    {"quon_hex", QUON_HEX_PATH, "vavq", "SAVED GAMEH.txt",
     "synced SAVED GAMEH.txt\nsynced SAVED_GAME_hexagon.txt\n", 2, "Game saved."},
    {"quon_score_log", QUON_PATH, "hann\nx", " highscores.txt ", "synced  highscores.txt \n", 1,
     "Score recorded."},
    {"quon_finished_game", QUON_PATH, repeated("wasd"), "FINISHED_GAMES.txt",
     "synced FINISHED_GAMES.txt\n", 1, "Final score: "},
    {"quon_hex_finished_game", QUON_HEX_PATH, repeated("awedzx"), "FINISHED_GAMES.txt",
     "synced FINISHED_GAMES.txt\n", 1, "Final score: "},
};

// Plays the keys on the program under the trace, started in `started` with its files in
// data_home/quon, the trace going to trace_file (with the folders' flushes when asked).
run_result played_under_trace(const char* program, const std::string& keys,
                              const std::string& started, const std::string& data_home,
                              const std::string& trace_file, bool folders = false) {
  run_options options;
  options.input = keys;
  options.working_directory = started;
  return quon::testing::run_in_child(
      [&] {
        setenv("XDG_DATA_HOME", data_home.c_str(), 1);
        setenv("LD_PRELOAD", QUON_SYNC_TRACE_SHIM, 1);
        setenv("QUON_SYNC_TRACE", trace_file.c_str(), 1);
        if (folders) {
          setenv("QUON_SYNC_TRACE_FOLDERS", "1", 1);
        }
        // A sanitized program would object to a library preloaded ahead of its runtime.
        std::string asan = "verify_asan_link_order=0";
        if (const char* previous = std::getenv("ASAN_OPTIONS")) {
          asan = std::string(previous) + ":" + asan;
        }
        setenv("ASAN_OPTIONS", asan.c_str(), 1);
        execl(program, program, "--seed", "7", static_cast<char*>(nullptr));
        _exit(127);
      },
      options);
}

class KeptFileFlushed : public ::testing::TestWithParam<saving_program> {
 protected:
  // The row played under the trace, as played_under_trace; the trace's lines.
  std::string kept_under_trace(const std::string& started, const std::string& data_home) {
    const saving_program& p = GetParam();
    const std::string trace = (dir.path() / "sync trace").string();
    const run_result played = played_under_trace(p.path, p.keys, started, data_home, trace);
    EXPECT_TRUE(played.exited && played.exit_code == 0) << played.output;
    EXPECT_EQ(quon::testing::count(played.output, p.said), static_cast<std::size_t>(p.times));
    return read_file(trace);
  }

  // The trace of the row: its files synced, as often as they are kept.
  static std::string synced_each_time() {
    std::string lines;
    for (int k = 0; k < GetParam().times; ++k) {
      lines += GetParam().kept;
    }
    return lines;
  }

  scoped_temp_dir dir;
};

TEST_P(KeptFileFlushed, BeforeItTakesItsPlace) {
  EXPECT_EQ(kept_under_trace(dir.path().string(), dir.path().parent_path().string()),
            synced_each_time());
}

// The same in the data folder, away from the folder the program was started in.
TEST_P(KeptFileFlushed, InTheDataFolderToo) {
  std::filesystem::create_directory("started");
  EXPECT_EQ(kept_under_trace((dir.path() / "started").string(), (dir.path() / "home").string()),
            synced_each_time());
  EXPECT_TRUE(std::filesystem::is_regular_file(dir.path() / "home/quon" / GetParam().file));
  EXPECT_TRUE(std::filesystem::is_empty("started"));
}

INSTANTIATE_TEST_SUITE_P(Programs, KeptFileFlushed, ::testing::ValuesIn(saving_programs),
                         [](const auto& test) { return std::string(test.param.name); });

// An earlier version's saved game moved into the data folder: both folders are flushed once the
// file has left the one and reached the other, renamed on one file system or copied from
// another (/dev/shm, where the temporary folder is not), so that a crash after cannot lose it.
TEST(KeptFileFlushed, AMovedFilesFoldersToo) {
  scoped_temp_dir dir;
  std::filesystem::create_directory("started");
  std::string pattern = "/dev/shm/quon-started-XXXXXX";
  struct stat here {};
  struct stat shm {};
  const bool other_file_system = stat(dir.path().c_str(), &here) == 0 &&
                                 stat("/dev/shm", &shm) == 0 && here.st_dev != shm.st_dev &&
                                 mkdtemp(pattern.data()) != nullptr;
  std::vector<std::pair<std::filesystem::path, std::string>> moves = {
      {dir.path() / "started", "flushed folder quon\nflushed folder started\n"}};
  if (other_file_system) {
    const std::string shm_folder = std::filesystem::path(pattern).filename().string();
    moves.emplace_back(
        pattern, "synced SAVED_GAME.txt\nflushed folder quon\nflushed folder " + shm_folder + "\n");
  }
  for (const auto& [started, trace_of_the_move] : moves) {
    SCOPED_TRACE(started.string());
    quon::testing::write_file(started / "SAVED_GAME.txt",
                              "2\n0\n0\n0\n\n0\n4\n0\n0\n\n0\n0\n0\n0\n\n0\n0\n0\n8\n\n24\n");
    const std::filesystem::path home = dir.path() / ("home of " + started.filename().string());
    const std::string trace = (dir.path() / "sync trace").string();
    std::filesystem::remove(trace);
    const run_result played =
        played_under_trace(QUON_PATH, "x", started, home.string(), trace, true);
    EXPECT_TRUE(played.exited && played.exit_code == 0) << played.output;
    EXPECT_TRUE(read_file(trace).starts_with(trace_of_the_move)) << read_file(trace);
    EXPECT_TRUE(std::filesystem::is_regular_file(home / "quon" / "SAVED_GAME.txt"));
  }
  if (other_file_system) {
    std::filesystem::remove_all(pattern);
  }
}

// /dev/shm is a file system of its own where the temporary folder is not: an earlier version's
// saved game there is copied into the data folder, and the copy flushed before it is named.
TEST(KeptFileFlushed, ACopyFromAnotherFileSystemToo) {
  scoped_temp_dir dir;
  std::string pattern = "/dev/shm/quon-started-XXXXXX";
  struct stat here {};
  struct stat shm {};
  if (stat(dir.path().c_str(), &here) != 0 || stat("/dev/shm", &shm) != 0 ||
      here.st_dev == shm.st_dev || mkdtemp(pattern.data()) == nullptr) {
    GTEST_SKIP() << "no second file system to start from";
  }
  const std::filesystem::path started = pattern;
  quon::testing::write_file(started / "SAVED_GAME.txt",
                            "2\n0\n0\n0\n\n0\n4\n0\n0\n\n0\n0\n0\n0\n\n0\n0\n0\n8\n\n24\n");
  const std::string trace = (dir.path() / "sync trace").string();
  const run_result played =
      played_under_trace(QUON_PATH, "yx", started, (dir.path() / "home").string(), trace);
  std::filesystem::remove_all(started);
  EXPECT_TRUE(played.exited && played.exit_code == 0) << played.output;
  EXPECT_NE(played.output.find("Saved game resumed."), std::string::npos);
  EXPECT_EQ(read_file(trace), "synced SAVED_GAME.txt\n");
}

}  // namespace
