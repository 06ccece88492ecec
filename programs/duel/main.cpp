/*
 * Sets up the console, then plays one match limited to six minutes.
 */
#include <chrono>

#include "programs/console/key_read.h"
#include "programs/duel/duel.h"

int main() {
  quon::console::start();
  return quon::play_duel(std::chrono::minutes(6));
}
