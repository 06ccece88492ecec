// The hex board's saved game, "SAVED GAMEH.txt": the two 3-cell rows, the two 4-cell rows, the
// middle row, one line each, then the score.
#include <charconv>
#include <cstddef>
#include <cstdio>
#include <iostream>
#include <system_error>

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

// The white space that "%d" skips, in the C locale the programs run in.
bool is_space(int c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool is_digit(int c) { return c >= '0' && c <= '9'; }

// Reads the next number as "%d" would: white space skipped, an optional sign, then digits. A
// missing number, a lone sign, or one that does not fit an int yields false, and value is left
// as it was. The character after the digits stays unread, so what follows a number is judged
// by the next read.
bool read_number(std::FILE* file, int& value) {
  int c = std::getc(file);
  while (is_space(c)) {
    c = std::getc(file);
  }
  // The longest int is a sign and 10 digits; leading zeros are dropped before they are counted,
  // so a longer text is out of range.
  char text[12];
  std::size_t length = 0;
  if (c == '-') {
    text[length++] = '-';
  }
  if (c == '-' || c == '+') {
    c = std::getc(file);
  }
  if (!is_digit(c)) {
    return false;
  }
  while (c == '0') {
    c = std::getc(file);
  }
  bool too_long = false;
  while (is_digit(c)) {
    if (length < sizeof text) {
      text[length++] = static_cast<char>(c);
    } else {
      too_long = true;
    }
    c = std::getc(file);
  }
  if (c != EOF) {
    std::ungetc(c, file);
  }
  if (too_long) {
    return false;
  }
  if (length == 0 || (length == 1 && text[0] == '-')) {
    text[length++] = '0';
  }
  int parsed = 0;
  const auto [end, error] = std::from_chars(text, text + length, parsed);
  if (error != std::errc{} || end != text + length) {
    return false;
  }
  value = parsed;
  return true;
}

}  // namespace

void saveh(int r1[3], int r2[4], int r3[5], int r4[4], int r5[3], int& score) {
  std::FILE* file = std::fopen(file_name, "w");
  if (file == nullptr) {
    std::cout << "Could not create output file.\n";
    return;
  }
  for (const stored_row& r : file_rows(r1, r2, r3, r4, r5).row) {
    for (int k = 0; k < r.length; ++k) {
      std::fprintf(file, k == 0 ? "%d" : " %d", r.cells[k]);
    }
    std::fputc('\n', file);
  }
  std::fprintf(file, "%d\n", score);
  std::fclose(file);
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
      readable = read_number(file, r.cells[k]);
    }
  }
  if (readable) {
    read_number(file, score);
  }
  std::fclose(file);
}

void deleteh(int /*r1*/[3], int /*r2*/[4], int /*r3*/[5], int /*r4*/[4], int /*r5*/[3],
             int& /*score*/) {
  std::FILE* file = std::fopen(file_name, "w");
  if (file == nullptr) {
    std::cout << "Could not create output file.\n";
    return;
  }
  // One zero a line for the 19 cells, then the score's zero with no line end after it.
  for (int k = 0; k < 19; ++k) {
    std::fprintf(file, "%d\n", 0);
  }
  std::fprintf(file, "%d", 0);
  std::fclose(file);
}

}  // namespace tile_rules
