#include "programs/common/terminal_screen.h"

#include <iostream>

#include "programs/console/key_read.h"

namespace quon::one_player {

terminal_screen::terminal_screen(console::colour_flag flag)
    : drawn_(console::output_is_terminal() || flag == console::colour_flag::always),
      at_terminal_(console::output_is_terminal()) {
  if (!drawn_) {
    return;
  }
  chars_ = console::locale_charset();
  colour_ = console::decide_colour(flag, console::environment_colour(), at_terminal_);
  if (at_terminal_) {
    console::watch_window_size();
  }
}

void terminal_screen::start_plain() {
  if (console::output_is_terminal()) {
    console::clear_screen();
  }
}

void terminal_screen::write(const screen_view& view, std::span<const std::string> message,
                            std::string_view keys) {
  const console::screen_style style{console::terminal_size(), chars_, colour_};
  std::string out;
  if (clear_first_) {
    out = console::clear_whole_screen;
    clear_first_ = false;
  }
  // A message of no text takes no line.
  std::vector<std::string> lines = std::move(notices_);
  notices_.clear();
  for (const std::string& line : message) {
    if (!line.empty()) {
      lines.push_back(line);
    }
  }
  last_message_ = lines.empty() ? std::string() : lines.front();
  out +=
      console::draw_screen(view.shape, view.cells, {view.title, view.status, lines, keys}, style);
  // Held in the stream's buffer (about 3 KB at most, the buffer holds 8) and written in one
  // piece with whatever the turn adds, a prompt, when the next key is read: only then is the
  // terminal switched so that a key typed the moment the screen appears is not echoed. The
  // stream would write any single piece of a kilobyte or more at once, so it gets smaller ones.
  constexpr std::size_t piece = 512;
  for (std::size_t at = 0; at < out.size(); at += piece) {
    std::cout << std::string_view(out).substr(at, piece);
  }
}

}  // namespace quon::one_player
