// quon: the one-player square game.
#include "programs/common/one_player.h"
#include "programs/solo/solo_game.h"

int main(int argc, char* argv[]) {
  // run hands the lambda the command line's options, and its own result becomes the exit status.
  return quon::one_player::run(
      argc, argv, quon::solo_program,
      [](const quon::command_line& options) { return quon::play_solo(options); });
}
