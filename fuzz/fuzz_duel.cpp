// quon_duel's whole match on arbitrary input: names, then keys, to the end of the input. It must
// end there with status 0, never hang, and trip no sanitizer on the way.
#include <chrono>
#include <cstddef>
#include <cstdint>

#include "fuzz/program_harness.h"
#include "programs/duel/duel.h"

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
  quon::fuzz::prepare_program_runs();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // A day: the match's time limit never ends a run; the end of the input does.
  quon::fuzz::run_program(data, size, [] { return quon::play_duel(std::chrono::hours(24)); });
  return 0;
}
