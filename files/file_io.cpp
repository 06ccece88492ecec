#include "files/file_io.h"

#include <charconv>
#include <iostream>
#include <system_error>

namespace tile_rules::detail {
namespace {

// The white space that "%d" skips in the C locale the programs run in.
bool is_space(int c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool is_digit(int c) { return c >= '0' && c <= '9'; }

}  // namespace

std::FILE* create_file(const char* name) {
  std::FILE* file = std::fopen(name, "w");
  if (file == nullptr) {
    std::cout << "Could not create output file.\n";
  }
  return file;
}

bool read_int(std::FILE* file, int& value) {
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
  }
  if (c == '-' || c == '+') {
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
    if (length == static_cast<int>(sizeof text)) {
      fits = false;
    } else {
      text[length++] = static_cast<char>(c);
    }
  }
  if (c != EOF) {
    std::ungetc(c, file);
  }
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

}  // namespace tile_rules::detail
