// quon_4d: the quadrant game, keys typed as lines and sent with Enter.
#include "programs/console/key_read.h"
#include "programs/quad/quad_game.h"

int main() {
  quon::console::start();
  return quon::play_quad(quon::quad_edition::line_keys);
}
