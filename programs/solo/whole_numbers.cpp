/*
 * Reads a typed line into a fixed count of ints, walking one position forward past blanks and
 * digits.
 */
#include "programs/solo/whole_numbers.h"

#include <charconv>
#include <system_error>

namespace quon::solo {

bool parse_numbers(std::string_view line, std::span<int> numbers) {
  constexpr std::string_view blanks = " \t\r";
  std::size_t at = 0;
  for (int& number : numbers) {
    at = line.find_first_not_of(blanks, at);
    if (at == std::string_view::npos) {
      return false;
    }
    const char* first = line.data() + at;
    const char* last = line.data() + line.size();
    const auto [end, error] = std::from_chars(first, last, number);
    // The number must end at a blank or the line's end, so "2,3" and "2.5" fail.
    if (error != std::errc{} || (end != last && blanks.find(*end) == std::string_view::npos)) {
      return false;
    }
    at = static_cast<std::size_t>(end - line.data());
  }
  // Anything left over fails too, as "2 3 4" does for two numbers.
  return line.find_first_not_of(blanks, at) == std::string_view::npos;
}

}  // namespace quon::solo
