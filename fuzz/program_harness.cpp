/*
 * Stands in for a terminal by swapping the stream buffers of std::cin and std::cout around a call
 * to the game, and confines its files by changing the working directory for the same span.
 * prepare_program_runs must come first, because it sets the scratch path and the directory
 * descriptor the other functions share. run_program_with_saved_game puts its file in place and
 * then passes the remaining bytes to run_program, which deletes the game's files so that the next
 * input starts without them.
 */
#include "fuzz/program_harness.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iostream>
#include <sstream>
#include <streambuf>
#include <string>

#include "fuzz/check.h"

// The programs seed their spawns from time(): a fixed answer makes every run of an input alike.
// Defined here, beside run_program, so that linking run_program always brings it in. The
// parameter is named as glibc declares it.
// NOLINTNEXTLINE(bugprone-reserved-identifier,readability-identifier-naming)
extern "C" std::time_t time(std::time_t* __timer) noexcept {
  constexpr std::time_t fixed = 1000000;
  if (__timer != nullptr) {
    *__timer = fixed;
  }
  return fixed;
}

namespace quon::fuzz {
namespace {

// Swallows the programs' output: only how they end is judged here.
class null_buffer : public std::streambuf {
 protected:
  // Answering anything but eof, and the full count below, tells std::cout the write succeeded, so
  // its error state stays clear.
  int_type overflow(int_type c) override { return traits_type::not_eof(c); }
  std::streamsize xsputn(const char* /*text*/, std::streamsize count) override { return count; }
};

std::string scratch;
int fuzzer_directory = -1;

// The files a game writes: the high-score logs and the saved games.
constexpr const char* written_files[] = {" highscores4d.txt ", " highscores.txt ", "SAVED_GAME.txt",
                                         "SAVED GAMEH.txt"};

// A run seldom leaves all of these, so a failed removal is ignored.
void remove_written_files() {
  for (const char* name : written_files) {
    std::remove(name);
  }
}

// Runs at exit. The files go first because rmdir takes only an empty directory.
void remove_scratch() {
  if (chdir(scratch.c_str()) == 0) {
    remove_written_files();
  }
  if (fuzzer_directory >= 0) {
    static_cast<void>(fchdir(fuzzer_directory));
  }
  rmdir(scratch.c_str());
}

}  // namespace

void prepare_program_runs() {
  const int nothing = open("/dev/null", O_RDONLY);
  require(nothing >= 0 && dup2(nothing, STDIN_FILENO) == STDIN_FILENO,
          "cannot put /dev/null on standard input");
  close(nothing);
  fuzzer_directory = open(".", O_RDONLY | O_DIRECTORY);
  require(fuzzer_directory >= 0, "cannot open the fuzzer's directory");
  scratch = make_scratch_directory("quon-fuzz-programs");
  std::atexit(remove_scratch);
}

void run_program(const std::uint8_t* input, std::size_t size, int (*play)()) {
  std::stringbuf keys(std::string(reinterpret_cast<const char*>(input), size), std::ios::in);
  null_buffer output;
  std::streambuf* const saved_input = std::cin.rdbuf(&keys);
  std::streambuf* const saved_output = std::cout.rdbuf(&output);
  std::cin.clear();
  require(chdir(scratch.c_str()) == 0, "cannot enter the scratch directory");

  const int status = play();

  // The names are relative, so this has to happen before leaving the scratch directory.
  remove_written_files();
  require(fchdir(fuzzer_directory) == 0, "cannot return to the fuzzer's directory");
  // keys and output are locals: both streams must let go of them before this function returns.
  std::cin.rdbuf(saved_input);
  std::cout.rdbuf(saved_output);
  std::cin.clear();
  require(status == 0, "a program ended with a non-zero status");
}

void run_program_with_saved_game(const std::uint8_t* data, std::size_t size, const char* saved_game,
                                 int (*play)()) {
  if (size == 0) {
    return;
  }
  const char* rest = reinterpret_cast<const char*>(data + 1);
  std::size_t rest_size = size - 1;
  if (data[0] % 2 == 1) {
    const void* end = std::memchr(rest, 0, rest_size);
    const std::size_t file_size =
        end == nullptr ? rest_size : static_cast<std::size_t>(static_cast<const char*>(end) - rest);
    require(chdir(scratch.c_str()) == 0, "cannot enter the scratch directory");
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before the game can open it.
    std::ofstream(saved_game, std::ios::binary)
        .write(rest, static_cast<std::streamsize>(file_size));
    require(fchdir(fuzzer_directory) == 0, "cannot return to the fuzzer's directory");
    // Skips the NUL too, if there was one. After the odd byte, "AB", NUL, "x" gives rest_size 4
    // and file_size 2, so rest moves by 3 and one byte is left as input. With no NUL the file
    // takes everything and the input is empty.
    rest += file_size == rest_size ? file_size : file_size + 1;
    rest_size -= file_size == rest_size ? file_size : file_size + 1;
  }
  run_program(reinterpret_cast<const std::uint8_t*>(rest), rest_size, play);
}

}  // namespace quon::fuzz
