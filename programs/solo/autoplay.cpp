#include "programs/solo/autoplay.h"

#include <chrono>
#include <iostream>
#include <thread>

#include "programs/solo/engine_player.h"
#include "programs/solo/solo_state.h"

namespace quon::solo {
namespace {

constexpr std::chrono::milliseconds autoplay_pause_at_terminal{150};

// Waits out the pause between autoplay's moves; true when the player asked to stop (x, or the end
// of input at a terminal). Reads no key when the keys do not come from a terminal.
bool stop_asked(std::chrono::milliseconds pause) {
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
    if (key.status == console::key_status::end_of_input || key.code == 'x') {
      return true;
    }
    if (key.code == console::redraw_key && one_player::screen_is_on()) {
      one_player::redraw_from_scratch();
    }
  }
}

}  // namespace

int autoplay(const command_line& options, const one_player::settings& settings) {
  solo_state state;
  state.ranks_at_end = false;  // the computer's score is no player's
  state.start_new();
  const std::chrono::milliseconds pause =
      options.delay_ms                ? std::chrono::milliseconds(*options.delay_ms)
      : console::output_is_terminal() ? autoplay_pause_at_terminal
                                      : std::chrono::milliseconds(0);
  for (;;) {
    one_player::show(state,
                     console::input_is_terminal() ? say::autoplay_at_terminal : say::autoplay);
    if (stop_asked(pause)) {
      return 0;
    }
    if (!play_engine_move(state, options.depth)) {
      // A game is over before the engine finds no move; only a tile beyond its reach gets here.
      std::cout << state.message << '\n';
      return 0;
    }
    if (state.over()) {
      one_player::show_the_end(state, settings);
      return 0;
    }
  }
}

}  // namespace quon::solo
