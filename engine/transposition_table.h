// The transposition table every search of the engines keeps: allocated once with its searcher,
// found by a hash of the board, and emptied per decision by a generation stamp instead of by
// clearing.
#ifndef QUON_ENGINE_TRANSPOSITION_TABLE_H
#define QUON_ENGINE_TRANSPOSITION_TABLE_H

#include <cstddef>
#include <cstdint>
#include <memory>

namespace quon::engine::detail {

// 2^bits entries, zeroed when made. An Entry holds its board and a stamp whose generation field
// the search compares with generation(): the table itself knows no entry's layout. Generations
// run from 1 to generation_limit - 1, which must fit the Entry's field.
template <class Entry, std::uint32_t generation_limit>
class transposition_table {
 public:
  explicit transposition_table(unsigned bits)
      : entries_(std::make_unique<Entry[]>(std::size_t{1} << bits)),
        mask_((std::size_t{1} << bits) - 1),
        shift_(64U - bits) {}

  // Every decision starts on a table that, logically, is empty: entries of other generations
  // never match. Clearing the table per decision would cost more than many searches; it is
  // cleared only when the generations run out and start again.
  void next_generation() {
    if (++generation_ == generation_limit) {
      for (std::size_t k = 0; k <= mask_; ++k) {
        entries_[k] = Entry{};
      }
      generation_ = 1;
    }
  }

  std::uint32_t generation() const { return generation_; }

  // The one entry a board may be stored in, by a key that mixes all of the board's bits (the
  // board itself when it is one word); the multiplication spreads them into the high bits taken.
  Entry& slot(std::uint64_t key) const {
    return entries_[static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ULL) >> shift_) & mask_];
  }

 private:
  std::unique_ptr<Entry[]> entries_;
  std::size_t mask_;
  unsigned shift_;
  std::uint32_t generation_ = 0;
};

}  // namespace quon::engine::detail

#endif  // QUON_ENGINE_TRANSPOSITION_TABLE_H
