/*
 * Sets the pace of autoplay and listens for a stop between moves. At a terminal the pause is spent
 * reading keys up to a deadline; otherwise it is a plain sleep that cannot be stopped.
 */
#include "programs/common/autoplay.h"

#include <thread>

#include "programs/console/key_read.h"

namespace quon::one_player {
namespace {

constexpr std::chrono::milliseconds autoplay_pause_at_terminal{150};
constexpr int control_d = 0x04;

}  // namespace

std::chrono::milliseconds autoplay_pause(const command_line& options) {
  // Tests whether a delay was given, not its value, so --delay 0 means no pause even at a
  // terminal.
  return options.delay_ms                ? std::chrono::milliseconds(*options.delay_ms)
         : console::output_is_terminal() ? autoplay_pause_at_terminal
                                         : std::chrono::milliseconds(0);
}

bool stop_asked(std::chrono::milliseconds pause, std::string_view stop_keys) {
  // Fixed once, so that ignored keys and redraws do not lengthen the pause.
  const auto deadline = console::clock::now() + pause;
  if (!console::input_is_terminal()) {
    // Someone watches only a terminal, or a pipe fed at a chosen pace; otherwise the boards go
    // out in whole buffers.
    if (pause.count() > 0 || console::output_is_terminal()) {
      std::cout.flush();
    }
    std::this_thread::sleep_for(pause);
    return false;
  }
  for (;;) {
    const console::key_press key = console::read_key_press(deadline);
    if (key.status == console::key_status::timed_out) {
      return false;
    }
    // Codes of 0 or less are kept out of the cast to char.
    if (key.status == console::key_status::end_of_input || key.code == control_d ||
        (key.code > 0 && stop_keys.find(static_cast<char>(key.code)) != std::string_view::npos)) {
      return true;
    }
    if (key.code == console::redraw_key && screen_is_on()) {
      redraw_from_scratch();
    }
  }
}

}  // namespace quon::one_player
