// The game files under real faults: a write cut short by a file-size limit, a process killed
// while saving, games appending to one log at once, a folder without write permission, links,
// a folder or a full device in the file's place, and the permission bits a file keeps or gets.
// Faults that would touch the test itself (limits, another user, a kill) are made in children.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>

#include "files/file_io.h"
#include "files/lines.h"
#include "rules/tile_rules.h"
#include "tests/support/capture.h"
#include "tests/support/library_hex_board.h"
#include "tests/support/program_runner.h"
#include "tests/support/score_log.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using quon::testing::captured_output;
using quon::testing::read_file;
using quon::testing::run_in_child;
using quon::testing::run_options;
using quon::testing::run_result;
using quon::testing::scoped_temp_dir;
using quon::testing::write_file;

const std::string not_written = "Could not create output file.\n";
const std::string previous = "the previous game, which must survive\n1 2 3 4\n\n5 6 7 8\n\n9\n";
constexpr uid_t nobody = 65534;

// ---------------------------------------------------------------------------------------------
// The four writers, each with a fixed game and the exact bytes it writes for it.

void save_square() {
  tile_rules::board b = {{2, 4, 8, 16}, {32, 64, 128, 256}, {512, 1024, 2048, 4096}, {0, 0, 2, -4}};
  int score = 123456;
  tile_rules::save(b, score);
}

void save_other_square() {
  tile_rules::board b = {{8, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 4, 0}, {0, 0, 0, 2}};
  int score = 12;
  tile_rules::save(b, score);
}

void blank_square() {
  tile_rules::board b = {{2, 2, 2, 2}};
  int score = 4;
  tile_rules::delete_savedgame(b, score);
}

void save_hex() {
  quon::hex_board b = {{2, 4, 8}, {16, 32, 64, 128}, {0, 2, 0, 4, 0}, {8, 0, 0, 8}, {2, 2, 4}};
  int score = 99;
  tile_rules::saveh(b.r1, b.r2, b.r3, b.r4, b.r5, score);
}

void save_other_hex() {
  quon::hex_board b = {{0, 0, 2}, {0, 0, 0, 0}, {0, 0, 0, 0, 0}, {0, 0, 0, 0}, {4, 0, 0}};
  int score = 7;
  tile_rules::saveh(b.r1, b.r2, b.r3, b.r4, b.r5, score);
}

void blank_hex() {
  quon::hex_board b = {{2, 2, 2}, {2, 2, 2, 2}, {2, 2, 2, 2, 2}, {2, 2, 2, 2}, {2, 2, 2}};
  int score = 5;
  tile_rules::deleteh(b.r1, b.r2, b.r3, b.r4, b.r5, score);
}

const char* const square_file = "SAVED_GAME.txt";
const char* const hex_file = "SAVED GAMEH.txt";
const std::string square_text =
    "2\n4\n8\n16\n\n32\n64\n128\n256\n\n512\n1024\n2048\n4096\n\n0\n0\n2\n-4\n\n123456\n";
const std::string other_square_text =
    "8\n0\n0\n0\n\n0\n0\n0\n0\n\n0\n0\n4\n0\n\n0\n0\n0\n2\n\n12\n";
const std::string square_blanked = "0000\n0000\n0000\n0000\n0";
const std::string hex_text = "2 4 8\n2 2 4\n16 32 64 128\n8 0 0 8\n0 2 0 4 0\n99\n";
const std::string other_hex_text = "0 0 2\n4 0 0\n0 0 0 0\n0 0 0 0\n0 0 0 0 0\n7\n";
const std::string hex_blanked =
    "0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n"
    "0";

struct writer {
  const char* name;
  const char* file;
  void (*write)();
  std::string text;
};

void PrintTo(const writer& w, std::ostream* out) { *out << w.name; }

const writer writers[] = {
    {"save", square_file, save_square, square_text},
    {"delete_savedgame", square_file, blank_square, square_blanked},
    {"saveh", hex_file, save_hex, hex_text},
    {"deleteh", hex_file, blank_hex, hex_blanked},
};

// ---------------------------------------------------------------------------------------------

using names = std::set<std::string>;

// Everything in the folder: a temporary file left behind shows here.
names entries(const fs::path& folder = ".") {
  names found;
  for (const auto& entry : fs::directory_iterator(folder)) {
    found.insert(entry.path().filename().string());
  }
  return found;
}

fs::perms permission_bits(const fs::path& file) { return fs::status(file).permissions(); }

struct stat status_of(const fs::path& file) {
  struct stat s {};
  EXPECT_EQ(stat(file.c_str(), &s), 0) << file;
  return s;
}

// Exit status of a child that could not give up root, or unnamed files.
constexpr int cannot_become_unprivileged = 77;
constexpr int cannot_refuse = 78;

bool child_succeeded(const run_result& r) { return r.exited && r.exit_code == 0; }

class DurableWrite : public ::testing::TestWithParam<writer> {
 protected:
  scoped_temp_dir dir;
};

// A file-size limit stops the write after 8 bytes, as a full disk would.
TEST_P(DurableWrite, AWriteCutShortLeavesThePreviousFileByteForByte) {
  const writer& w = GetParam();
  write_file(w.file, previous);
  const run_result cut = run_in_child([&] {
    quon::testing::limit_file_size(8);
    w.write();
  });
  ASSERT_TRUE(child_succeeded(cut));
  EXPECT_EQ(cut.output, not_written);
  EXPECT_EQ(read_file(w.file), previous);
  EXPECT_EQ(entries(), names{w.file}) << "no temporary file may be left";
}

TEST_P(DurableWrite, AWriteCutShortCreatesNoFile) {
  const writer& w = GetParam();
  const run_result cut = run_in_child([&] {
    quon::testing::limit_file_size(8);
    w.write();
  });
  ASSERT_TRUE(child_succeeded(cut));
  EXPECT_EQ(cut.output, not_written);
  EXPECT_EQ(entries(), names{});
}

// Where no new file can be made beside the target, the target itself is rewritten: run as a
// player would (root ignores folder permissions).
TEST_P(DurableWrite, InAFolderWithoutWritePermissionTheFileIsRewrittenInPlace) {
  const writer& w = GetParam();
  const fs::path folder = dir.path() / "read-only";
  fs::create_directory(folder);
  write_file(folder / w.file, previous);
  if (geteuid() == 0) {
    ASSERT_EQ(chown((folder / w.file).c_str(), nobody, nobody), 0);
  }
  fs::permissions(dir.path(),
                  fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec);
  fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::others_read |
                              fs::perms::others_exec);
  run_options in_folder;
  in_folder.working_directory = folder.string();
  const auto write_as_player = [&](long long size_limit, bool named = false) {
    return run_in_child(
        [&] {
          if (size_limit >= 0) {
            quon::testing::limit_file_size(size_limit);
          }
          if (named && !quon::testing::refuse_unnamed_files()) {
            _exit(cannot_refuse);
          }
          if (!quon::testing::become_unprivileged()) {
            _exit(cannot_become_unprivileged);
          }
          w.write();
        },
        in_folder);
  };

  const run_result written = write_as_player(-1);
  if (written.exited && written.exit_code == cannot_become_unprivileged) {
    fs::permissions(folder, fs::perms::owner_all);
    GTEST_SKIP() << "cannot run as the unprivileged user " << nobody;
  }
  ASSERT_TRUE(child_succeeded(written));
  EXPECT_EQ(written.output, "");
  EXPECT_EQ(read_file(folder / w.file), w.text);
  EXPECT_EQ(entries(folder), names{w.file});

  // In place, the old file cannot be kept; a write that fails is still reported.
  const run_result cut = write_as_player(8);
  ASSERT_TRUE(child_succeeded(cut));
  EXPECT_EQ(cut.output, not_written);
  EXPECT_EQ(entries(folder), names{w.file});

  // Where there are no unnamed files, a named one is refused there the same way.
  const run_result named = write_as_player(-1, true);
  if (!named.exited || named.exit_code != cannot_refuse) {
    ASSERT_TRUE(child_succeeded(named));
    EXPECT_EQ(named.output, "");
    EXPECT_EQ(read_file(folder / w.file), w.text);
    EXPECT_EQ(entries(folder), names{w.file});
  }
  fs::permissions(folder, fs::perms::owner_all);
}

// The link stays a link; the file it leads to (through another link, relative to that link's
// own folder) gets the new content, keeping its permission bits.
TEST_P(DurableWrite, ALinkKeepsPointingWhereItPointed) {
  const writer& w = GetParam();
  fs::create_directory("saves");
  write_file("saves/game.txt", previous);
  fs::permissions("saves/game.txt",
                  fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  fs::create_symlink("game.txt", "saves/step");
  fs::create_symlink("saves/step", w.file);
  captured_output out;
  w.write();
  EXPECT_EQ(out.text(), "");
  EXPECT_EQ(fs::read_symlink(w.file), "saves/step");
  EXPECT_EQ(fs::read_symlink("saves/step"), "game.txt");
  EXPECT_EQ(read_file("saves/game.txt"), w.text);
  EXPECT_EQ(permission_bits("saves/game.txt"),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_EQ(entries(), (names{"saves", w.file}));
  EXPECT_EQ(entries("saves"), (names{"game.txt", "step"}));
}

// As far as the system follows links (40) a chain of them is followed; a longer one, or a loop
// that would never end, is reported and changes nothing.
TEST_P(DurableWrite, AChainOfLinksIsFollowedAsFarAsTheSystemFollowsOne) {
  const writer& w = GetParam();
  struct chain_case {
    int links;
    bool followed;
  };
  for (const chain_case& c : {chain_case{40, true}, chain_case{41, false}, chain_case{0, false}}) {
    SCOPED_TRACE(c.links == 0 ? "a loop" : std::to_string(c.links) + " links");
    for (const std::string& name : entries()) {
      fs::remove(name);
    }
    write_file("game.txt", previous);
    // w.file -> 1 -> 2 -> ... -> links - 1 -> game.txt, or w.file -> 1 -> w.file.
    const int hops = c.links == 0 ? 2 : c.links;
    for (int k = 0; k < hops; ++k) {
      const std::string to =
          k + 1 == hops ? (c.links == 0 ? w.file : "game.txt") : std::to_string(k + 1);
      fs::create_symlink(to, k == 0 ? std::string(w.file) : std::to_string(k));
    }
    run_options limited;
    limited.limit = std::chrono::seconds(5);
    const run_result written = run_in_child([&] { w.write(); }, limited);
    ASSERT_TRUE(child_succeeded(written)) << (written.timed_out ? "still following links" : "");
    EXPECT_EQ(written.output, c.followed ? "" : not_written);
    EXPECT_EQ(read_file("game.txt"), c.followed ? w.text : previous);
    EXPECT_TRUE(fs::is_symlink(w.file));
  }
}

// Folders below `under` (a relative path, so that no path the test itself uses gets too long)
// deep enough that under/FOLDERS/game.txt is exactly `length` characters; FOLDERS/game.txt.
std::string folders_to_length(const std::string& under, std::size_t length) {
  const std::string file = "game.txt";
  std::string folders;
  const auto left = [&] { return length - under.size() - 1 - folders.size() - file.size(); };
  while (left() > 201) {
    folders += std::string(200, 'd') + '/';
  }
  folders += std::string(left() - 1, 'e') + '/';
  fs::create_directories(under + '/' + folders);
  return folders + file;
}

// A link whose path, put together with its folder's, would fill a whole path (PATH_MAX) leads
// nowhere the system could open: reported, and nothing written past the path's room. One
// character less is a path like any other.
TEST_P(DurableWrite, ALinkTooLongToFollowIsReported) {
  const writer& w = GetParam();
  for (const std::size_t length : {std::size_t{PATH_MAX} - 1, std::size_t{PATH_MAX}}) {
    SCOPED_TRACE(std::to_string(length) + " characters");
    const bool followed = length < PATH_MAX;
    const std::string target = folders_to_length("a", length);
    fs::create_symlink(target, "a/x");
    fs::create_symlink("a/x", w.file);
    captured_output out;
    w.write();
    EXPECT_EQ(out.text(), followed ? "" : not_written);
    EXPECT_EQ(read_file("a/" + target), followed ? w.text : "");
    EXPECT_EQ(entries(), (names{"a", w.file}));
    fs::remove_all("a");
    fs::remove(w.file);
  }
}

// Started with standard input closed, a program's first file takes descriptor 0: it is a file
// like any other.
TEST_P(DurableWrite, DescriptorZeroIsAFileLikeAnyOther) {
  const writer& w = GetParam();
  write_file(w.file, previous);
  const run_result saved = run_in_child([&] {
    close(STDIN_FILENO);
    w.write();
  });
  ASSERT_TRUE(child_succeeded(saved));
  EXPECT_EQ(saved.output, "");
  EXPECT_EQ(read_file(w.file), w.text);
  EXPECT_EQ(entries(), names{w.file});
}

// In a child: no more than eight descriptors beyond those it holds already.
void few_descriptors_left() {
  const auto open_now = static_cast<rlim_t>(
      std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator{}));
  const rlimit few{open_now + 8, open_now + 8};
  if (setrlimit(RLIMIT_NOFILE, &few) != 0) {
    _exit(125);
  }
}

// The library's own reading of the file a writer wrote.
void read_back(const writer& w) {
  int score = 0;
  if (std::string_view(w.file) == square_file) {
    tile_rules::board b{};
    tile_rules::openfile(b, score);
  } else {
    quon::hex_board b{};
    tile_rules::openh(b.r1, b.r2, b.r3, b.r4, b.r5, score);
  }
}

// Written and read back again and again with few descriptors to spare, as in a long session:
// each save and each read gives its descriptors back.
TEST_P(DurableWrite, SavesAndReadsGiveTheirDescriptorsBack) {
  const writer& w = GetParam();
  const run_result many = run_in_child([&] {
    few_descriptors_left();
    for (int k = 0; k < 40; ++k) {
      w.write();
      read_back(w);
    }
  });
  ASSERT_TRUE(child_succeeded(many));
  EXPECT_EQ(many.output, "");
  EXPECT_EQ(read_file(w.file), w.text);
}

TEST_P(DurableWrite, ALinkToNothingYetCreatesItsTarget) {
  const writer& w = GetParam();
  fs::create_directory("saves");
  fs::create_symlink(dir.path() / "saves" / "new.txt", w.file);
  captured_output out;
  w.write();
  EXPECT_EQ(out.text(), "");
  EXPECT_EQ(fs::read_symlink(w.file), dir.path() / "saves" / "new.txt");
  EXPECT_EQ(read_file("saves/new.txt"), w.text);
  EXPECT_EQ(entries("saves"), names{"new.txt"});
}

// Open for writing, a folder fails even for root.
TEST_P(DurableWrite, AFolderInTheFilesPlaceIsReportedAndLeftAlone) {
  const writer& w = GetParam();
  fs::create_directory(w.file);
  captured_output out;
  w.write();
  EXPECT_EQ(out.text(), not_written);
  EXPECT_TRUE(fs::is_directory(w.file));
  EXPECT_TRUE(fs::is_empty(w.file));
  EXPECT_EQ(entries(), names{w.file});
}

// A device behind the link (here a private node of one of the memory devices) is written, never
// replaced by a regular file: the null device takes the text and has nothing to flush, the full
// device takes none of it.
TEST_P(DurableWrite, ADeviceBehindALinkIsWrittenAndStaysADevice) {
  const writer& w = GetParam();
  struct device_case {
    const char* name;
    unsigned minor;
    bool written;
  };
  for (const device_case& c : {device_case{"null", 3, true}, device_case{"full", 7, false}}) {
    SCOPED_TRACE(c.name);
    if (mknod(c.name, S_IFCHR | 0666, makedev(1, c.minor)) != 0) {
      GTEST_SKIP() << "cannot make a device node here";
    }
    fs::create_symlink(c.name, w.file);
    captured_output out;
    w.write();
    EXPECT_EQ(out.text(), c.written ? "" : not_written);
    EXPECT_TRUE(fs::is_character_file(c.name));
    EXPECT_TRUE(fs::is_symlink(w.file));
    EXPECT_EQ(entries(), (names{c.name, w.file}));
    fs::remove(c.name);
    fs::remove(w.file);
  }
}

// Whether the thread sleeps in the system call `call`, as /proc shows a sleeping thread's call
// (its number first; "running" while it runs).
bool sleeps_in(pid_t thread, long call) {
  std::ifstream shown("/proc/self/task/" + std::to_string(thread) + "/syscall");
  long number = -1;
  shown >> number;
  return shown && number == call;
}

volatile std::sig_atomic_t interrupted = 0;

// In a child: runs `waits` on this thread, which is to sleep in the system call `call`. Once it
// sleeps there, a signal cuts the sleep short (a handler without SA_RESTART, as a terminal
// program's for a resize); once it sleeps there again, or `waits` has returned, `ends_wait` runs
// on another thread.
void interrupted_once(long call, const std::function<void()>& waits,
                      const std::function<void()>& ends_wait) {
  struct sigaction on_signal {};
  on_signal.sa_handler = [](int) { interrupted = 1; };
  sigaction(SIGUSR1, &on_signal, nullptr);
  const pid_t waiting = gettid();
  std::atomic<bool> done{false};
  std::thread other([&] {
    const auto until = [&](const auto& ready) {
      while (!done && !ready()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    };
    const auto sleeping = [&] { return sleeps_in(waiting, call); };
    until(sleeping);
    tgkill(getpid(), waiting, SIGUSR1);
    until([] { return interrupted != 0; });
    until(sleeping);
    ends_wait();
  });
  waits();
  done = true;
  other.join();
}

// A pipe in the file's place (a FIFO) is written like a device. One whose reader lets it fill up
// makes the save wait for room; a signal that cuts the wait short does not end the save: the text
// goes through once, whole, when the reader makes room.
TEST_P(DurableWrite, AWaitForRoomInAPipeCutShortByASignalGoesOn) {
  const writer& w = GetParam();
  ASSERT_EQ(mkfifo(w.file, 0600), 0);
  run_options limited;
  limited.limit = std::chrono::seconds(60);
  const run_result saved = run_in_child(
      [&] {
        // The reader's end, written to as well until the pipe holds no more.
        const int reader_end = open(w.file, O_RDWR | O_NONBLOCK | O_CLOEXEC);
        char filler[4096] = {};
        std::size_t filled = 0;
        for (const std::size_t size : {sizeof filler, std::size_t{1}}) {
          for (ssize_t n = 0; (n = write(reader_end, filler, size)) > 0;) {
            filled += static_cast<std::size_t>(n);
          }
        }
        interrupted_once(SYS_write, w.write, [&] {
          for (std::size_t left = filled; left > 0;) {
            const ssize_t got = read(reader_end, filler, std::min(left, sizeof filler));
            left -= got > 0 ? static_cast<std::size_t>(got) : 0;
          }
        });
        std::string through;
        for (ssize_t got = 0; (got = read(reader_end, filler, sizeof filler)) > 0;) {
          through.append(filler, static_cast<std::size_t>(got));
        }
        std::cout << "through the pipe: " << through;
      },
      limited);
  ASSERT_TRUE(child_succeeded(saved)) << (saved.timed_out ? "still writing" : "");
  EXPECT_EQ(saved.output, "through the pipe: " + w.text);
  EXPECT_TRUE(fs::is_fifo(w.file));
}

// A link in the file's place is followed only where the kernel would follow it under
// fs.protected_symlinks. The link, owned as each case says, sits in a folder of the given mode
// and owner and leads to a file of the player's (root's) elsewhere.
struct planted_link {
  const char* name;
  fs::perms folder_mode;
  uid_t folder_owner;
  uid_t link_owner;
  bool followed;
};

const fs::perms shared_folder = fs::perms::all | fs::perms::sticky_bit;  // 1777, as /tmp

const planted_link planted_links[] = {
    {"another user's link in a sticky world-writable folder", shared_folder, 0, nobody, false},
    {"the player's own link there", shared_folder, 0, 0, true},
    {"a link of the folder's owner there", shared_folder, nobody, nobody, true},
    {"another user's link in a folder that is not sticky", fs::perms::all, 0, nobody, true},
    {"another user's link in a sticky folder others cannot write",
     fs::perms::owner_all | fs::perms::group_all | fs::perms::sticky_bit, 0, nobody, true},
};

TEST_P(DurableWrite, ALinkIsFollowedOnlyWhereTheKernelWouldFollowIt) {
  if (geteuid() != 0) {
    GTEST_SKIP() << "needs root, to plant links owned by the unprivileged user " << nobody;
  }
  const writer& w = GetParam();
  for (const planted_link& c : planted_links) {
    SCOPED_TRACE(c.name);
    const fs::path folder = dir.path() / "shared";
    const fs::path players_file = dir.path() / "mine" / "game.txt";
    fs::remove_all(folder);
    fs::remove_all(players_file.parent_path());
    fs::create_directory(players_file.parent_path());
    write_file(players_file, previous);
    fs::create_directory(folder);
    fs::permissions(folder, c.folder_mode);
    ASSERT_EQ(chown(folder.c_str(), c.folder_owner, c.folder_owner), 0);
    fs::create_symlink(players_file, folder / w.file);
    ASSERT_EQ(lchown((folder / w.file).c_str(), c.link_owner, c.link_owner), 0);

    run_options in_folder;
    in_folder.working_directory = folder.string();
    const run_result saved = run_in_child([&] { w.write(); }, in_folder);
    ASSERT_TRUE(child_succeeded(saved));
    EXPECT_EQ(saved.output, c.followed ? "" : not_written);
    EXPECT_EQ(read_file(players_file), c.followed ? w.text : previous);
    EXPECT_TRUE(fs::is_symlink(folder / w.file));
    EXPECT_EQ(entries(folder), names{w.file});
    EXPECT_EQ(entries(players_file.parent_path()), names{"game.txt"});
  }
}

// The same rule for a link reached through another link: the player's own link, in a folder of
// the player's, leads (relatively) to another user's link in a second folder, and that leads to
// a file in a third. The second folder decides, not the third.
struct chained_link {
  const char* name;
  fs::perms hop_folder_mode;   // the folder that holds the other user's link
  fs::perms file_folder_mode;  // the folder of the file it leads to
  bool followed;
};

const chained_link chained_links[] = {
    {"another user's link in a sticky world-writable folder, leading to an open one", shared_folder,
     fs::perms::all, false},
    {"another user's link in an open folder, leading to a sticky world-writable one",
     fs::perms::all, shared_folder, true},
};

TEST_P(DurableWrite, ALinkReachedThroughAnotherIsJudgedByTheFolderThatHoldsIt) {
  if (geteuid() != 0) {
    GTEST_SKIP() << "needs root, to plant links owned by the unprivileged user " << nobody;
  }
  const writer& w = GetParam();
  for (const chained_link& c : chained_links) {
    SCOPED_TRACE(c.name);
    const fs::path players = dir.path() / "players";
    const fs::path hop = dir.path() / "hop";
    const fs::path players_file = dir.path() / "files" / "game.txt";
    for (const fs::path& folder : {players, hop, players_file.parent_path()}) {
      fs::remove_all(folder);
      fs::create_directory(folder);
    }
    fs::permissions(hop, c.hop_folder_mode);
    fs::permissions(players_file.parent_path(), c.file_folder_mode);
    write_file(players_file, previous);
    fs::create_symlink("../hop/step", players / w.file);
    fs::create_symlink(players_file, hop / "step");
    ASSERT_EQ(lchown((hop / "step").c_str(), nobody, nobody), 0);

    run_options in_folder;
    in_folder.working_directory = players.string();
    const run_result saved = run_in_child([&] { w.write(); }, in_folder);
    ASSERT_TRUE(child_succeeded(saved));
    EXPECT_EQ(saved.output, c.followed ? "" : not_written);
    EXPECT_EQ(read_file(players_file), c.followed ? w.text : previous);
    EXPECT_TRUE(fs::is_symlink(players / w.file));
    EXPECT_TRUE(fs::is_symlink(hop / "step"));
    EXPECT_EQ(entries(players_file.parent_path()), names{"game.txt"});
  }
}

// In a sticky folder open to all (/tmp), only its owner may rename a file over another user's,
// even one the player may write: the save is reported, the file left as it was, and no new file
// left beside it.
TEST_P(DurableWrite, AnotherUsersFileInASharedFolderIsReportedAndNothingIsLeftBehind) {
  if (geteuid() != 0) {
    GTEST_SKIP() << "needs root, to own a file the unprivileged user " << nobody
                 << " cannot replace";
  }
  const writer& w = GetParam();
  const fs::path folder = dir.path() / "shared";
  fs::create_directory(folder);
  fs::permissions(folder, shared_folder);
  write_file(folder / w.file, previous);
  fs::permissions(folder / w.file, fs::perms::owner_read | fs::perms::owner_write |
                                       fs::perms::others_read | fs::perms::others_write);
  fs::permissions(dir.path(),
                  fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec);
  run_options in_folder;
  in_folder.working_directory = folder.string();
  const run_result saved = run_in_child(
      [&] {
        if (!quon::testing::become_unprivileged()) {
          _exit(cannot_become_unprivileged);
        }
        w.write();
      },
      in_folder);
  if (saved.exited && saved.exit_code == cannot_become_unprivileged) {
    GTEST_SKIP() << "cannot run as the unprivileged user " << nobody;
  }
  ASSERT_TRUE(child_succeeded(saved));
  EXPECT_EQ(saved.output, not_written);
  EXPECT_EQ(read_file(folder / w.file), previous);
  EXPECT_EQ(entries(folder), names{w.file});
}

TEST_P(DurableWrite, AReplacedFileKeepsItsPermissionBitsAndOwner) {
  const writer& w = GetParam();
  write_file(w.file, previous);
  const fs::perms odd = fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read;
  fs::permissions(w.file, odd);
  const bool root = geteuid() == 0;
  if (root) {
    ASSERT_EQ(chown(w.file, nobody, nobody), 0);
  }
  captured_output out;
  w.write();
  EXPECT_EQ(out.text(), "");
  EXPECT_EQ(read_file(w.file), w.text);
  EXPECT_EQ(permission_bits(w.file), odd);
  if (root) {
    EXPECT_EQ(status_of(w.file).st_uid, nobody);
    EXPECT_EQ(status_of(w.file).st_gid, nobody);
  }
}

// 0666 less the umask, as for any file a program creates; not the 0600 of a private temporary.
TEST_P(DurableWrite, ANewFileGetsTheUsualModeLessTheUmask) {
  const writer& w = GetParam();
  for (const mode_t mask : {mode_t{027}, mode_t{002}}) {
    std::error_code ignored;
    fs::remove(w.file, ignored);
    const run_result made = run_in_child([&] {
      umask(mask);
      w.write();
    });
    ASSERT_TRUE(child_succeeded(made));
    EXPECT_EQ(made.output, "");
    EXPECT_EQ(read_file(w.file), w.text);
    EXPECT_EQ(status_of(w.file).st_mode & 07777, 0666 & ~mask) << "umask 0" << std::oct << mask;
  }
}

// A step of the save that the file system fails, each answered so by the system in a child:
// reported, the old file kept, nothing left behind, and never a save that waits for ever. A
// close matters only to a named temporary file: an unnamed one was on the disk, whole, before it
// got its name.
struct failed_step {
  const char* name;
  long call;
  int answer;
  bool unnamed_too;
};

const failed_step failed_steps[] = {
    {"a write that takes no byte", SYS_write, 0, true},
    {"a write that fails", SYS_write, EIO, true},
    {"a mode that cannot be kept", SYS_fchmod, EPERM, true},
    {"a flush that fails", SYS_fsync, EIO, true},
    {"a close that reports a failed write, as NFS does", SYS_close, EIO, false},
};

TEST_P(DurableWrite, AStepTheFileSystemFailsIsReported) {
  const writer& w = GetParam();
  for (const bool named : {false, true}) {
    for (const failed_step& step : failed_steps) {
      if (!named && !step.unnamed_too) {
        continue;
      }
      SCOPED_TRACE(std::string(step.name) + (named ? ", named" : ""));
      write_file(w.file, previous);
      run_options limited;
      limited.limit = std::chrono::seconds(5);
      const run_result saved = run_in_child(
          [&] {
            if ((named && !quon::testing::refuse_unnamed_files()) ||
                !quon::testing::answer_call(step.call, step.answer, 3)) {
              _exit(cannot_refuse);
            }
            w.write();
          },
          limited);
      if (saved.exited && saved.exit_code == cannot_refuse) {
        GTEST_SKIP() << "cannot fail system calls here";
      }
      ASSERT_TRUE(child_succeeded(saved)) << (saved.timed_out ? "still saving" : "");
      EXPECT_EQ(saved.output, not_written);
      EXPECT_EQ(read_file(w.file), previous);
      EXPECT_EQ(entries(), names{w.file});
    }
  }
}

// In a child: /proc no longer mounted, as in a bare container or chroot; false where the
// process may not change its mounts.
bool without_proc() {
  return unshare(CLONE_NEWNS) == 0 &&
         mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
         umount2("/proc", MNT_DETACH) == 0 && access("/proc/self/fd", F_OK) != 0;
}

// The ways a system has no unnamed files, each arranged in a child (false where it cannot be): a
// file system without them answers EOPNOTSUPP, kernels that do not know them EISDIR or EINVAL,
// and without /proc an unnamed file cannot be given its name.
struct no_unnamed_files {
  const char* name;
  bool (*arrange)();
};

const no_unnamed_files no_unnamed_file_systems[] = {
    {"a file system without them", [] { return quon::testing::refuse_unnamed_files(EOPNOTSUPP); }},
    {"a kernel answering EISDIR", [] { return quon::testing::refuse_unnamed_files(EISDIR); }},
    {"a kernel answering EINVAL", [] { return quon::testing::refuse_unnamed_files(EINVAL); }},
    {"no /proc", without_proc},
};

// Where a system has no unnamed files, the new content goes to a named file instead, which must
// keep every promise the same: mode, content, nothing left behind, the old file kept.
TEST_P(DurableWrite, WithoutUnnamedFilesANamedTemporaryFileDoesTheSame) {
  const writer& w = GetParam();
  int arranged = 0;
  for (const no_unnamed_files& system : no_unnamed_file_systems) {
    SCOPED_TRACE(system.name);
    const auto write_named = [&](long long size_limit) {
      return run_in_child([&] {
        if (!system.arrange()) {
          _exit(cannot_refuse);
        }
        if (size_limit >= 0) {
          quon::testing::limit_file_size(size_limit);
        }
        umask(027);
        w.write();
      });
    };
    std::error_code ignored;
    fs::remove(w.file, ignored);
    const run_result made = write_named(-1);
    if (made.exited && made.exit_code == cannot_refuse) {
      continue;
    }
    ++arranged;
    ASSERT_TRUE(child_succeeded(made));
    EXPECT_EQ(made.output, "");
    EXPECT_EQ(read_file(w.file), w.text);
    EXPECT_EQ(status_of(w.file).st_mode & 07777, 0640);

    write_file(w.file, previous);
    fs::permissions(w.file,
                    fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read);
    const run_result cut = write_named(8);
    ASSERT_TRUE(child_succeeded(cut));
    EXPECT_EQ(cut.output, not_written);
    EXPECT_EQ(read_file(w.file), previous);
    EXPECT_EQ(entries(), names{w.file});

    const run_result replaced = write_named(-1);
    ASSERT_TRUE(child_succeeded(replaced));
    EXPECT_EQ(replaced.output, "");
    EXPECT_EQ(read_file(w.file), w.text);
    EXPECT_EQ(status_of(w.file).st_mode & 07777, 0604);
    EXPECT_EQ(entries(), names{w.file});
  }
  if (arranged == 0) {
    GTEST_SKIP() << "cannot take unnamed files away here";
  }
}

INSTANTIATE_TEST_SUITE_P(Writers, DurableWrite, ::testing::ValuesIn(writers),
                         [](const auto& test) { return std::string(test.param.name); });

// ---------------------------------------------------------------------------------------------
// Any text under any name a caller gives.

TEST(DurableReplace, ATextOfAnyLengthIsTheWholeFile) {
  scoped_temp_dir dir;
  for (const std::string& text : {std::string(), std::string("x"), std::string(100000, 'y')}) {
    SCOPED_TRACE(std::to_string(text.size()) + " bytes");
    write_file("file.txt", previous);
    captured_output out;
    quon::files::replace_file("file.txt", text);
    EXPECT_EQ(out.text(), "");
    EXPECT_EQ(read_file("file.txt"), text);
    EXPECT_EQ(entries(), names{"file.txt"});
  }
}

// A name that fills a whole path (PATH_MAX with its NUL) is refused, as the system refuses it.
TEST(DurableReplace, ANameAsLongAsAWholePathIsRefused) {
  scoped_temp_dir dir;
  for (const std::size_t length : {std::size_t{PATH_MAX} - 1, std::size_t{PATH_MAX}}) {
    SCOPED_TRACE(std::to_string(length) + " characters");
    const bool written = length < PATH_MAX;
    const std::string name = "n/" + folders_to_length("n", length);
    captured_output out;
    quon::files::replace_file(name.c_str(), square_text);
    EXPECT_EQ(out.text(), written ? "" : not_written);
    EXPECT_EQ(read_file(name), written ? square_text : "");
    fs::remove_all("n");
  }
}

// ---------------------------------------------------------------------------------------------
// Killed at random moments while saving over and over.

struct saving_loop {
  const char* name;
  const char* file;
  void (*writes[3])();
  std::string texts[3];
  bool named;
};

void PrintTo(const saving_loop& l, std::ostream* out) { *out << l.name; }

// The same loops where files are made with a name from the start, as where there are no unnamed
// ones.
const saving_loop saving_loops[] = {
    {"square",
     square_file,
     {save_square, save_other_square, blank_square},
     {square_text, other_square_text, square_blanked},
     false},
    {"hex",
     hex_file,
     {save_hex, save_other_hex, blank_hex},
     {hex_text, other_hex_text, hex_blanked},
     false},
    {"square_named",
     square_file,
     {save_square, save_other_square, blank_square},
     {square_text, other_square_text, square_blanked},
     true},
    {"hex_named",
     hex_file,
     {save_hex, save_other_hex, blank_hex},
     {hex_text, other_hex_text, hex_blanked},
     true},
};

class KilledWhileSaving : public ::testing::TestWithParam<saving_loop> {
 protected:
  scoped_temp_dir dir;
};

TEST_P(KilledWhileSaving, TheFileIsAlwaysOneWholeSavedGame) {
  const saving_loop& loop = GetParam();
  loop.writes[0]();
  std::mt19937 random(20240613);
  std::uniform_int_distribution<int> microseconds(0, 3000);
  int left_behind = 0;
  int torn = 0;  // rounds after which the file held no whole saved game
  int emptied = 0;
  int partial = 0;
  std::string first_torn;
  constexpr int rounds = 300;
  for (int round = 0; round < rounds; ++round) {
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
      const char ready = !loop.named || quon::testing::refuse_unnamed_files() ? 's' : 'x';
      static_cast<void>(write(started[1], &ready, 1));
      for (unsigned k = static_cast<unsigned>(round);; ++k) {
        loop.writes[k % 3]();
      }
    }
    close(started[1]);
    char ready = 0;
    ASSERT_EQ(read(started[0], &ready, 1), 1);
    close(started[0]);
    if (ready != 's') {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
      GTEST_SKIP() << "cannot refuse unnamed files here";
    }
    std::this_thread::sleep_for(std::chrono::microseconds(microseconds(random)));
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);

    const std::string now = read_file(loop.file);
    if (now != loop.texts[0] && now != loop.texts[1] && now != loop.texts[2]) {
      ++torn;
      (now.empty() ? emptied : partial) += 1;
      if (torn == 1) {
        first_torn = "round " + std::to_string(round) + " left:\n" + now;
      }
      loop.writes[0]();
    }
    for (const std::string& name : entries()) {
      if (name != loop.file) {
        ++left_behind;
        fs::remove(name);
      }
    }
  }
  EXPECT_EQ(torn, 0) << emptied << " emptied, " << partial << " partial; first " << first_torn;
  // A temporary file that has a name before it is complete is left behind by a kill at that
  // moment; it never takes the saved game's name.
  RecordProperty("temporary_files_left_by_kills", left_behind);
  std::cout << "[ measured ] " << left_behind << " temporary files left in " << rounds
            << " kills\n";
}

INSTANTIATE_TEST_SUITE_P(Games, KilledWhileSaving, ::testing::ValuesIn(saving_loops),
                         [](const auto& test) { return std::string(test.param.name); });

// ---------------------------------------------------------------------------------------------
// The library form of the high-score log.

const char* const score_log_name = " highscores.txt ";

// The whole of one save as the player sees it: the prompt, the typed name, the answer.
std::string append_record(const quon::testing::score_record& r) {
  std::stringbuf typed(r.name + "\n");
  std::streambuf* const keyboard = std::cin.rdbuf(&typed);
  captured_output out;
  static char buffer[8192];
  int score = r.score;
  tile_rules::high_scores(buffer, score);
  std::cin.rdbuf(keyboard);
  std::cin.clear();
  return out.text();
}

const std::string name_prompt = "Type the name of the player\n";
const std::string score_saved = name_prompt + "High Score saved\n";

// Four games, and one more process appending without the games' lock, as an older build would:
// the records stay whole only if each is handed to the file in one piece.
TEST(DurableLog, GamesAppendingAtOnceLoseAndSplitNoRecord) {
  scoped_temp_dir dir;
  EXPECT_EQ(quon::testing::append_at_once(score_log_name, 4, 2000, append_record, score_saved), "");
}

// Cut after one or three bytes of the record, in a log with records or in an empty one: the cut
// record leaves nothing that the next one could be joined to.
TEST(DurableLog, ARecordCutShortIsReportedAndLeavesNoTrace) {
  scoped_temp_dir dir;
  for (const std::string earlier : {"Ann 3\nBob 40\n", ""}) {
    for (const long long room : {1, 3}) {
      SCOPED_TRACE(std::to_string(room) + " bytes of room after " + std::to_string(earlier.size()));
      write_file(score_log_name, earlier);
      EXPECT_EQ(quon::testing::append_with_room(score_log_name, room, append_record, {"Carla", 16}),
                name_prompt + not_written);
      EXPECT_EQ(read_file(score_log_name), earlier);
    }
  }
  EXPECT_EQ(append_record({"Dan", 8}), score_saved);
  EXPECT_EQ(read_file(score_log_name), "Dan 8\n");
}

// The caller learns what the player was told: the answer comes from the append itself, so no
// other process's record can make a lost one look kept.
TEST(DurableLog, RecordHighScoreAnswersWhetherTheRecordWasWritten) {
  scoped_temp_dir dir;
  write_file(score_log_name, "Ann 3\n");
  const auto answer = [](const quon::testing::score_record& r) {
    std::stringbuf typed(r.name + "\n");
    std::streambuf* const keyboard = std::cin.rdbuf(&typed);
    std::string said;
    bool written = false;
    {
      captured_output out;
      char name[50];
      int score = r.score;
      written = tile_rules::record_high_score(name, score);
      said = out.text();
    }
    std::cin.rdbuf(keyboard);
    std::cin.clear();
    return said + (written ? "written" : "lost");
  };
  EXPECT_EQ(quon::testing::append_with_room(score_log_name, 3, answer, {"Carla", 16}),
            name_prompt + not_written + "lost");
  EXPECT_EQ(answer({"Dan", 8}), score_saved + "written");
  EXPECT_EQ(read_file(score_log_name), "Ann 3\nDan 8\n");
}

// A call interrupted before (a key read at the terminal, by a resize) can leave errno at EINTR:
// an append and a read that then succeed are taken for what they did, once, and end.
TEST(DurableLog, AnEarlierInterruptedCallChangesNothing) {
  scoped_temp_dir dir;
  write_file(score_log_name, "Ann 3\n");
  run_options limited;
  limited.limit = std::chrono::seconds(5);
  const run_result appended = run_in_child(
      [&] {
        errno = EINTR;
        std::cout << append_record({"Bob", 40});
      },
      limited);
  ASSERT_TRUE(child_succeeded(appended)) << (appended.timed_out ? "still appending" : "");
  EXPECT_EQ(appended.output, score_saved);
  EXPECT_EQ(read_file(score_log_name), "Ann 3\nBob 40\n");

  const run_result read = run_in_child(
      [&] {
        errno = EINTR;
        const int error = quon::files::read_lines(
            score_log_name, 64,
            {[](std::string_view line) { std::cout << line << '|'; }, [] { std::cout << '!'; }});
        std::cout << error;
      },
      limited);
  ASSERT_TRUE(child_succeeded(read)) << (read.timed_out ? "still reading" : "");
  EXPECT_EQ(read.output, "Ann 3|Bob 40|0");
}

// The lines of the log, or -1 where it could not be read to its end.
int lines_in(const char* name) {
  int lines = 0;
  const int error = quon::files::read_lines(name, 64, {[&](std::string_view) { ++lines; }, [] {}});
  return error == 0 ? lines : -1;
}

// Appended and read again and again with few descriptors to spare, and standard input closed so
// that each file takes descriptor 0 (as in a program started so): each append and each read,
// of the log or of a folder in a log's place, gives its descriptor back.
TEST(DurableLog, AppendsAndReadsGiveTheirDescriptorsBack) {
  scoped_temp_dir dir;
  fs::create_directory("folder");
  const run_result many = run_in_child([&] {
    few_descriptors_left();
    close(STDIN_FILENO);
    for (int k = 0; k < 40; ++k) {
      std::cout << (append_record({"Ann", k}) == score_saved ? "" : "lost ");
      std::cout << (lines_in(score_log_name) == k + 1 ? "" : "unread ");
      std::cout << (quon::files::read_lines("folder", 64, {[](std::string_view) {}, [] {}}) ==
                            EISDIR
                        ? ""
                        : "no folder ");
    }
  });
  ASSERT_TRUE(child_succeeded(many));
  EXPECT_EQ(many.output, "");
  const std::string kept = read_file(score_log_name);
  EXPECT_EQ(std::count(kept.begin(), kept.end(), '\n'), 40);
}

// A game that waits for the log's lock, which another game holds, goes on waiting when a signal
// cuts the wait short: its record comes after the one the other game appends meanwhile.
TEST(DurableLog, AWaitForTheLockCutShortByASignalGoesOnWaiting) {
  scoped_temp_dir dir;
  write_file(score_log_name, "Ann 3\n");
  run_options limited;
  limited.limit = std::chrono::seconds(60);
  const run_result appended = run_in_child(
      [&] {
        const int other_game = open(score_log_name, O_WRONLY | O_APPEND | O_CLOEXEC);
        flock(other_game, LOCK_EX);
        std::string said;
        interrupted_once(
            SYS_flock,
            [&] {
              said = append_record({"Bob", 40});
            },
            [&] {
              const std::string_view record = "Carla 16\n";
              static_cast<void>(write(other_game, record.data(), record.size()));
              flock(other_game, LOCK_UN);
            });
        std::cout << said;
      },
      limited);
  ASSERT_TRUE(child_succeeded(appended)) << (appended.timed_out ? "still waiting" : "");
  EXPECT_EQ(appended.output, score_saved);
  EXPECT_EQ(read_file(score_log_name), "Ann 3\nCarla 16\nBob 40\n");
}

// What reading a file line by line tells: each line (one longer than the longest as one too long,
// its bytes not kept), and what ended the reading. A pipe or a device is no file of lines, and a
// read that fails (/proc/self/mem cannot be read at its start) ends it with its error.
TEST(DurableLog, ReadingLinesTellsEachLineAndWhatEndedTheReading) {
  scoped_temp_dir dir;
  write_file("lines.txt", "abc\nabcd\n\nxy");
  fs::create_directory("folder");
  ASSERT_EQ(mkfifo("pipe", 0600), 0);
  struct read_case {
    const char* name;
    std::string told;
  };
  const read_case cases[] = {
      {"lines.txt", "abc|too long||xy|0"},   {"missing.txt", std::to_string(ENOENT)},
      {"folder", std::to_string(EISDIR)},    {"pipe", std::to_string(EINVAL)},
      {"/dev/null", std::to_string(EINVAL)}, {"/proc/self/mem", std::to_string(EIO)},
  };
  std::string expected;
  for (const read_case& c : cases) {
    expected += std::string(c.name) + ": " + c.told + "\n";
  }
  run_options limited;
  limited.limit = std::chrono::seconds(5);
  const run_result read = run_in_child(
      [&] {
        for (const read_case& c : cases) {
          std::cout << c.name << ": ";
          const int error =
              quon::files::read_lines(c.name, 3,
                                      {[](std::string_view line) { std::cout << line << '|'; },
                                       [] { std::cout << "too long|"; }});
          std::cout << error << '\n';
        }
      },
      limited);
  ASSERT_TRUE(child_succeeded(read)) << (read.timed_out ? "still reading" : "");
  EXPECT_EQ(read.output, expected);
}

TEST(DurableLog, ALogThatCannotGrowAtAllIsReported) {
  scoped_temp_dir dir;
  write_file(score_log_name, "Ann 3\n");
  EXPECT_EQ(quon::testing::append_with_room(score_log_name, 0, append_record, {"Carla", 16}),
            name_prompt + not_written);
  EXPECT_EQ(read_file(score_log_name), "Ann 3\n");
}

}  // namespace
