// Where quon and quon_hex keep their files, whatever folder they are started in: the saved game
// and the log in the data folder the environment names, --scores reading the log there, the
// files of an earlier version moved in from the folder started in and the player told so, on
// standard error and on the first screen at a terminal.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/program_checks.h"

// Named, so that a unity build batching test files together keeps their helpers apart.
namespace data_folder_program_test {
namespace {

namespace fs = std::filesystem;
using quon::testing::environment_changes;
using quon::testing::pty_options;
using quon::testing::pty_session;
using quon::testing::read_file;
using quon::testing::resume_question;
using quon::testing::run_options;
using quon::testing::run_result;
using quon::testing::scoped_temp_dir;
using quon::testing::write_file;

const char* const saved_game = "SAVED_GAME.txt";
const char* const hex_saved_game = "SAVED GAMEH.txt";
const char* const score_log = " highscores.txt ";

mode_t mode_of(const fs::path& path) {
  struct stat status {};
  EXPECT_EQ(stat(path.c_str(), &status), 0) << path;
  return status.st_mode & 07777;
}

// Runs the program piped, started in `started`, with the environment changed as given.
run_result run_from(const char* program, const fs::path& started, const std::string& input,
                    const environment_changes& variables,
                    std::vector<std::string> arguments = {"--seed", "7"}) {
  run_options options;
  options.arguments = std::move(arguments);
  options.input = input;
  options.working_directory = started.string();
  options.capture_error = true;
  options.environment = variables;
  return quon::testing::run_piped(program, options);
}

struct environment_case {
  const char* what;
  const char* folder;                        // where the files go, under the test's folder
  std::optional<std::string> xdg_data_home;  // a leading "/" is taken from the test's folder
  bool home;
  bool says_so;
};

const std::string kept_here =
    "neither XDG_DATA_HOME nor HOME is an absolute path; files are kept in the current folder\n";

TEST(DataFolderProgram, TheFilesGoWhereTheEnvironmentSays) {
  const environment_case cases[] = {
      {"XDG_DATA_HOME set", "data/quon", "/data", true, false},
      {"XDG_DATA_HOME set, no HOME", "data/quon", "/data", false, false},
      {"XDG_DATA_HOME not set", "home/.local/share/quon", std::nullopt, true, false},
      {"XDG_DATA_HOME empty", "home/.local/share/quon", "", true, false},
      {"XDG_DATA_HOME relative", "home/.local/share/quon", "data", true, false},
      {"neither", "started", std::nullopt, false, true},
      {"XDG_DATA_HOME relative, no HOME", "started", "data", false, true},
  };
  for (const environment_case& c : cases) {
    SCOPED_TRACE(c.what);
    scoped_temp_dir dir;
    fs::create_directories("started");
    environment_changes variables = {{"XDG_DATA_HOME", std::nullopt}, {"HOME", std::nullopt}};
    if (c.xdg_data_home) {
      variables[0].second = c.xdg_data_home->starts_with('/')
                                ? (dir.path() / c.xdg_data_home->substr(1)).string()
                                : *c.xdg_data_home;
    }
    if (c.home) {
      variables[1].second = (dir.path() / "home").string();
    }
    const run_result square = run_from(QUON_PATH, "started", "vhann\nx", variables);
    const run_result hex = run_from(QUON_HEX_PATH, "started", "vq", variables);
    EXPECT_NE(square.output.find("Game saved."), std::string::npos);
    EXPECT_NE(hex.output.find("Game saved."), std::string::npos);
    EXPECT_EQ(square.error_output, c.says_so ? "quon: " + kept_here : "");
    EXPECT_EQ(hex.error_output, c.says_so ? "quon_hex: " + kept_here : "");

    const fs::path folder = dir.path() / c.folder;
    EXPECT_EQ(read_file(folder / score_log), "ann 0\n");
    EXPECT_TRUE(fs::is_regular_file(folder / saved_game));
    EXPECT_TRUE(fs::is_regular_file(folder / hex_saved_game));
    if (!c.says_so) {
      EXPECT_TRUE(fs::is_empty("started"));
      EXPECT_EQ(mode_of(folder), 0700U);
    }
    EXPECT_FALSE(fs::exists("started/data")) << "a relative XDG_DATA_HOME names no folder";

    // The log is read where it was written.
    const run_result scores = run_from(QUON_PATH, "started", "", variables, {"--scores"});
    EXPECT_EQ(scores.output, "Rank  Name        Score\n   1  ann             0\n");
  }
}

const std::string old_game = "2\n0\n0\n0\n\n0\n4\n0\n0\n\n0\n0\n0\n0\n\n0\n0\n0\n8\n\n24\n";

// An earlier version kept its files in the folder it was started in: the first start there moves
// them into the data folder, says so once, and the game finds them there.
TEST(DataFolderProgram, AnEarlierVersionsFilesAreMovedAndStillFound) {
  scoped_temp_dir dir;
  fs::create_directories("started");
  write_file("started/SAVED_GAME.txt", old_game);
  write_file("started/ highscores.txt ", "ann 96\n");
  write_file("started/SAVED GAMEH.txt", "2 0 0\n0 0 16\n0 4 0 0\n0 0 0 0\n0 0 8 0 0\n30\n");
  const environment_changes home = {{"XDG_DATA_HOME", std::nullopt},
                                    {"HOME", (dir.path() / "home").string()}};
  const fs::path folder = dir.path() / "home/.local/share/quon";

  // quon plays the hexagon too, so it takes that saved game along.
  const run_result square = run_from(QUON_PATH, "started", "yx", home);
  EXPECT_EQ(square.error_output,
            "quon: moved \"SAVED_GAME.txt\" from this folder to ~/.local/share/quon\n"
            "quon: moved \"SAVED GAMEH.txt\" from this folder to ~/.local/share/quon\n"
            "quon: moved \" highscores.txt \" from this folder to ~/.local/share/quon\n");
  EXPECT_TRUE(square.output.starts_with(std::string(resume_question) + "\n"));
  EXPECT_NE(square.output.find("Saved game resumed."), std::string::npos);
  EXPECT_EQ(read_file(folder / saved_game), old_game);
  EXPECT_EQ(run_from(QUON_PATH, "started", "", home, {"--scores"}).output,
            "Rank  Name        Score\n   1  ann            96\n");

  const run_result hex = run_from(QUON_HEX_PATH, "started", "yq", home);
  EXPECT_EQ(hex.error_output, "");
  EXPECT_NE(hex.output.find("Saved game resumed."), std::string::npos);
  EXPECT_TRUE(fs::is_empty("started"));

  // Said once: the next start finds nothing to move.
  const run_result again = run_from(QUON_PATH, "started", "nx", home);
  EXPECT_EQ(again.error_output, "");
  EXPECT_TRUE(again.output.starts_with(std::string(resume_question) + "\n"));

  // An old file where the data folder has its own is left as it was, and the player told.
  write_file("started/ highscores.txt ", "bob 40\n");
  const run_result both = run_from(QUON_PATH, "started", "nx", home);
  EXPECT_EQ(both.error_output,
            "quon: \" highscores.txt \" here is left alone: ~/.local/share/quon has its own\n");
  EXPECT_EQ(read_file("started/ highscores.txt "), "bob 40\n");
  EXPECT_EQ(read_file(folder / score_log), "ann 96\n");
}

// At a terminal the first screen clears what was written before it: the notice is on that screen.
TEST(DataFolderProgram, AtATerminalTheNoticeIsOnTheFirstScreen) {
  scoped_temp_dir dir;
  fs::create_directories("started");
  write_file("started/ highscores.txt ", "ann 96\n");
  pty_options options;
  options.arguments = {"--seed", "7"};
  options.working_directory = (dir.path() / "started").string();
  options.environment = {{"XDG_DATA_HOME", std::nullopt}, {"HOME", (dir.path() / "home").string()}};
  pty_session session(QUON_PATH, options);
  const std::string notice =
      "quon: moved \" highscores.txt \" from this folder to ~/.local/share/quon";
  ASSERT_TRUE(session.wait_for(notice));
  EXPECT_GT(session.output().find(notice), session.output().find(quon::testing::clear_screen));
  EXPECT_NE(session.output().find("Best         96"), std::string::npos) << "the log read there";
  session.send("x");
  EXPECT_TRUE(session.wait_exit().exited);
}

}  // namespace
}  // namespace data_folder_program_test
