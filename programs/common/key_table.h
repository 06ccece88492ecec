// Every board binds its moves to keys in one table of entries that each carry a `key`; this is the
// one lookup over such a table.
#ifndef QUON_PROGRAMS_COMMON_KEY_TABLE_H
#define QUON_PROGRAMS_COMMON_KEY_TABLE_H

#include <concepts>
#include <cstddef>

namespace quon {

template <class Entry>
concept keyed_entry = requires(const Entry& entry) {
  { entry.key } -> std::convertible_to<int>;
};

// The entry of key in table, or nullptr. A key read as no byte of its own (an arrow, code -1)
// matches no entry, since every table's keys are letters.
template <keyed_entry Entry, std::size_t count>
constexpr const Entry* find_key(const Entry (&table)[count], int key) {
  for (const Entry& entry : table) {
    if (entry.key == key) {
      return &entry;
    }
  }
  return nullptr;
}

}  // namespace quon

#endif  // QUON_PROGRAMS_COMMON_KEY_TABLE_H
