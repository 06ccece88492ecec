// Reading the programs' logs and kept files as hostile input: a file read in blocks, line by
// line, each line bounded, and the best few of what it holds kept without sorting all of it.
// The high-score log, the finished games and the saved games are all read this way.
#ifndef QUON_FILES_LINES_H
#define QUON_FILES_LINES_H

#include <algorithm>
#include <cstddef>
#include <functional>
#include <string_view>
#include <vector>

namespace quon::files {

// Hands every block of the open file to each, in order, until its end or until each answers
// false; 0, ECANCELED when each stopped it, or the errno of the read that failed.
int read_blocks(int file, const std::function<bool(std::string_view block)>& each);

// What a reader of lines is told of each line, in the file's order.
struct line_reader {
  // A whole line of at most the longest bytes, without its line end.
  std::function<void(std::string_view line)> line;
  // A line longer than that: its bytes are not kept.
  std::function<void()> too_long;
};

// Reads the file `name` line by line; a last line without its line end counts too. 0 when it
// was read to its end, ENOENT when there is no such file (nothing was read), EISDIR for a folder
// and EINVAL for anything else that is no regular file, else the errno that stopped it. Never
// holds more than `longest` bytes of a line.
int read_lines(const char* name, std::size_t longest, const line_reader& reader);

// The best `keep` of the items offered, by better(a, b) (true when a ranks above b); each offer
// costs at most log(keep), and items of equal rank keep the order they were offered in.
template <class Item, class Better>
class best_kept {
 public:
  best_kept(std::size_t keep, Better better) : keep_(keep), better_(std::move(better)) {}

  void offer(Item item) {
    if (keep_ == 0) {
      return;
    }
    ranked entry{std::move(item), offered_++};
    // A heap whose top is the worst item kept.
    const auto worse_on_top = [this](const ranked& a, const ranked& b) {
      return ranks_above(a, b);
    };
    if (kept_.size() < keep_) {
      kept_.push_back(std::move(entry));
      std::push_heap(kept_.begin(), kept_.end(), worse_on_top);
    } else if (ranks_above(entry, kept_.front())) {
      std::pop_heap(kept_.begin(), kept_.end(), worse_on_top);
      kept_.back() = std::move(entry);
      std::push_heap(kept_.begin(), kept_.end(), worse_on_top);
    }
  }

  // The items kept, best first.
  std::vector<Item> best() && {
    std::sort(kept_.begin(), kept_.end(),
              [this](const ranked& a, const ranked& b) { return ranks_above(a, b); });
    std::vector<Item> out;
    out.reserve(kept_.size());
    for (ranked& entry : kept_) {
      out.push_back(std::move(entry.item));
    }
    return out;
  }

 private:
  struct ranked {
    Item item;
    std::size_t order;
  };
  bool ranks_above(const ranked& a, const ranked& b) const {
    if (better_(a.item, b.item)) {
      return true;
    }
    return !better_(b.item, a.item) && a.order < b.order;
  }

  std::size_t keep_;
  Better better_;
  std::size_t offered_ = 0;
  std::vector<ranked> kept_;
};

}  // namespace quon::files

#endif  // QUON_FILES_LINES_H
