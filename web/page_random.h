// In the page's build, std::rand() and std::srand() are the page's own (page_random.cpp): they
// draw from the generator of the game being played, which the binding names around every call
// into the game core that may draw. Outside such a call they draw from a generator of their
// own, seeded as srand(1).
#ifndef QUON_WEB_PAGE_RANDOM_H
#define QUON_WEB_PAGE_RANDOM_H

#include "web/c_random.h"

namespace quon::web {

// std::rand() and std::srand() use random while this lives, then what they used before.
class drawing_from {
 public:
  explicit drawing_from(c_random& random);
  ~drawing_from();
  drawing_from(const drawing_from&) = delete;
  drawing_from& operator=(const drawing_from&) = delete;

 private:
  c_random* before_;
};

}  // namespace quon::web

#endif  // QUON_WEB_PAGE_RANDOM_H
