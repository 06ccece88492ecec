// A fuzz target's finding: says what broke and aborts, which libFuzzer reports as a crash and
// saves the input for.
#ifndef QUON_FUZZ_CHECK_H
#define QUON_FUZZ_CHECK_H

#include <cstdio>
#include <cstdlib>
#include <string>

namespace quon::fuzz {

inline void require(bool holds, const char* what) {
  if (!holds) {
    std::fprintf(stderr, "fuzz check failed: %s\n", what);
    std::abort();
  }
}

// A new folder for the files that the code under test writes, in $TMPDIR where that is set (the
// short runs put it on a memory file system, where a synced file costs nothing) or else in /tmp.
inline std::string make_scratch_directory(const char* name) {
  const char* const folder = std::getenv("TMPDIR");
  std::string path =
      std::string(folder != nullptr && *folder != '\0' ? folder : "/tmp") + "/" + name + "-XXXXXX";
  require(mkdtemp(path.data()) != nullptr, "cannot make a scratch directory");
  return path;
}

}  // namespace quon::fuzz

#endif  // QUON_FUZZ_CHECK_H
