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

#include "fuzz/program_harness.h"
#include "programs/common/run.h"
#include "programs/console/key_read.h"
#include "programs/solo/quon.h"

namespace {

int play() {
  std::srand(1);
  quon::console::forget_read_ahead();
  return quon::one_player::carry_out(quon::quon_program, {}, {}, 0);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
  quon::fuzz::prepare_program_runs();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  quon::fuzz::run_program_with_saved_game(data, size, "SAVED_GAME.txt", play);
  return 0;
}
