// quon_4d's and quon_4d_scores's whole game on arbitrary input (their one loop, in the edition
// each program plays): it must end at x, at game over or at the end of the input with status 0,
// never hang, and trip no sanitizer, high-score names of any length included.
//
// Input: one byte choosing the edition (even: quon_4d, odd: quon_4d_scores), then standard input.
#include <cstddef>
#include <cstdint>

#include "fuzz/program_harness.h"
#include "programs/quad/quad_game.h"

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
  quon::fuzz::prepare_program_runs();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) {
    return 0;
  }
  if (data[0] % 2 == 0) {
    quon::fuzz::run_program(data + 1, size - 1,
                            [] { return quon::play_quad(quon::quad_edition::line_keys); });
  } else {
    quon::fuzz::run_program(data + 1, size - 1, [] {
      return quon::play_quad(quon::quad_edition::single_keys_with_high_scores);
    });
  }
  return 0;
}
