// Preloaded into a program under test to see whether every file it puts in place or appends to
// was flushed to the disk first. fsync and fdatasync remember the file they flushed. Each of these
// appends one line to the file that QUON_SYNC_TRACE names, "synced NAME" or "unsynced NAME":
// - rename and renameat, NAME being the new name as the program gave it;
// - link and linkat, the same, except for a hidden name (a temporary file's, renamed after);
// - the close of a file opened for appending and written since it was opened, NAME being its
//   name in its folder; synced when a flush came after its last write.
// Where QUON_SYNC_TRACE_FOLDERS is set too, each flush of a folder appends "flushed folder NAME",
// NAME being the folder's own name, so that a test can see a move's entries reach the disk.
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

struct file_id {
  dev_t device;
  ino_t inode;
};

// A save flushes a handful of files; more than this is not a game.
constexpr int most_flushed = 256;
file_id flushed[most_flushed];
int flushed_count = 0;

// What became of each descriptor since it was opened, as far as an append needs: written, then
// perhaps flushed. A game keeps few files open at once.
enum class since_open : char { untouched, written, written_and_flushed };
constexpr int most_descriptors = 1024;
since_open descriptors[most_descriptors] = {};

void remember_written(int file) {
  if (file >= 0 && file < most_descriptors) {
    descriptors[file] = since_open::written;
  }
}

void remember_flushed(int file) {
  struct stat status {};
  if (fstat(file, &status) == 0 && S_ISREG(status.st_mode) && flushed_count < most_flushed) {
    flushed[flushed_count++] = {status.st_dev, status.st_ino};
  }
  if (file >= 0 && file < most_descriptors && descriptors[file] == since_open::written) {
    descriptors[file] = since_open::written_and_flushed;
  }
}

bool was_flushed(int folder, const char* name, int flags) {
  struct stat status {};
  if (fstatat(folder, name, &status, flags) != 0) {
    return false;
  }
  for (int k = 0; k < flushed_count; ++k) {
    if (flushed[k].device == status.st_dev && flushed[k].inode == status.st_ino) {
      return true;
    }
  }
  return false;
}

template <typename Function>
Function next_definition(const char* name) {
  return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

// The trace's own writes go around the traced write and close below.
ssize_t real_write(int file, const void* bytes, size_t count) {
  static const auto real = next_definition<ssize_t (*)(int, const void*, size_t)>("write");
  return real(file, bytes, count);
}

int real_close(int file) {
  static const auto real = next_definition<int (*)(int)>("close");
  return real(file);
}

void report_line(const char* word, const char* name) {
  const char* trace = std::getenv("QUON_SYNC_TRACE");
  if (trace == nullptr) {
    return;
  }
  char line[4200];
  const int length = std::snprintf(line, sizeof line, "%s %s\n", word, name);
  const int file = open(trace, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
  if (file >= 0 && length > 0) {
    static_cast<void>(real_write(file, line, static_cast<std::size_t>(length)));
  }
  if (file >= 0) {
    real_close(file);
  }
}

void report(bool synced, const char* new_name) {
  report_line(synced ? "synced" : "unsynced", new_name);
}

void report_link(int folder, const char* old_name, int flags, const char* new_name) {
  const char* base = std::strrchr(new_name, '/');
  if ((base == nullptr ? new_name : base + 1)[0] != '.') {
    report(was_flushed(folder, old_name, flags), new_name);
  }
}

// The name of what a descriptor is open on, in its folder; false when it cannot be told.
bool name_of(int file, char (&name)[PATH_MAX], const char*& base) {
  char proc_entry[32];
  std::snprintf(proc_entry, sizeof proc_entry, "/proc/self/fd/%d", file);
  // Zeroed first: readlink writes no terminator, and at most one byte less than the name holds.
  std::memset(name, 0, sizeof name);
  if (readlink(proc_entry, name, sizeof name - 1) <= 0) {
    return false;
  }
  const char* slash = std::strrchr(name, '/');
  base = slash == nullptr || slash[1] == '\0' ? name : slash + 1;
  return true;
}

void report_folder_flushed(int file) {
  struct stat status {};
  char name[PATH_MAX];
  const char* base = nullptr;
  if (std::getenv("QUON_SYNC_TRACE_FOLDERS") != nullptr && fstat(file, &status) == 0 &&
      S_ISDIR(status.st_mode) && name_of(file, name, base)) {
    report_line("flushed folder", base);
  }
}

// An appended file, as it is closed.
void report_append(int file) {
  if (file < 0 || file >= most_descriptors || descriptors[file] == since_open::untouched) {
    return;
  }
  const bool synced = descriptors[file] == since_open::written_and_flushed;
  descriptors[file] = since_open::untouched;
  struct stat status {};
  char name[PATH_MAX];
  const char* base = nullptr;
  if ((fcntl(file, F_GETFL) & O_APPEND) == 0 || fstat(file, &status) != 0 ||
      !S_ISREG(status.st_mode) || !name_of(file, name, base)) {
    return;
  }
  report(synced, base);
}

}  // namespace

// The parameters keep the C library's own (reserved) names: clang-tidy compares the two.
// NOLINTNEXTLINE(bugprone-reserved-identifier,readability-identifier-naming)
extern "C" int fsync(int __fd) {
  static const auto real = next_definition<int (*)(int)>("fsync");
  const int result = real(__fd);
  if (result == 0) {
    remember_flushed(__fd);
    report_folder_flushed(__fd);
  }
  return result;
}

// NOLINTNEXTLINE(bugprone-reserved-identifier,readability-identifier-naming)
extern "C" int fdatasync(int __fildes) {
  static const auto real = next_definition<int (*)(int)>("fdatasync");
  const int result = real(__fildes);
  if (result == 0) {
    remember_flushed(__fildes);
    report_folder_flushed(__fildes);
  }
  return result;
}

// NOLINTNEXTLINE(bugprone-reserved-identifier,readability-identifier-naming)
extern "C" ssize_t write(int __fd, const void* __buf, size_t __n) {
  remember_written(__fd);
  return real_write(__fd, __buf, __n);
}

// NOLINTNEXTLINE(bugprone-reserved-identifier,readability-identifier-naming)
extern "C" ssize_t writev(int __fd, const iovec* __iovec, int __count) {
  static const auto real = next_definition<ssize_t (*)(int, const iovec*, int)>("writev");
  remember_written(__fd);
  return real(__fd, __iovec, __count);
}

// NOLINTNEXTLINE(bugprone-reserved-identifier,readability-identifier-naming)
extern "C" int close(int __fd) {
  report_append(__fd);
  return real_close(__fd);
}

// NOLINTNEXTLINE(bugprone-reserved-identifier,readability-identifier-naming)
extern "C" int renameat(int __oldfd, const char* __old, int __newfd, const char* __new) noexcept {
  static const auto real = next_definition<int (*)(int, const char*, int, const char*)>("renameat");
  report(was_flushed(__oldfd, __old, AT_SYMLINK_NOFOLLOW), __new);
  return real(__oldfd, __old, __newfd, __new);
}

// NOLINTNEXTLINE(bugprone-reserved-identifier,readability-identifier-naming)
extern "C" int rename(const char* __old, const char* __new) noexcept {
  static const auto real = next_definition<int (*)(const char*, const char*)>("rename");
  report(was_flushed(AT_FDCWD, __old, AT_SYMLINK_NOFOLLOW), __new);
  return real(__old, __new);
}

// NOLINTBEGIN(bugprone-reserved-identifier,readability-identifier-naming)
extern "C" int linkat(int __fromfd, const char* __from, int __tofd, const char* __to,
                      int __flags) noexcept {
  // NOLINTEND(bugprone-reserved-identifier,readability-identifier-naming)
  static const auto real =
      next_definition<int (*)(int, const char*, int, const char*, int)>("linkat");
  // Following a link, as the name of an unnamed file in /proc is followed.
  report_link(__fromfd, __from, (__flags & AT_SYMLINK_FOLLOW) != 0 ? 0 : AT_SYMLINK_NOFOLLOW, __to);
  return real(__fromfd, __from, __tofd, __to, __flags);
}

// NOLINTNEXTLINE(bugprone-reserved-identifier,readability-identifier-naming)
extern "C" int link(const char* __from, const char* __to) noexcept {
  static const auto real = next_definition<int (*)(const char*, const char*)>("link");
  report_link(AT_FDCWD, __from, AT_SYMLINK_NOFOLLOW, __to);
  return real(__from, __to);
}
