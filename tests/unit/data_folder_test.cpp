// The player's data folder: which folder the environment names, the folder made with mode 0700,
// files an earlier version left in the folder started in moved into it (or left, and said so),
// and the game files' durable writing under real faults once a program works there. Entering the
// folder changes the working directory and reads the environment, so each case runs in a child.
#include "programs/common/data_folder.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <iterator>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "rules/tile_rules.h"
#include "tests/support/program_runner.h"
#include "tests/support/temp_dir.h"

// Named, so that a unity build batching test files together keeps their helpers apart.
namespace data_folder_test {
namespace {

namespace fs = std::filesystem;
using quon::testing::environment_changes;
using quon::testing::read_file;
using quon::testing::run_in_child;
using quon::testing::run_options;
using quon::testing::run_result;
using quon::testing::scoped_temp_dir;
using quon::testing::write_file;

// ---------------------------------------------------------------------------------------------
// The choice.

struct choice_case {
  const char* what;
  const char* xdg_data_home;  // null: not set
  const char* home;
  std::optional<std::string> folder;
};

TEST(DataFolderChoice, FollowsTheBaseDirectoryConvention) {
  const choice_case cases[] = {
      {"XDG_DATA_HOME set", "/data", "/home/ann", "/data/quon"},
      {"XDG_DATA_HOME with a slash at its end", "/data/", "/home/ann", "/data/quon"},
      {"XDG_DATA_HOME with slashes at its end", "/data//", "/home/ann", "/data/quon"},
      {"XDG_DATA_HOME the root", "/", "/home/ann", "/quon"},
      {"XDG_DATA_HOME the root, twice", "//", "/home/ann", "/quon"},
      {"XDG_DATA_HOME not set", nullptr, "/home/ann", "/home/ann/.local/share/quon"},
      {"XDG_DATA_HOME empty", "", "/home/ann", "/home/ann/.local/share/quon"},
      {"XDG_DATA_HOME relative, which the convention ignores", "data", "/home/ann",
       "/home/ann/.local/share/quon"},
      {"HOME with a slash at its end", nullptr, "/home/ann/", "/home/ann/.local/share/quon"},
      {"HOME with slashes at its end", nullptr, "/home/ann//", "/home/ann/.local/share/quon"},
      {"no HOME, XDG_DATA_HOME set", "/data", nullptr, "/data/quon"},
      {"neither", nullptr, nullptr, std::nullopt},
      {"no HOME, XDG_DATA_HOME relative", "data", nullptr, std::nullopt},
      {"HOME empty", nullptr, "", std::nullopt},
      {"HOME relative", "", "ann", std::nullopt},
  };
  for (const choice_case& c : cases) {
    EXPECT_EQ(quon::data_folder::choose(c.xdg_data_home, c.home), c.folder) << c.what;
  }
}

// ---------------------------------------------------------------------------------------------
// Entering it.

const char* const saved_game = "SAVED_GAME.txt";
const char* const score_log = " highscores.txt ";
const char* const both_files[] = {saved_game, score_log};

void set_environment(const environment_changes& variables) {
  for (const auto& [name, value] : variables) {
    if (value) {
      setenv(name.c_str(), value->c_str(), 1);
    } else {
      unsetenv(name.c_str());
    }
  }
}

std::size_t open_descriptors() {
  return static_cast<std::size_t>(
      std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator()));
}

// In a child started in `started_in`: the environment changed as given, the fault set up (when
// it cannot be, the child exits with cannot_set_up), the data folder entered; its output is each
// notice on a line, then "in " and the working directory, and a last line if entering left any
// descriptor open.
constexpr int cannot_set_up = 77;
run_result enter_from(const fs::path& started_in, const environment_changes& variables,
                      mode_t mask = 022, const std::function<bool()>& fault = {}) {
  run_options options;
  options.working_directory = started_in.string();
  return run_in_child(
      [&] {
        umask(mask);
        set_environment(variables);
        if (fault && !fault()) {
          _exit(cannot_set_up);
        }
        const std::size_t open_before = open_descriptors();
        for (const std::string& notice : quon::data_folder::enter("quon", both_files)) {
          std::cout << notice << '\n';
        }
        std::cout << "in " << fs::current_path().string() << '\n';
        if (const std::size_t open_after = open_descriptors(); open_after != open_before) {
          std::cout << "left open: " << open_after - open_before << '\n';
        }
      },
      options);
}

environment_changes data_home(const fs::path& folder) {
  return {{"XDG_DATA_HOME", folder.string()}, {"HOME", "/nonexistent"}};
}

mode_t mode_of(const fs::path& path) {
  struct stat status {};
  EXPECT_EQ(lstat(path.c_str(), &status), 0) << path;
  return status.st_mode & 07777;
}

std::set<std::string> entries(const fs::path& folder) {
  std::set<std::string> found;
  for (const auto& entry : fs::directory_iterator(folder)) {
    found.insert(entry.path().filename().string());
  }
  return found;
}

const std::string kept_here = "; files are kept in the current folder\n";

TEST(DataFolder, IsMadeWithMode0700AndTheFoldersAboveItToo) {
  scoped_temp_dir dir;
  fs::create_directory("started");
  for (const mode_t mask : {mode_t{022}, mode_t{077}}) {
    SCOPED_TRACE(mask);
    const fs::path home = dir.path() / ("home" + std::to_string(mask));
    fs::create_directory(home);
    const run_result entered = enter_from("started", {{"HOME", home.string()}}, mask);
    const fs::path folder = home / ".local" / "share" / "quon";
    EXPECT_EQ(entered.output, "in " + folder.string() + "\n");
    EXPECT_EQ(mode_of(folder), 0700U);
    EXPECT_EQ(mode_of(home / ".local" / "share"), 0700U);
    EXPECT_EQ(mode_of(home / ".local"), 0700U);
    EXPECT_TRUE(fs::is_empty(folder)) << "nothing is written in it yet";
  }
  // A folder that is there already keeps its mode.
  fs::create_directories("open/quon");
  fs::permissions("open/quon", fs::perms::owner_all | fs::perms::group_read |
                                   fs::perms::group_exec | fs::perms::others_read |
                                   fs::perms::others_exec);
  EXPECT_EQ(enter_from("started", data_home(dir.path() / "open")).output,
            "in " + (dir.path() / "open" / "quon").string() + "\n");
  EXPECT_EQ(mode_of("open/quon"), 0755U);
}

TEST(DataFolder, WithoutOneTheFilesStayInTheCurrentFolderAndTheProgramSaysSo) {
  scoped_temp_dir dir;
  const std::string started = (dir.path() / "started").string();
  fs::create_directory(started);
  const std::string none = "quon: neither XDG_DATA_HOME nor HOME is an absolute path" + kept_here +
                           "in " + started + "\n";
  EXPECT_EQ(enter_from(started, {{"XDG_DATA_HOME", std::nullopt}, {"HOME", std::nullopt}}).output,
            none);
  EXPECT_EQ(enter_from(started, {{"XDG_DATA_HOME", "data"}, {"HOME", std::nullopt}}).output, none);
  EXPECT_EQ(entries(started), std::set<std::string>{}) << "no folder is made here either";

  // A file where a folder should be.
  write_file("not a folder", "");
  EXPECT_EQ(enter_from(started, data_home(dir.path() / "not a folder")).output,
            "quon: cannot make the data folder " + (dir.path() / "not a folder" / "quon").string() +
                ": Not a directory" + kept_here + "in " + started + "\n");
  fs::create_directory("home");
  write_file("home/quon", "");
  EXPECT_EQ(enter_from(started, data_home(dir.path() / "home")).output,
            "quon: cannot use the data folder " + (dir.path() / "home" / "quon").string() +
                ": Not a directory" + kept_here + "in " + started + "\n");
}

const std::string old_game = "2\n0\n0\n0\n\n0\n4\n0\n0\n\n0\n0\n0\n0\n\n0\n0\n0\n8\n\n24\n";
const std::string old_log = "ann 96\nbob 40\n";

TEST(DataFolder, FilesOfAnEarlierVersionAreMovedIntoItOnce) {
  scoped_temp_dir dir;
  const fs::path started = dir.path() / "started";
  const fs::path folder = dir.path() / "data" / "quon";
  fs::create_directory(started);
  write_file(started / saved_game, old_game);
  write_file(started / score_log, old_log);
  fs::permissions(started / score_log, fs::perms::owner_read | fs::perms::owner_write);
  write_file(started / "notes.txt", "not the game's");

  const run_result moved = enter_from(started, data_home(dir.path() / "data"));
  EXPECT_EQ(moved.output, "quon: moved \"SAVED_GAME.txt\" from this folder to " + folder.string() +
                              "\nquon: moved \" highscores.txt \" from this folder to " +
                              folder.string() + "\nin " + folder.string() + "\n");
  EXPECT_EQ(read_file(folder / saved_game), old_game);
  EXPECT_EQ(read_file(folder / score_log), old_log);
  EXPECT_EQ(mode_of(folder / score_log), 0600U);
  EXPECT_EQ(entries(started), std::set<std::string>{"notes.txt"});

  // Once moved, nothing is left to say.
  EXPECT_EQ(enter_from(started, data_home(dir.path() / "data")).output,
            "in " + folder.string() + "\n");
  // Nor when the game starts in the data folder itself.
  EXPECT_EQ(enter_from(folder, data_home(dir.path() / "data")).output,
            "in " + folder.string() + "\n");
  EXPECT_EQ(entries(folder), (std::set<std::string>{saved_game, score_log}));
}

// The player is told the folder as the shell writes it: ~ for the home folder, and only for it.
TEST(DataFolder, TheFolderIsShownWithATildeForTheHomeFolderOnly) {
  scoped_temp_dir dir;
  const std::string ann = (dir.path() / "ann").string();
  struct shown_case {
    const char* what;
    std::optional<std::string> xdg_data_home;
    std::string home;
    std::string shown;
  };
  const shown_case cases[] = {
      {"in the home folder", std::nullopt, ann, "~/.local/share/quon"},
      {"HOME with a slash at its end", std::nullopt, ann + "/", "~/.local/share/quon"},
      {"XDG_DATA_HOME the home folder", ann, ann, "~/quon"},
      {"a folder whose name begins with the home folder's", ann + "a", ann, ann + "a/quon"},
      {"HOME the root, which is no home folder", "/" + ann, "/", "/" + ann + "/quon"},
  };
  fs::create_directory("started");
  for (const shown_case& c : cases) {
    write_file("started/SAVED_GAME.txt", old_game);
    const run_result moved =
        enter_from("started", {{"XDG_DATA_HOME", c.xdg_data_home}, {"HOME", c.home}});
    EXPECT_TRUE(moved.output.starts_with("quon: moved \"SAVED_GAME.txt\" from this folder to " +
                                         c.shown + "\n"))
        << c.what << ": " << moved.output;
    fs::remove_all(ann);
    fs::remove_all(ann + "a");
  }
}

TEST(DataFolder, AnOldFileIsLeftAloneWhereTheDataFolderHasItsOwn) {
  scoped_temp_dir dir;
  const fs::path started = dir.path() / "started";
  const fs::path folder = dir.path() / "data" / "quon";
  fs::create_directories(folder);
  fs::create_directory(started);
  write_file(folder / score_log, "carla 8\n");
  write_file(started / score_log, old_log);
  // A link is not a file a game wrote: neither moved nor mentioned.
  fs::create_symlink(started / score_log, started / saved_game);

  EXPECT_EQ(enter_from(started, data_home(dir.path() / "data")).output,
            "quon: \" highscores.txt \" here is left alone: " + folder.string() +
                " has its own\nin " + folder.string() + "\n");
  EXPECT_EQ(read_file(folder / score_log), "carla 8\n");
  EXPECT_EQ(read_file(started / score_log), old_log);
  EXPECT_TRUE(fs::is_symlink(started / saved_game));
  EXPECT_EQ(entries(folder), std::set<std::string>{score_log});
}

// /dev/shm is a file system of its own where the temporary folder is not: the file is copied,
// flushed, and only then removed, through a file without a name or, where the file system makes
// none, a hidden one; one too large to be a game's stays where it is. A copy that fails (cut
// short, or in a data folder it may not write to) says why and leaves the old file where it was
// and nothing in the data folder.
TEST(DataFolder, AnOldFileOnAnotherFileSystemIsCopiedThenRemoved) {
  scoped_temp_dir dir;
  struct stat here {};
  struct stat shm {};
  if (stat(dir.path().c_str(), &here) != 0 || stat("/dev/shm", &shm) != 0 ||
      here.st_dev == shm.st_dev) {
    GTEST_SKIP() << "no second file system to start from";
  }
  const struct {
    const char* what;
    long long size_limit;  // -1: none
    const char* error;     // nullptr: moved
    bool unnamed_files;
    // Run as the unprivileged user, the data folder read-only to it.
    bool unprivileged;
    bool others_read_it;  // the old file
    // Beside it a file larger than any an earlier game wrote (a hole, which takes no room).
    bool one_too_large = false;
  } cases[] = {
      {"copied, beside one too large to be a game's", -1, nullptr, true, false, false, true},
      {"copied through a hidden file", -1, nullptr, false, false, false},
      {"cut short", 8, "File too large", true, false, false},
      {"cut short through a hidden file", 8, "File too large", false, false, false},
      {"into a folder it may not write to", -1, "Permission denied", true, true, true},
      {"into a folder it may not write to, without unnamed files", -1, "Permission denied", false,
       true, true},
      {"a file it may not read", -1, "Permission denied", true, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string pattern = "/dev/shm/quon-started-XXXXXX";
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const fs::path started = pattern;
    const fs::path data = dir.path() / c.what;
    const fs::path folder = data / "quon";
    fs::create_directories(folder);
    write_file(started / saved_game, old_game);
    fs::permissions(started / saved_game,
                    fs::perms::owner_read | fs::perms::owner_write |
                        (c.others_read_it ? fs::perms::others_read : fs::perms::none));
    if (c.one_too_large) {
      write_file(started / score_log, "");
      fs::resize_file(started / score_log, (64 << 20) + 1);
    }
    if (c.unprivileged) {
      const fs::perms passable = fs::perms::others_read | fs::perms::others_exec;
      fs::permissions(started, fs::perms::owner_all | passable);
      fs::permissions(dir.path(), passable, fs::perm_options::add);
      fs::permissions(data, passable, fs::perm_options::add);
      fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec | passable);
    }
    const run_result moved = enter_from(started, data_home(data), 022, [&] {
      if (c.unprivileged && !quon::testing::become_unprivileged()) {
        return false;
      }
      if (!c.unnamed_files && !quon::testing::refuse_unnamed_files()) {
        return false;
      }
      if (c.size_limit >= 0) {
        quon::testing::limit_file_size(c.size_limit);
      }
      return true;
    });
    const std::set<std::string> left = entries(started);
    const std::string left_there = read_file(started / saved_game);
    fs::remove_all(started);
    fs::permissions(folder, fs::perms::owner_all);
    if (moved.exited && moved.exit_code == cannot_set_up) {
      std::cout << "[ skipped  ] " << c.what << ": the fault cannot be set up here\n";
      continue;
    }
    const std::string told =
        c.error == nullptr ? "quon: moved \"SAVED_GAME.txt\" from this folder to " + folder.string()
                           : "quon: could not move \"SAVED_GAME.txt\" from this folder to " +
                                 folder.string() + " (" + c.error + "); it stays here, unused";
    const std::string too_large = "quon: could not move \" highscores.txt \" from this folder to " +
                                  folder.string() + " (File too large); it stays here, unused\n";
    EXPECT_EQ(moved.output,
              told + "\n" + (c.one_too_large ? too_large : "") + "in " + folder.string() + "\n");
    if (c.error == nullptr) {
      EXPECT_EQ(read_file(folder / saved_game), old_game);
      EXPECT_EQ(mode_of(folder / saved_game), 0600U);
      EXPECT_EQ(entries(folder), std::set<std::string>{saved_game}) << "no copy left behind";
      EXPECT_EQ(left, c.one_too_large ? std::set<std::string>{score_log} : std::set<std::string>{});
    } else {
      EXPECT_EQ(entries(folder), std::set<std::string>{}) << "no copy left behind";
      EXPECT_EQ(left, std::set<std::string>{saved_game});
      EXPECT_EQ(left_there, old_game);
    }
  }
}

// ---------------------------------------------------------------------------------------------
// The game files' durable writing, in the data folder.

const std::string not_written = "Could not create output file.\n";
const std::string previous = "the previous game, which must survive\n1 2 3 4\n\n5 6 7 8\n\n9\n";
const std::string square_text =
    "2\n4\n8\n16\n\n32\n64\n128\n256\n\n512\n1024\n2048\n4096\n\n0\n0\n2\n-4\n\n123456\n";
const std::string square_blanked = "0000\n0000\n0000\n0000\n0";
constexpr uid_t nobody = 65534;
constexpr int cannot_become_unprivileged = 77;

void save_square() {
  tile_rules::board b = {{2, 4, 8, 16}, {32, 64, 128, 256}, {512, 1024, 2048, 4096}, {0, 0, 2, -4}};
  int score = 123456;
  tile_rules::save(b, score);
}

void blank_square() {
  tile_rules::board b = {{2, 2, 2, 2}};
  int score = 4;
  tile_rules::delete_savedgame(b, score);
}

// The child enters the data folder as the program does, quietly, and then writes.
void enter_quietly(const fs::path& home) {
  set_environment(data_home(home));
  static_cast<void>(quon::data_folder::enter("quon", both_files));
}

class DurableInDataFolder : public ::testing::Test {
 protected:
  scoped_temp_dir dir;
  fs::path home = dir.path() / "home";
  fs::path folder = home / "quon";
  run_options started_elsewhere;

  void SetUp() override {
    fs::create_directories(folder);
    fs::create_directory(dir.path() / "started");
    started_elsewhere.working_directory = (dir.path() / "started").string();
  }
};

TEST_F(DurableInDataFolder, AWriteCutShortLeavesThePreviousFile) {
  write_file(folder / saved_game, previous);
  const run_result cut = run_in_child(
      [&] {
        enter_quietly(home);
        quon::testing::limit_file_size(8);
        save_square();
      },
      started_elsewhere);
  EXPECT_EQ(cut.output, not_written);
  EXPECT_EQ(read_file(folder / saved_game), previous);
  EXPECT_EQ(entries(folder), std::set<std::string>{saved_game}) << "no temporary file left";
  EXPECT_TRUE(fs::is_empty(dir.path() / "started"));
}

// Killed at random moments while saving over and over, two games in turn: the file is always one
// of them whole. A kill between naming the complete new file and renaming it leaves that file
// behind under a hidden name, as in any folder; it never takes the saved game's name.
TEST_F(DurableInDataFolder, AKillWhileSavingLeavesOneWholeGame) {
  std::mt19937 random(20261217);
  std::uniform_int_distribution<int> microseconds(0, 3000);
  int torn = 0;
  int left_behind = 0;
  for (int round = 0; round < 60; ++round) {
    int started[2];
    ASSERT_EQ(pipe(started), 0);
    std::cout.flush();
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      close(started[0]);
      const int quiet = open("/dev/null", O_WRONLY);
      if (quiet >= 0) {
        dup2(quiet, STDOUT_FILENO);
      }
      if (chdir(started_elsewhere.working_directory.c_str()) != 0) {
        _exit(126);
      }
      enter_quietly(home);
      static_cast<void>(write(started[1], "s", 1));
      for (unsigned k = static_cast<unsigned>(round);; ++k) {
        (k % 2 == 0 ? save_square : blank_square)();
      }
    }
    close(started[1]);
    char ready = 0;
    ASSERT_EQ(read(started[0], &ready, 1), 1);
    close(started[0]);
    std::this_thread::sleep_for(std::chrono::microseconds(microseconds(random)));
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    if (fs::exists(folder / saved_game)) {
      const std::string now = read_file(folder / saved_game);
      torn += now == square_text || now == square_blanked ? 0 : 1;
    }
    for (const std::string& name : entries(folder)) {
      if (name != saved_game) {
        ++left_behind;
        fs::remove(folder / name);
      }
    }
    EXPECT_EQ(entries(dir.path() / "started"), std::set<std::string>{});
  }
  EXPECT_EQ(torn, 0);
  std::cout << "[ measured ] " << left_behind << " temporary files left in 60 kills\n";
}

// A data folder without write permission: the file is rewritten in place. Run as a player would,
// since root ignores folder permissions.
TEST_F(DurableInDataFolder, InAReadOnlyDataFolderTheFileIsRewrittenInPlace) {
  write_file(folder / saved_game, previous);
  if (geteuid() == 0) {
    ASSERT_EQ(chown((folder / saved_game).c_str(), nobody, nobody), 0);
    ASSERT_EQ(chown(folder.c_str(), nobody, nobody), 0);
  }
  const fs::perms passable = fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec;
  for (const fs::path& above : {dir.path(), home, dir.path() / "started"}) {
    fs::permissions(above, passable);
  }
  fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
  const run_result written = run_in_child(
      [&] {
        if (!quon::testing::become_unprivileged()) {
          _exit(cannot_become_unprivileged);
        }
        enter_quietly(home);
        std::cout << fs::current_path().string() << '\n';
        save_square();
      },
      started_elsewhere);
  fs::permissions(folder, fs::perms::owner_all);
  if (written.exited && written.exit_code == cannot_become_unprivileged) {
    GTEST_SKIP() << "cannot run as the unprivileged user " << nobody;
  }
  EXPECT_EQ(written.output, folder.string() + "\n");
  EXPECT_EQ(read_file(folder / saved_game), square_text);
  EXPECT_EQ(entries(folder), std::set<std::string>{saved_game});
}

// A data folder that others may write to, as a sticky shared one: another user's link planted
// under the file's name is not followed, as the kernel would not follow it.
TEST_F(DurableInDataFolder, AnotherUsersLinkPlantedThereIsNotFollowed) {
  if (geteuid() != 0) {
    GTEST_SKIP() << "needs root, to plant a link owned by the unprivileged user " << nobody;
  }
  const fs::path players_file = dir.path() / "mine" / "game.txt";
  fs::create_directory(players_file.parent_path());
  write_file(players_file, previous);
  fs::permissions(folder, fs::perms::all | fs::perms::sticky_bit);
  fs::create_symlink(players_file, folder / saved_game);
  ASSERT_EQ(lchown((folder / saved_game).c_str(), nobody, nobody), 0);
  const run_result saved = run_in_child(
      [&] {
        enter_quietly(home);
        save_square();
      },
      started_elsewhere);
  EXPECT_EQ(saved.output, not_written);
  EXPECT_EQ(read_file(players_file), previous);
  EXPECT_TRUE(fs::is_symlink(folder / saved_game));
  EXPECT_EQ(entries(folder), std::set<std::string>{saved_game});
}

}  // namespace
}  // namespace data_folder_test
