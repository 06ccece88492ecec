// The square saved game, "SAVED_GAME.txt": the 16 cells one per line, a blank line after each
// row, then the score. The layouts are fixed: files written by any build must read back the same.
#include <cstdio>
#include <iostream>

#include "files/file_io.h"
#include "rules/tile_rules.h"

namespace tile_rules {
namespace {

constexpr const char* file_name = "SAVED_GAME.txt";

}  // namespace

void save(int b[4][4], int& score) {
  std::FILE* file = detail::create_file(file_name);
  if (file == nullptr) {
    return;
  }
  for (int row = 0; row < 4; ++row) {
    for (int column = 0; column < 4; ++column) {
      std::fprintf(file, "%d\n", b[row][column]);
    }
    std::fprintf(file, "\n");
  }
  std::fprintf(file, "%d\n", score);
  std::fclose(file);
}

void openfile(int b[4][4], int& score) {
  std::FILE* file = std::fopen(file_name, "r");
  if (file == nullptr) {
    std::cout << "Could not open file.\n";
    return;
  }
  // Values are stored as they are read: a short or damaged file sets everything before its first
  // unreadable value and leaves that cell, every later one and the score as they were.
  bool readable = true;
  for (int row = 0; row < 4 && readable; ++row) {
    for (int column = 0; column < 4 && readable; ++column) {
      readable = detail::read_int(file, b[row][column]);
    }
  }
  if (readable) {
    detail::read_int(file, score);
  }
  std::fclose(file);
}

void delete_savedgame(int /*b*/[4][4], int& /*score*/) {
  std::FILE* file = detail::create_file(file_name);
  if (file == nullptr) {
    return;
  }
  // "0000" lines rather than a zero per cell: read back, each line is a single value, so only the
  // first five cells are set by it. Kept so that blanked files stay byte for byte the same.
  for (int line = 0; line < 4; ++line) {
    for (int zero = 0; zero < 4; ++zero) {
      std::fprintf(file, "%1d", 0);
    }
    std::fprintf(file, "\n");
  }
  std::fprintf(file, "%1d", 0);
  std::fclose(file);
}

}  // namespace tile_rules
