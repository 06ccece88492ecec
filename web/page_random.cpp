// The C library's rand() and srand() for the page's build only, in place of Emscripten's (musl's,
// whose numbers differ from glibc's for the same seed): the linker takes these and never loads
// the library's, so every spawn of the game core draws from the generator drawing_from names.
#include "web/page_random.h"

#include <cstdlib>

namespace quon::web {
namespace {

c_random& unnamed() {
  static c_random own;
  return own;
}

c_random* drawing = nullptr;

c_random& current() { return drawing != nullptr ? *drawing : unnamed(); }

}  // namespace

drawing_from::drawing_from(c_random& random) : before_(drawing) { drawing = &random; }

drawing_from::~drawing_from() { drawing = before_; }

}  // namespace quon::web

extern "C" {

int rand() { return quon::web::current().next(); }

void srand(unsigned int seed) { quon::web::current().seed(seed); }

}  // extern "C"
