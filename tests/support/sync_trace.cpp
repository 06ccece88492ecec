// Preloaded into a program under test to see whether every file it renames into place was flushed
// to the disk before the rename. fsync and fdatasync remember the file they flushed; rename and
// renameat append one line to the file that QUON_SYNC_TRACE names, "synced NAME" or
// "unsynced NAME", NAME being the new name as the program gave it.
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

void remember_flushed(int file) {
  struct stat status {};
  if (fstat(file, &status) == 0 && S_ISREG(status.st_mode) && flushed_count < most_flushed) {
    flushed[flushed_count++] = {status.st_dev, status.st_ino};
  }
}

bool was_flushed(int folder, const char* name) {
  struct stat status {};
  if (fstatat(folder, name, &status, AT_SYMLINK_NOFOLLOW) != 0) {
    return false;
  }
  for (int k = 0; k < flushed_count; ++k) {
    if (flushed[k].device == status.st_dev && flushed[k].inode == status.st_ino) {
      return true;
    }
  }
  return false;
}

void report(bool synced, const char* new_name) {
  const char* trace = std::getenv("QUON_SYNC_TRACE");
  if (trace == nullptr) {
    return;
  }
  char line[4200];
  const int length =
      std::snprintf(line, sizeof line, "%s %s\n", synced ? "synced" : "unsynced", new_name);
  const int file = open(trace, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
  if (file >= 0 && length > 0) {
    static_cast<void>(write(file, line, static_cast<std::size_t>(length)));
  }
  if (file >= 0) {
    close(file);
  }
}

template <typename Function>
Function next_definition(const char* name) {
  return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

}  // namespace

// The parameters keep the C library's own (reserved) names: clang-tidy compares the two.
// NOLINTNEXTLINE(bugprone-reserved-identifier,readability-identifier-naming)
extern "C" int fsync(int __fd) {
  static const auto real = next_definition<int (*)(int)>("fsync");
  const int result = real(__fd);
  if (result == 0) {
    remember_flushed(__fd);
  }
  return result;
}

// NOLINTNEXTLINE(bugprone-reserved-identifier,readability-identifier-naming)
extern "C" int fdatasync(int __fildes) {
  static const auto real = next_definition<int (*)(int)>("fdatasync");
  const int result = real(__fildes);
  if (result == 0) {
    remember_flushed(__fildes);
  }
  return result;
}

// NOLINTNEXTLINE(bugprone-reserved-identifier,readability-identifier-naming)
extern "C" int renameat(int __oldfd, const char* __old, int __newfd, const char* __new) noexcept {
  static const auto real = next_definition<int (*)(int, const char*, int, const char*)>("renameat");
  report(was_flushed(__oldfd, __old), __new);
  return real(__oldfd, __old, __newfd, __new);
}

// NOLINTNEXTLINE(bugprone-reserved-identifier,readability-identifier-naming)
extern "C" int rename(const char* __old, const char* __new) noexcept {
  static const auto real = next_definition<int (*)(const char*, const char*)>("rename");
  report(was_flushed(AT_FDCWD, __old), __new);
  return real(__old, __new);
}
