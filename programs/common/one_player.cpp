#include "programs/common/one_player.h"

#include <sys/stat.h>

#include <iostream>

namespace quon::one_player {

int run(int argc, char* argv[], const program_description& program,
        int (*play)(const command_line& options)) {
  console::start();
  const parsed_command_line parsed = parse_command_line(argc, argv, program);
  if (!parsed.play) {
    return parsed.exit_status;
  }
  seed_spawns(parsed.options);
  return play(parsed.options);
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

}  // namespace quon::one_player
