// quon_hex: one player on the hexagon.
#include "programs/common/run.h"
#include "programs/hex/quon_hex.h"

int main(int argc, char* argv[]) {
  return quon::one_player::run(argc, argv, quon::quon_hex_program);
}
