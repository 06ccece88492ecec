// quon: one player on a board of the family.
#include "programs/common/run.h"
#include "programs/solo/quon.h"

int main(int argc, char* argv[]) { return quon::one_player::run(argc, argv, quon::quon_program); }
