#include "programs/common/data_folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <system_error>

#include "files/file_io.h"
#include "files/lines.h"

namespace quon::data_folder {
namespace {

using files::synced;
using files::write_all;

// The convention's own rule: only an absolute path names a folder; anything else is ignored.
bool names_a_folder(const char* path) { return path != nullptr && path[0] == '/'; }

std::string joined(std::string_view folder, std::string_view below) {
  while (folder.size() > 1 && folder.back() == '/') {
    folder.remove_suffix(1);
  }
  std::string path(folder);
  if (path.back() != '/') {
    path += '/';
  }
  return path += below;
}

std::string reason(int error) { return std::generic_category().message(error); }

bool is_folder(const std::string& path) {
  struct stat status {};
  return stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// The folder and every missing one above it, each with mode 0700 as the convention asks. False,
// with errno set, where one cannot be made.
bool made(const std::string& folder) {
  if (is_folder(folder)) {
    return true;
  }
  for (std::size_t end = folder.find('/', 1);; end = folder.find('/', end + 1)) {
    const std::string step = folder.substr(0, end);
    if (mkdir(step.c_str(), 0700) != 0 && errno != EEXIST) {
      return false;
    }
    if (end == std::string::npos) {
      return true;
    }
  }
}

// On the disk, as far as the system can tell (EINVAL: nothing there to flush).
void sync_folder(const char* folder) {
  const int descriptor = open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (descriptor >= 0) {
    static_cast<void>(synced(descriptor));
    close(descriptor);
  }
}

// No earlier game wrote a file near this size; a larger one is not a file of ours to copy.
constexpr off_t largest_copied = 64 << 20;

// The whole of the file, or the error that stopped the read.
int read_whole(int folder, const char* name, std::string& text) {
  const int file = openat(folder, name, O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (file < 0) {
    return errno;
  }
  const int error = files::read_blocks(file, [&text](std::string_view block) {
    text.append(block);
    return static_cast<off_t>(text.size()) <= largest_copied;
  });
  close(file);
  return error == ECANCELED ? EFBIG : error;
}

// The content, with the old file's permission bits, flushed, in a file that has no name yet, or
// where the file system has no such files a hidden one of its own; then given the name only if
// nothing has it, so that a copy cut short never stands under the name. In the working folder.
int copy_here(const char* name, std::string_view text, mode_t mode) {
  const auto fill = [&](int file) {
    return fchmod(file, mode & 07777) == 0 && write_all(file, text) && synced(file);
  };
  int error = 0;
  const int unnamed = open(".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
  if (unnamed >= 0) {
    char entry[32] = "/proc/self/fd/";
    *std::to_chars(entry + 14, entry + sizeof entry - 1, unnamed).ptr = '\0';
    if (!fill(unnamed) || linkat(AT_FDCWD, entry, AT_FDCWD, name, AT_SYMLINK_FOLLOW) != 0) {
      error = errno;
    }
    close(unnamed);
  } else if (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL) {
    char temporary[] = ".quon-copy-XXXXXX";
    const int named = mkostemp(temporary, O_CLOEXEC);
    if (named < 0) {
      return errno;
    }
    const bool filled = fill(named);
    if (close(named) != 0 || !filled || link(temporary, name) != 0) {
      error = errno;
    }
    unlink(temporary);
  } else {
    return errno;
  }
  if (error == 0) {
    sync_folder(".");
  }
  return error;
}

// Moves one file of an earlier version from the folder started in (from) into the working
// folder, and says what became of it; `folder` is the working folder as the player is shown it.
void move_here(int from, const char* name, const std::string& prefix, const std::string& folder,
               std::vector<std::string>& notices) {
  struct stat old {};
  if (fstatat(from, name, &old, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(old.st_mode)) {
    return;  // nothing there, or not a file a game wrote
  }
  const std::string quoted = std::string("\"") + name + '"';
  const std::string moved = prefix + "moved " + quoted + " from this folder to " + folder;
  const std::string left = prefix + quoted + " here is left alone: " + folder + " has its own";
  struct stat in_use {};
  if (lstat(name, &in_use) == 0) {
    notices.push_back(left);
    return;
  }
  if (renameat2(from, name, AT_FDCWD, name, RENAME_NOREPLACE) == 0) {
    sync_folder(".");
    static_cast<void>(synced(from));
    notices.push_back(moved);
    return;
  }
  if (errno == EEXIST) {
    notices.push_back(left);
    return;
  }
  // Another file system, or a folder that lets nothing be taken out of it: the file is copied,
  // and the old one removed only once the copy is on the disk.
  std::string text;
  int error = read_whole(from, name, text);
  if (error == 0) {
    error = copy_here(name, text, old.st_mode);
  }
  if (error != 0) {
    notices.push_back(prefix + "could not move " + quoted + " from this folder to " + folder +
                      " (" + reason(error) + "); it stays here, unused");
    return;
  }
  if (unlinkat(from, name, 0) != 0) {
    notices.push_back(prefix + "copied " + quoted + " from this folder to " + folder +
                      "; it could not be removed here (" + reason(errno) + ")");
    return;
  }
  static_cast<void>(synced(from));
  notices.push_back(moved);
}

// The folder as the player knows it: ~ for the home folder, as the shell writes it.
std::string shown(const std::string& folder, const char* home) {
  if (names_a_folder(home)) {
    std::string_view above = home;
    while (above.size() > 1 && above.back() == '/') {
      above.remove_suffix(1);
    }
    if (above.size() > 1 && folder.starts_with(above) && folder.size() > above.size() &&
        folder[above.size()] == '/') {
      return "~" + folder.substr(above.size());
    }
  }
  return folder;
}

}  // namespace

std::optional<std::string> choose(const char* xdg_data_home, const char* home) {
  if (names_a_folder(xdg_data_home)) {
    return joined(xdg_data_home, "quon");
  }
  if (names_a_folder(home)) {
    return joined(home, ".local/share/quon");
  }
  return std::nullopt;
}

std::vector<std::string> enter(std::string_view program, std::span<const char* const> files) {
  std::vector<std::string> notices;
  const std::string prefix = std::string(program) + ": ";
  const std::string kept_here = "; files are kept in the current folder";
  const char* const home = std::getenv("HOME");
  const std::optional<std::string> folder = choose(std::getenv("XDG_DATA_HOME"), home);
  if (!folder) {
    notices.push_back(prefix + "neither XDG_DATA_HOME nor HOME is an absolute path" + kept_here);
    return notices;
  }
  if (!made(*folder)) {
    notices.push_back(prefix + "cannot make the data folder " + *folder + ": " + reason(errno) +
                      kept_here);
    return notices;
  }
  // O_PATH where the folder cannot be read: a file can still be renamed out of it.
  int started_in = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (started_in < 0) {
    started_in = open(".", O_PATH | O_DIRECTORY | O_CLOEXEC);
  }
  if (chdir(folder->c_str()) != 0) {
    notices.push_back(prefix + "cannot use the data folder " + *folder + ": " + reason(errno) +
                      kept_here);
    if (started_in >= 0) {
      close(started_in);
    }
    return notices;
  }
  struct stat started {};
  struct stat data {};
  if (started_in >= 0 && fstat(started_in, &started) == 0 && stat(".", &data) == 0 &&
      (started.st_dev != data.st_dev || started.st_ino != data.st_ino)) {
    for (const char* name : files) {
      move_here(started_in, name, prefix, shown(*folder, home), notices);
    }
  }
  if (started_in >= 0) {
    close(started_in);
  }
  return notices;
}

}  // namespace quon::data_folder
