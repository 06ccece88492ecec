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
  quon::files::file_text text;
  for (int row = 0; row < 4; ++row) {
    for (int column = 0; column < 4; ++column) {
      text.add(b[row][column]);
      text.add('\n');
    }
    text.add('\n');
  }
  text.add(score);
  text.add('\n');
  quon::files::replace_file(file_name, text);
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
      readable = quon::files::read_int(file, b[row][column]);
    }
  }
  if (readable) {
    quon::files::read_int(file, score);
  }
  std::fclose(file);
}

void delete_savedgame(int /*b*/[4][4], int& /*score*/) {
  // "0000" lines rather than a zero per cell: read back, each line is a single value, so only the
  // first five cells are set by it. Kept so that blanked files stay byte for byte the same.
  quon::files::replace_file(file_name, "0000\n0000\n0000\n0000\n0");
}

}  // namespace tile_rules
