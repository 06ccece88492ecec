// quon: the one-player square game.
#include "programs/common/command_line.h"
#include "programs/console/key_read.h"
#include "programs/solo/solo_game.h"

int main(int argc, char* argv[]) {
  quon::console::start();
  const quon::parsed_command_line parsed = quon::parse_command_line(argc, argv, quon::solo_program);
  if (!parsed.play) {
    return parsed.exit_status;
  }
  quon::seed_spawns(parsed.options);
  return quon::play_solo();
}
