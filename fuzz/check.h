// A fuzz target's finding: says what broke and aborts, which libFuzzer reports as a crash and
// saves the input for.
#ifndef QUON_FUZZ_CHECK_H
#define QUON_FUZZ_CHECK_H

#include <cstdio>
#include <cstdlib>

namespace quon::fuzz {

inline void require(bool holds, const char* what) {
  if (!holds) {
    std::fprintf(stderr, "fuzz check failed: %s\n", what);
    std::abort();
  }
}

}  // namespace quon::fuzz

#endif  // QUON_FUZZ_CHECK_H
