// A finished game told in a few lines to paste into a chat: the board, the day or the seed, the
// score, the best tile, the moves, the help taken, and a small picture of the last board drawn
// with characters. The same text on every face; nothing is sent anywhere.
#ifndef QUON_GAME_SHARE_H
#define QUON_GAME_SHARE_H

#include <string>

#include "game/record.h"

namespace quon::game {

// At most six lines, each ending with a line end. A board of more than five rows is pictured
// by its 2x2 blocks, each showing its largest tile.
std::string share_text(const record& game);

// The help a game took, in words: "no help", "3 undos", "1 undo, 2 hints", or "help unknown"
// for a record that does not know its hints.
std::string help_words(int undos, int hints);

}  // namespace quon::game

#endif  // QUON_GAME_SHARE_H
