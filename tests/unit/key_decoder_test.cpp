// The arrow-key decoder over byte strings, as a pipe or a terminal would deliver them.
#include "programs/console/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using quon::console::arrow;
using quon::console::key_decoder;
using quon::console::key_event;
using quon::console::key_press;
using quon::console::key_status;

// Each key as a word: the character, "up"/"down"/"right"/"left", "seq" for another control
// sequence, "esc" for a lone ESC and "end" for the end of input. A '|' in the bytes is a pause
// after which a terminal has sent nothing more for now (timed out), where a pipe never pauses.
std::vector<std::string> decode_all(const std::string& bytes) {
  key_decoder decoder;
  std::size_t at = 0;
  std::vector<std::string> keys;
  const auto next = [&](bool after_escape) -> key_event {
    if (at < bytes.size() && bytes[at] == '|') {
      ++at;
      if (after_escape) {
        return {key_status::timed_out, 0};
      }
    }
    if (at == bytes.size()) {
      return {key_status::end_of_input, 0};
    }
    return {key_status::key, static_cast<unsigned char>(bytes[at++])};
  };
  for (;;) {
    const key_press key = decoder.decode(next);
    if (key.status == key_status::end_of_input) {
      keys.emplace_back("end");
      return keys;
    }
    switch (key.direction) {
      case arrow::up:
        keys.emplace_back("up");
        break;
      case arrow::down:
        keys.emplace_back("down");
        break;
      case arrow::right:
        keys.emplace_back("right");
        break;
      case arrow::left:
        keys.emplace_back("left");
        break;
      case arrow::none:
        keys.emplace_back(key.code < 0       ? "seq"
                          : key.code == 0x1b ? "esc"
                                             : std::string(1, static_cast<char>(key.code)));
    }
  }
}

struct decoder_case {
  const char* what;
  std::string bytes;
  std::vector<std::string> keys;
};

TEST(KeyDecoder, TurnsBytesIntoKeyPresses) {
  const decoder_case cases[] = {
      {"plain keys", "wa", {"w", "a", "end"}},
      {"each arrow", "\x1b[A\x1b[B\x1b[C\x1b[D", {"up", "down", "right", "left", "end"}},
      {"application-cursor arrows", "\x1bOA\x1bOD", {"up", "left", "end"}},
      {"ESC alone at the end of input", "w\x1b", {"w", "esc", "end"}},
      {"ESC then a normal key keeps the key", "\x1bw", {"esc", "w", "end"}},
      {"ESC ESC is two keys", "\x1b\x1b[A", {"esc", "up", "end"}},
      {"a function key is one key", "\x1b[15~a", {"seq", "a", "end"}},
      {"an arrow with a modifier is one unknown key", "\x1b[1;5Aw", {"seq", "w", "end"}},
      {"an unknown final byte", "\x1b[Zd", {"seq", "d", "end"}},
      {"ESC O takes exactly one more byte", "\x1bOxw", {"seq", "w", "end"}},
      {"a byte that cannot belong to the sequence is a key",
       "\x1b[1\nw",
       {"seq", "\n", "w", "end"}},
      {"a sequence cut by the end of input", "\x1b[1", {"seq", "end"}},
      {"ESC [ cut by the end of input", "\x1b[", {"seq", "end"}},
      {"a terminal's lone ESC, then a key later", "\x1b|[A", {"esc", "[", "A", "end"}},
      {"a sequence the terminal stopped sending", "\x1b[|A", {"seq", "A", "end"}},
  };
  for (const decoder_case& c : cases) {
    EXPECT_EQ(decode_all(c.bytes), c.keys) << c.what;
  }
}

}  // namespace
