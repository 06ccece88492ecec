// The saved-game readers on arbitrary file bytes: openfile and openh must never crash or trip a
// sanitizer, whatever the file holds; and whatever save and saveh then write (the values just
// read, any ints at all) must read back exactly. The blanked files read back as documented. The
// game core offers to resume only what its acceptance rule takes, as the library read it.
//
// Input: one byte choosing the square (even) or the hex file (odd), then the file's bytes.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <optional>
#include <streambuf>
#include <string>

#include "fuzz/check.h"
#include "fuzz/reference_rules.h"
#include "game/position.h"
#include "game/saved_files.h"
#include "rules/tile_rules.h"

namespace {

using quon::fuzz::hex_board;
using quon::fuzz::make_scratch_directory;
using quon::fuzz::require;

void write_file(const char* name, const std::uint8_t* data, std::size_t size) {
  std::FILE* file = std::fopen(name, "wb");
  require(file != nullptr, "cannot write the input file in the scratch directory");
  if (size > 0) {
    std::fwrite(data, 1, size, file);
  }
  std::fclose(file);
}

// Recognisable values that no read has stored, in every cell and the score.
template <typename Cells>
void fill(Cells& cells, int& score, int first) {
  auto value = static_cast<unsigned>(first);
  for (auto& cell : cells) {
    cell = static_cast<int>(value);
    value = value * 7U + 3U;
  }
  score = static_cast<int>(value);
}

struct square_state {
  int b[4][4];
  int score;

  int* cells() { return &b[0][0]; }
  bool operator==(const square_state&) const = default;
};

// The game core reads the file as the programs do: what it offers to resume is a game by the
// one acceptance rule, and it is the board and score the library read.
void core_reads(const quon::game::board& on, const int* cells, int score) {
  const quon::game::saved_game offered = quon::game::read_saved_game(on, 1);
  if (offered.what != quon::game::saved_game::found::game) {
    return;
  }
  if (!offered.game) {
    require(false, "the core offered a game it does not hold");
    return;
  }
  const quon::game::session& game = *offered.game;
  require(quon::game::acceptable(game.current()), "the core offered a game the rule refuses");
  require(std::equal(game.cells().begin(), game.cells().end(), cells) && game.score() == score,
          "the core offered another game than the file's");
}

void square_file(const std::uint8_t* data, std::size_t size) {
  write_file("SAVED_GAME.txt", data, size);
  square_state read{};
  int flat[16];
  fill(flat, read.score, INT_MIN + 5);
  std::memcpy(read.b, flat, sizeof flat);
  tile_rules::openfile(read.b, read.score);
  core_reads(quon::game::first_board(), read.cells(), read.score);

  tile_rules::save(read.b, read.score);
  square_state again{};
  fill(flat, again.score, 11);
  std::memcpy(again.b, flat, sizeof flat);
  tile_rules::openfile(again.b, again.score);
  require(again == read, "openfile did not read back exactly what save wrote");

  // A blanked file holds five values: only the first five cells become 0.
  tile_rules::delete_savedgame(read.b, read.score);
  square_state blanked = read;
  tile_rules::openfile(blanked.b, blanked.score);
  for (int k = 0; k < 16; ++k) {
    require(blanked.cells()[k] == (k < 5 ? 0 : read.cells()[k]),
            "a blanked square file did not read back as five zeros");
  }
  require(blanked.score == read.score, "a blanked square file changed the score");
}

void hex_file(const std::uint8_t* data, std::size_t size) {
  write_file("SAVED GAMEH.txt", data, size);
  hex_board read{};
  int read_score = 0;
  int flat[19];
  fill(flat, read_score, INT_MAX - 9);
  std::memcpy(&read, flat, sizeof flat);
  tile_rules::openh(read.r1, read.r2, read.r3, read.r4, read.r5, read_score);
  int read_cells[19];
  std::memcpy(read_cells, &read, sizeof read_cells);
  core_reads(*quon::game::board_named("hexagon"), read_cells, read_score);

  tile_rules::saveh(read.r1, read.r2, read.r3, read.r4, read.r5, read_score);
  hex_board again{};
  int again_score = 0;
  fill(flat, again_score, -17);
  std::memcpy(&again, flat, sizeof flat);
  tile_rules::openh(again.r1, again.r2, again.r3, again.r4, again.r5, again_score);
  require(again == read && again_score == read_score,
          "openh did not read back exactly what saveh wrote");

  tile_rules::deleteh(read.r1, read.r2, read.r3, read.r4, read.r5, read_score);
  tile_rules::openh(read.r1, read.r2, read.r3, read.r4, read.r5, read_score);
  require(read == hex_board{} && read_score == 0, "a blanked hex file did not read back as zeros");
}

// The game files live in the working directory: each input is run in a scratch directory, and
// the fuzzer's own working directory (where its corpus paths start) is restored after it.
std::string scratch;
int fuzzer_directory = -1;

void remove_scratch() {
  if (chdir(scratch.c_str()) == 0) {
    std::remove("SAVED_GAME.txt");
    std::remove("SAVED GAMEH.txt");
  }
  if (fuzzer_directory >= 0) {
    static_cast<void>(fchdir(fuzzer_directory));
  }
  rmdir(scratch.c_str());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
  fuzzer_directory = open(".", O_RDONLY | O_DIRECTORY);
  require(fuzzer_directory >= 0, "cannot open the fuzzer's directory");
  scratch = make_scratch_directory("quon-fuzz-saved-games");
  std::atexit(remove_scratch);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) {
    return 0;
  }
  require(chdir(scratch.c_str()) == 0, "cannot enter the scratch directory");
  if (data[0] % 2 == 0) {
    square_file(data + 1, size - 1);
  } else {
    hex_file(data + 1, size - 1);
  }
  require(fchdir(fuzzer_directory) == 0, "cannot return to the fuzzer's directory");
  return 0;
}
