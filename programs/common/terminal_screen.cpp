#include "programs/common/terminal_screen.h"

#include <algorithm>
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

void terminal_screen::write_last() {
  const console::screen_style style{console::terminal_size(), chars_, colour_};
  std::string out;
  if (clear_first_) {
    out = console::clear_whole_screen;
    clear_first_ = false;
  }
  out += console::draw_screen(
      last_view_.shape, last_view_.cells,
      {last_view_.title, last_view_.status, last_lines_, last_keys_, most_keys_}, style);
  // Held in the stream's buffer (8 KB; the 4x4 board and the hexagon take about 2 at 80x24, 6 at
  // most in a large window) and written in one piece with whatever the turn adds, a prompt, when
  // the next key is read: only then is the terminal switched so that a key typed the moment the
  // screen appears is not echoed. The stream would write any single piece of a kilobyte or more
  // at once, so it gets smaller ones.
  constexpr std::size_t piece = 512;
  for (std::size_t at = 0; at < out.size(); at += piece) {
    std::cout << std::string_view(out).substr(at, piece);
  }
}

void terminal_screen::write(const screen_view& view, std::span<const std::string> message,
                            std::string_view keys, std::string_view most_keys) {
  // A message of no text takes no line.
  std::vector<std::string> lines = std::move(notices_);
  notices_.clear();
  for (const std::string& line : message) {
    if (!line.empty()) {
      lines.push_back(line);
    }
  }
  written_ = true;
  last_view_ = view;
  last_lines_ = std::move(lines);
  last_keys_ = keys;
  most_keys_ = most_keys;
  write_last();
}

void terminal_screen::redraw() {
  clear_first_ = true;
  if (written_) {
    write_last();
  } else if (at_terminal_) {
    std::cout << console::clear_whole_screen;
  }
}

bool terminal_screen::ask(std::string_view question, console::key_press& answer) {
  std::cout << question;
  for (;;) {
    if (std::cin.eof()) {
      return false;
    }
    answer = console::read_key_press();
    if (answer.status != console::key_status::key) {
      return false;
    }
    if (!drawn_ || answer.code != console::redraw_key) {
      return true;
    }
    redraw();
    std::cout << question;
  }
}

}  // namespace quon::one_player
