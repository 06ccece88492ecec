// A line of whole numbers as a player types them after a prompt.
#ifndef QUON_PROGRAMS_SOLO_WHOLE_NUMBERS_H
#define QUON_PROGRAMS_SOLO_WHOLE_NUMBERS_H

#include <span>
#include <string_view>

namespace quon::solo {

// True when the line is exactly numbers.size() whole numbers that fit an int, separated by
// blanks, and nothing else; then they are in numbers.
bool parse_numbers(std::string_view line, std::span<int> numbers);

}  // namespace quon::solo

#endif  // QUON_PROGRAMS_SOLO_WHOLE_NUMBERS_H
