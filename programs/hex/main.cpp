// quon_hex: the one-player game on the hexagonal board.
#include "programs/common/one_player.h"
#include "programs/hex/hex_game.h"

int main(int argc, char* argv[]) {
  return quon::one_player::run(
      argc, argv, quon::hex_program,
      [](const quon::command_line& options) { return quon::play_hex(options); });
}
