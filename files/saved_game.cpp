// The square saved game, "SAVED_GAME.txt": the 16 cells one per line, a blank line after each
// row, then the score. The layouts are fixed: files written by any build must read back the same.
#include <cctype>
#include <charconv>
#include <cstdio>
#include <iostream>
#include <system_error>

#include "rules/tile_rules.h"

namespace tile_rules {
namespace {

constexpr const char* file_name = "SAVED_GAME.txt";

bool is_space(int c) { return c != EOF && std::isspace(static_cast<unsigned char>(c)) != 0; }
bool is_digit(int c) { return c >= '0' && c <= '9'; }

// Reads the next value as "%d" would: white space, an optional sign, decimal digits. On success
// stores it in value and leaves the stream just after the digits. Nothing is stored when there is
// no number, or when the number does not fit an int (where "%d" itself would be undefined).
bool read_value(std::FILE* file, int& value) {
  int c = std::fgetc(file);
  while (is_space(c)) {
    c = std::fgetc(file);
  }
  // Only a sign and the significant digits are kept: leading zeros never change the value and
  // could otherwise be any number long.
  char text[12];  // "-" and ten digits is the longest int; one more shows it does not fit
  int length = 0;
  if (c == '-') {
    text[length++] = '-';
    c = std::fgetc(file);
  } else if (c == '+') {
    c = std::fgetc(file);
  }
  if (!is_digit(c)) {
    return false;
  }
  const int sign_length = length;
  while (c == '0') {
    c = std::fgetc(file);
  }
  bool fits = true;
  for (; is_digit(c); c = std::fgetc(file)) {
    if (length == sizeof text) {
      fits = false;
    } else {
      text[length++] = static_cast<char>(c);
    }
  }
  std::ungetc(c, file);
  if (!fits) {
    return false;
  }
  if (length == sign_length) {
    value = 0;  // nothing but zeros
    return true;
  }
  int parsed = 0;
  const auto [end, error] = std::from_chars(text, text + length, parsed);
  if (error != std::errc{} || end != text + length) {
    return false;
  }
  value = parsed;
  return true;
}

// Opened for writing, created or emptied; nullptr, after saying so, when that is not possible.
std::FILE* create_file() {
  std::FILE* file = std::fopen(file_name, "w");
  if (file == nullptr) {
    std::cout << "Could not create output file.\n";
  }
  return file;
}

}  // namespace

void save(int b[4][4], int& score) {
  std::FILE* file = create_file();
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
      readable = read_value(file, b[row][column]);
    }
  }
  if (readable) {
    read_value(file, score);
  }
  std::fclose(file);
}

void delete_savedgame(int /*b*/[4][4], int& /*score*/) {
  std::FILE* file = create_file();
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
