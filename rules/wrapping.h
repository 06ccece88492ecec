// Merge arithmetic that can never be signed overflow: a result that fits an int is the plain
// result, one that does not is wrapped modulo 2^32 (the conversion back is defined since C++20).
#ifndef QUON_RULES_WRAPPING_H
#define QUON_RULES_WRAPPING_H

namespace tile_rules::detail {

constexpr int doubled(int value) { return static_cast<int>(static_cast<unsigned>(value) * 2U); }

constexpr void add_to(int& score, int value) {
  score = static_cast<int>(static_cast<unsigned>(score) + static_cast<unsigned>(value));
}

}  // namespace tile_rules::detail

#endif  // QUON_RULES_WRAPPING_H
