#include "programs/common/one_player.h"

#include <sys/stat.h>

#include <iostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "programs/common/data_folder.h"

namespace quon::one_player {
namespace {

struct screen_choice {
  bool on = false;
  bool at_terminal = false;
  console::charset chars = console::charset::ascii;
  console::colour_mode colour = console::colour_mode::none;
  bool clear_first = true;  // the first screen clears what the shell left
  std::string last_message;
  // Said on standard error before the first screen, which clears it away: shown on that screen too.
  std::vector<std::string> notices;
};

screen_choice screen;

}  // namespace

int run(int argc, char* argv[], const program_description& program,
        int (*play)(const command_line& options)) {
  console::start();
  const parsed_command_line parsed = parse_command_line(argc, argv, program);
  if (!parsed.play) {
    return parsed.exit_status;
  }
  if (!program.files.empty()) {
    std::vector<const char*> names;
    for (const file_help& file : program.files) {
      names.push_back(file.name);
    }
    screen.notices = data_folder::enter(program.name, names);
    for (const std::string& notice : screen.notices) {
      std::cerr << notice << '\n';
    }
  }
  // The game is told the seed the clock gave too: its record must name the seed it came from.
  command_line options = parsed.options;
  options.seed = seed_spawns(options);
  if (!options.scores) {
    choose_screen(options.colour);
  }
  return play(options);
}

bool file_exists(const char* name) {
  struct stat status {};
  return stat(name, &status) == 0;
}

bool next_key(console::key_press& key) {
  if (std::cin.eof()) {
    return false;
  }
  key = console::read_key_press();
  return key.status == console::key_status::key;
}

bool pressed(const console::key_press& key, int code) {
  return key.status == console::key_status::key && key.code == code;
}

void start_screen() {
  if (console::output_is_terminal()) {
    console::clear_screen();
  }
}

void choose_screen(console::colour_flag flag) {
  screen.at_terminal = console::output_is_terminal();
  screen.on = screen.at_terminal || flag == console::colour_flag::always;
  if (!screen.on) {
    return;
  }
  screen.chars = console::locale_charset();
  screen.colour = console::decide_colour(flag, console::environment_colour(), screen.at_terminal);
  if (screen.at_terminal) {
    console::watch_window_size();
  }
}

bool screen_is_on() { return screen.on; }

void redraw_from_scratch() { screen.clear_first = true; }

const std::string& last_message() { return screen.last_message; }

void write_screen(const screen_view& view, std::span<const std::string> message,
                  std::string_view keys) {
  const console::screen_style style{console::terminal_size(), screen.chars, screen.colour};
  std::string out;
  if (screen.clear_first) {
    out = console::clear_whole_screen;
    screen.clear_first = false;
  }
  // A message of no text takes no line.
  std::vector<std::string> lines = std::move(screen.notices);
  screen.notices.clear();
  for (const std::string& line : message) {
    if (!line.empty()) {
      lines.push_back(line);
    }
  }
  screen.last_message = lines.empty() ? std::string() : lines.front();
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
