// Runs a program with one more library preloaded, after those already preloaded here (the test
// runner's own clock):
//
//   preload_and_run LIBRARY PROGRAM [ARGUMENT...]
//
// Built with the tests' own flags, so that a sanitized build's preloaded libraries load into it as
// they do into the program it starts; a system tool in its place could not load them.
#include <unistd.h>

#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
  if (argc < 3) {
    return 2;
  }
  std::string preload = argv[1];
  if (const char* before = std::getenv("LD_PRELOAD"); before != nullptr && before[0] != '\0') {
    preload = std::string(before) + ":" + preload;
  }
  setenv("LD_PRELOAD", preload.c_str(), 1);
  execv(argv[2], argv + 2);
  return 127;
}
