// The hex board's saved game, "SAVED GAMEH.txt": the two 3-cell rows, the two 4-cell rows, the
// middle row, one line each, then the score.
#include <cstdio>
#include <iostream>

#include "files/file_io.h"
#include "rules/tile_rules.h"

namespace tile_rules {
namespace {

constexpr const char* file_name = "SAVED GAMEH.txt";

struct stored_row {
  int* cells;
  int length;
};

// Rows in the order the file holds them: 1, 5, 2, 4, 3. Files already saved depend on it.
struct file_rows {
  stored_row row[5];

  file_rows(int r1[3], int r2[4], int r3[5], int r4[4], int r5[3])
      : row{{r1, 3}, {r5, 3}, {r2, 4}, {r4, 4}, {r3, 5}} {}
};

}  // namespace

void saveh(int r1[3], int r2[4], int r3[5], int r4[4], int r5[3], int& score) {
  quon::files::file_text text;
  for (const stored_row& r : file_rows(r1, r2, r3, r4, r5).row) {
    for (int k = 0; k < r.length; ++k) {
      if (k > 0) {
        text.add(' ');
      }
      text.add(r.cells[k]);
    }
    text.add('\n');
  }
  text.add(score);
  text.add('\n');
  quon::files::replace_file(file_name, text);
}

void openh(int r1[3], int r2[4], int r3[5], int r4[4], int r5[3], int& score) {
  std::FILE* file = std::fopen(file_name, "r");
  if (file == nullptr) {
    std::cout << "Could not open file";
    return;
  }
  // The first value that cannot be read ends the reading: it and everything after it keep the
  // values they had.
  bool readable = true;
  for (const stored_row& r : file_rows(r1, r2, r3, r4, r5).row) {
    for (int k = 0; k < r.length && readable; ++k) {
      readable = quon::files::read_int(file, r.cells[k]);
    }
  }
  if (readable) {
    quon::files::read_int(file, score);
  }
  std::fclose(file);
}

void deleteh(int /*r1*/[3], int /*r2*/[4], int /*r3*/[5], int /*r4*/[4], int /*r5*/[3],
             int& /*score*/) {
  // One zero a line for the 19 cells, then the score's zero with no line end after it.
  quon::files::replace_file(file_name,
                            "0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n"
                            "0");
}

}  // namespace tile_rules
