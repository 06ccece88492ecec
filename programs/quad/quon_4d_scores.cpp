// quon_4d_scores: the quadrant game, one key per press, with h to log a high score.
#include "programs/console/key_read.h"
#include "programs/quad/quad_game.h"

int main() {
  quon::console::start();
  return quon::play_quad(quon::quad_edition::single_keys_with_high_scores);
}
