// quon's whole game on arbitrary input: moves, arrow keys and broken control sequences, undo,
// bombs and magic with any line typed after them, saving, the offer of a saved game of any
// content, and recording scores. It must end at x, at game over or at the end of the input with
// status 0, never hang, and trip no sanitizer.
//
// Input: when the first byte is odd, the bytes after it up to the first NUL are SAVED_GAME.txt
// when the game starts, and the rest is standard input; otherwise all of it after the first byte
// is standard input.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string_view>

#include "fuzz/program_harness.h"
#include "programs/console/key_read.h"
#include "programs/solo/solo_game.h"

namespace {

std::string_view saved_game;  // for the run in progress

int play() {
  if (!saved_game.empty()) {
    std::ofstream(  // the harness runs the game in its scratch directory
        "SAVED_GAME.txt", std::ios::binary)
        .write(saved_game.data(), static_cast<std::streamsize>(saved_game.size()));
  }
  std::srand(1);
  quon::console::forget_read_ahead();
  return quon::play_solo({.game_over_pause = 0});
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
  quon::fuzz::prepare_program_runs();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) {
    return 0;
  }
  const char* rest = reinterpret_cast<const char*>(data + 1);
  std::size_t rest_size = size - 1;
  saved_game = {};
  if (data[0] % 2 == 1) {
    const void* end = std::memchr(rest, 0, rest_size);
    const std::size_t file_size =
        end == nullptr ? rest_size : static_cast<std::size_t>(static_cast<const char*>(end) - rest);
    saved_game = {rest, file_size};
    rest += file_size == rest_size ? file_size : file_size + 1;
    rest_size -= file_size == rest_size ? file_size : file_size + 1;
  }
  quon::fuzz::run_program(reinterpret_cast<const std::uint8_t*>(rest), rest_size, play);
  return 0;
}
