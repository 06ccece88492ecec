// Each program's whole key loop on arbitrary input, in-process, with the clock fixed so that the
// spawns replay: it must end when the input ends, never hang (libFuzzer's -timeout reports a hang)
// and return 0, with no sanitizer report on the way.
//
// Input: a program number (1 byte), then the bytes of standard input.
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <iostream>
#include <sstream>
#include <streambuf>
#include <string>

#include "fuzz/check.h"
#include "programs/duel/duel.h"

// The programs seed their spawns from time(): a fixed answer makes every run of an input alike.
extern "C" std::time_t time(std::time_t* result) noexcept {
  constexpr std::time_t fixed = 1000000;
  if (result != nullptr) {
    *result = fixed;
  }
  return fixed;
}

namespace {

// Swallows the programs' output: only how they end is judged here.
class null_buffer : public std::streambuf {
 protected:
  int_type overflow(int_type c) override { return traits_type::not_eof(c); }
  std::streamsize xsputn(const char* /*text*/, std::streamsize count) override { return count; }
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
  // Standard input must never be a terminal here: the key read would wait for a real key.
  const int nothing = open("/dev/null", O_RDONLY);
  if (nothing >= 0) {
    dup2(nothing, STDIN_FILENO);
    close(nothing);
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) {
    return 0;
  }
  std::stringbuf keys(std::string(reinterpret_cast<const char*>(data + 1), size - 1),
                      std::ios::in);
  null_buffer output;
  std::streambuf* const saved_input = std::cin.rdbuf(&keys);
  std::streambuf* const saved_output = std::cout.rdbuf(&output);
  std::cin.clear();

  int status = -1;
  switch (data[0] % 1) {
    default:
      status = quon::play_duel(std::chrono::hours(24));
      break;
  }

  std::cin.rdbuf(saved_input);
  std::cout.rdbuf(saved_output);
  quon::fuzz::require(status == 0, "a program ended with a non-zero status");
  return 0;
}
