// Runs a program's whole game in-process on fuzz input, the way a pipe would feed it: the bytes
// are standard input, the output is swallowed, the clock is fixed (so the spawns replay), and any
// file the game writes lands in a scratch directory. Finding: a status other than 0. A hang is
// libFuzzer's -timeout to report; a crash or sanitizer report is its own finding.
#ifndef QUON_FUZZ_PROGRAM_HARNESS_H
#define QUON_FUZZ_PROGRAM_HARNESS_H

#include <cstddef>
#include <cstdint>

namespace quon::fuzz {

// Call from LLVMFuzzerInitialize: standard input becomes /dev/null (never a terminal, whose key
// read would wait for a real key) and the scratch directory is made.
void prepare_program_runs();

// Plays the game with the bytes as standard input and requires it to return 0.
void run_program(const std::uint8_t* input, std::size_t size, int (*play)());

// The same for a game that offers a saved game at start. When the first byte is odd, the bytes
// after it up to the first NUL are the file saved_game when the game starts, and the rest is
// standard input; otherwise all of it after the first byte is standard input.
void run_program_with_saved_game(const std::uint8_t* data, std::size_t size, const char* saved_game,
                                 int (*play)());

}  // namespace quon::fuzz

#endif  // QUON_FUZZ_PROGRAM_HARNESS_H
