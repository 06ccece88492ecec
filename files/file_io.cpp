#include "files/file_io.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstring>
#include <ctime>
#include <iostream>
#include <system_error>

namespace quon::files {

bool write_all(int file, std::string_view text) {
  while (!text.empty()) {
    const ssize_t written = write(file, text.data(), text.size());
    if (written < 0 && errno == EINTR) {
      continue;
    }
    if (written <= 0) {
      return false;
    }
    text.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

// EINVAL: a device or file system with nothing to flush, which holds no more than it already has.
bool synced(int file) { return fsync(file) == 0 || errno == EINVAL; }

namespace {

// The white space that "%d" skips in the C locale the programs run in.
bool is_space(int c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool is_digit(int c) { return c >= '0' && c <= '9'; }

// ---------------------------------------------------------------------------------------------
// Writing

// Linux frees the descriptor even when close is interrupted, and the data was flushed before.
bool closed(int file) { return close(file) == 0 || errno == EINTR; }

// Where a file name leads: the folder and the name in it of the file that the chain of symbolic
// links (if any) ends at, which need not exist yet.
struct target {
  char path[PATH_MAX];
  const char* folder = ".";
  const char* base = path;
};

constexpr int most_links = 40;  // as many as the system itself follows before ELOOP

// Whether the kernel would follow the link at `path` for this process under
// fs.protected_symlinks: in a folder that is both sticky and world-writable (/tmp), only a link
// of the player's own or of the folder's owner. Following by hand must not go around that, or
// anyone who can plant a link there redirects a save into any file of the player's.
bool may_follow(const char* path) {
  struct stat link_info {};
  if (lstat(path, &link_info) != 0) {
    return false;
  }
  const char* slash = std::strrchr(path, '/');
  struct stat folder {};
  int found = 0;
  if (slash == nullptr) {
    found = stat(".", &folder);
  } else if (slash == path) {
    found = stat("/", &folder);
  } else {
    char folder_path[PATH_MAX];
    const auto length = static_cast<std::size_t>(slash - path);
    std::memcpy(folder_path, path, length);
    folder_path[length] = '\0';
    found = stat(folder_path, &folder);
  }
  if (found != 0) {
    return false;
  }
  const bool shared = (folder.st_mode & S_ISVTX) != 0 && (folder.st_mode & S_IWOTH) != 0;
  return !shared || link_info.st_uid == geteuid() || link_info.st_uid == folder.st_uid;
}

bool find_target(const char* name, target& t) {
  const std::size_t name_length = std::strlen(name);
  if (name_length >= sizeof t.path) {
    return false;
  }
  std::memcpy(t.path, name, name_length + 1);
  for (int links = 0;; ++links) {
    char link[PATH_MAX];
    const ssize_t length = readlink(t.path, link, sizeof link);
    if (length < 0) {
      break;  // not a link, or nothing there yet: the path names the target itself
    }
    if (links == most_links || static_cast<std::size_t>(length) == sizeof link ||
        !may_follow(t.path)) {
      return false;
    }
    // A relative link goes on from the folder that holds the link.
    const char* slash = std::strrchr(t.path, '/');
    const std::size_t kept =
        link[0] == '/' || slash == nullptr ? 0 : static_cast<std::size_t>(slash - t.path) + 1;
    if (kept + static_cast<std::size_t>(length) >= sizeof t.path) {
      return false;
    }
    std::memcpy(t.path + kept, link, static_cast<std::size_t>(length));
    t.path[kept + static_cast<std::size_t>(length)] = '\0';
  }
  char* slash = std::strrchr(t.path, '/');
  if (slash == t.path) {
    t.folder = "/";
  } else if (slash != nullptr) {
    *slash = '\0';
    t.folder = t.path;
  }
  t.base = slash == nullptr ? t.path : slash + 1;
  return *t.base != '\0';
}

// What is written to a file opened for writing: the old content is gone from the first call.
bool rewrite_in_place(int folder, const char* base, std::string_view text) {
  const int file = openat(folder, base, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (file < 0) {
    return false;
  }
  const bool written = write_all(file, text) && synced(file);
  return closed(file) && written;
}

// A hidden name for a new file beside base, told apart by this process, the moment and attempt.
void name_beside(const char* base, unsigned attempt, char (&name)[NAME_MAX + 1]) {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  char* out = name;
  char* const end = name + NAME_MAX;
  *out++ = '.';
  const std::size_t kept = std::min<std::size_t>(std::strlen(base), NAME_MAX - 48);
  out = std::copy(base, base + kept, out);
  *out++ = '.';
  out = std::to_chars(out, end, static_cast<long>(getpid()), 36).ptr;
  *out++ = '-';
  out = std::to_chars(out, end, static_cast<unsigned long>(now.tv_nsec) + attempt, 36).ptr;
  *out = '\0';
}

// The new content, flushed to the disk, in a file that takes the owner and permission bits of
// the file it will replace (none: it keeps those of a new file, 0666 less the umask).
bool fill(int file, const struct stat* replaced_file, std::string_view text) {
  if (replaced_file != nullptr) {
    // Only root may give a file away; for anyone else the new file stays theirs, as it would be
    // had they created it. The mode comes after: a change of owner clears set-id bits.
    static_cast<void>(fchown(file, replaced_file->st_uid, replaced_file->st_gid));
    if (fchmod(file, replaced_file->st_mode & 07777) != 0) {
      return false;
    }
  }
  return write_all(file, text) && synced(file);
}

enum class new_file {
  ready,        // complete, on the disk, under the temporary name
  failed,       // nothing left behind
  refused,      // the folder takes no new file from this process
  unsupported,  // no unnamed files here: make a named one instead
};

bool refused(int error) { return error == EACCES || error == EPERM; }

// Made without a name and named only once complete, the file cannot be left behind by a process
// killed while writing it. The name is given through the descriptor's entry in /proc.
new_file write_unnamed(int folder, const char* base, const struct stat* replaced_file,
                       std::string_view text, char (&temporary)[NAME_MAX + 1]) {
  const int file = openat(folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
  if (file < 0) {
    if (refused(errno)) {
      return new_file::refused;
    }
    return errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL ? new_file::unsupported
                                                                     : new_file::failed;
  }
  new_file made = new_file::failed;
  if (fill(file, replaced_file, text)) {
    char entry[32] = "/proc/self/fd/";
    *std::to_chars(entry + std::strlen(entry), entry + sizeof entry - 1, file).ptr = '\0';
    for (unsigned attempt = 0; attempt < 100; ++attempt) {
      name_beside(base, attempt, temporary);
      if (linkat(AT_FDCWD, entry, folder, temporary, AT_SYMLINK_FOLLOW) == 0) {
        made = new_file::ready;
        break;
      }
      if (errno != EEXIST) {
        made = errno == ENOENT ? new_file::unsupported : new_file::failed;  // ENOENT: no /proc
        break;
      }
    }
  }
  close(file);  // flushed already, and a failed close cannot take back what is on the disk
  return made;
}

// Where a file system has no unnamed files: the same, with a name from the start.
new_file write_named(int folder, const char* base, const struct stat* replaced_file,
                     std::string_view text, char (&temporary)[NAME_MAX + 1]) {
  int file = -1;
  for (unsigned attempt = 0; attempt < 100 && file < 0; ++attempt) {
    name_beside(base, attempt, temporary);
    file = openat(folder, temporary, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (file < 0 && errno != EEXIST) {
      return refused(errno) ? new_file::refused : new_file::failed;
    }
  }
  if (file < 0) {
    return new_file::failed;
  }
  const bool filled = fill(file, replaced_file, text);
  if (!closed(file) || !filled) {
    unlinkat(folder, temporary, 0);
    return new_file::failed;
  }
  return new_file::ready;
}

bool replace_in(int folder, const char* base, std::string_view text) {
  struct stat old {};
  const bool exists = fstatat(folder, base, &old, AT_SYMLINK_NOFOLLOW) == 0;
  if (!exists && errno != ENOENT) {
    return false;
  }
  if (exists && S_ISDIR(old.st_mode)) {
    return false;  // as opening a folder for writing fails
  }
  if (exists && !S_ISREG(old.st_mode)) {
    // A device or a pipe is written to; replacing it with a regular file would destroy it.
    return rewrite_in_place(folder, base, text);
  }
  const struct stat* replaced_file = exists ? &old : nullptr;
  char temporary[NAME_MAX + 1];
  new_file made = write_unnamed(folder, base, replaced_file, text, temporary);
  if (made == new_file::unsupported) {
    made = write_named(folder, base, replaced_file, text, temporary);
  }
  if (made == new_file::refused) {
    // No new file here, but the target itself may well be writable: the game must still save.
    return rewrite_in_place(folder, base, text);
  }
  if (made != new_file::ready) {
    return false;
  }
  if (renameat(folder, temporary, folder, base) != 0) {
    unlinkat(folder, temporary, 0);
    return false;
  }
  // The rename itself reaches the disk only with its folder.
  return synced(folder);
}

bool replaced(const char* name, std::string_view text) {
  target t;
  if (!find_target(name, t)) {
    return false;
  }
  const int folder = open(t.folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder < 0) {
    return false;
  }
  const bool done = replace_in(folder, t.base, text);
  close(folder);
  return done;
}

}  // namespace

void file_text::add(int value) {
  const auto [end, error] = std::to_chars(bytes + length, bytes + sizeof bytes, value);
  if (error != std::errc{}) {
    fits = false;
    return;
  }
  length = static_cast<std::size_t>(end - bytes);
}

void file_text::add(char c) {
  if (length == sizeof bytes) {
    fits = false;
    return;
  }
  bytes[length++] = c;
}

void replace_file(const char* name, std::string_view text) {
  if (!replaced(name, text)) {
    std::cout << "Could not create output file.\n";
  }
}

void replace_file(const char* name, const file_text& text) {
  // A text cut off by its buffer would pass for a whole saved game: it is never written.
  if (text.fits) {
    replace_file(name, text.view());
  } else {
    std::cout << "Could not create output file.\n";
  }
}

bool append_record(const char* name, const iovec* parts, int part_count) {
  const int file = open(name, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
  if (file < 0) {
    return false;
  }
  // Every game appending through here holds the lock while it appends, so a record cut short can
  // be taken back without cutting off one that another game appended just after it.
  int lock_result = 0;
  do {
    lock_result = flock(file, LOCK_EX);
  } while (lock_result != 0 && errno == EINTR);
  std::size_t length = 0;
  for (int k = 0; k < part_count; ++k) {
    length += parts[k].iov_len;
  }
  // One call: the system appends all of it at the end as one piece, whatever other processes
  // append at the same moment.
  ssize_t written = 0;
  do {
    written = writev(file, parts, part_count);
  } while (written < 0 && errno == EINTR);
  bool whole = written >= 0 && static_cast<std::size_t>(written) == length;
  if (!whole && written > 0 && lock_result == 0) {
    // Left at the end, the piece would join the next record's line and spoil it too.
    const off_t end = lseek(file, 0, SEEK_CUR);
    if (end >= written) {
      static_cast<void>(ftruncate(file, end - written));
    }
  }
  whole = whole && synced(file);
  return closed(file) && whole;
}

bool read_int(std::FILE* file, int& value) {
  int c = std::fgetc(file);
  while (is_space(c)) {
    c = std::fgetc(file);
  }
  // Only a sign and the significant digits are kept: leading zeros never change the value and
  // could otherwise be any number long.
  char text[12];  // "-" and ten digits is the longest int; one more shows it does not fit
  int length = 0;
  if (c == '-') {
    text[length++] = '-';
  }
  if (c == '-' || c == '+') {
    c = std::fgetc(file);
  }
  if (!is_digit(c)) {
    return false;
  }
  const int sign_length = length;
  while (c == '0') {
    c = std::fgetc(file);
  }
  bool fits = true;
  for (; is_digit(c); c = std::fgetc(file)) {
    if (length == static_cast<int>(sizeof text)) {
      fits = false;
    } else {
      text[length++] = static_cast<char>(c);
    }
  }
  if (c != EOF) {
    std::ungetc(c, file);
  }
  if (!fits) {
    return false;
  }
  if (length == sign_length) {
    value = 0;  // nothing but zeros
    return true;
  }
  int parsed = 0;
  const auto [end, error] = std::from_chars(text, text + length, parsed);
  if (error != std::errc{} || end != text + length) {
    return false;
  }
  value = parsed;
  return true;
}

}  // namespace quon::files
