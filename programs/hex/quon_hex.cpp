/*
 * Describes the hexagon game purely as constant data, which main hands to one_player::run; no game
 * logic stands here.
 */
#include "programs/hex/quon_hex.h"

#include "programs/common/finished_games.h"

namespace quon {
namespace {

constexpr file_help files[] = {
    {"SAVED GAMEH.txt", "the saved game, as the library writes it"},
    {"SAVED_GAME_hexagon.txt", "the whole saved game: its undo steps and help", false},
    {one_player::finished_games_file, "the finished games, for --replay, --stats and --share"},
};

}  // namespace

// A namespace-scope const is local to its file by default; the extern declaration in the included
// header gives this one external linkage, without which main would not link.
const program_description quon_hex_program = {
    .name = "quon_hex",
    .summary =
        "One player slides numbered tiles on a hexagon of 19 cells in six directions; "
        "equal tiles merge.",
    .board = game::board_named("hexagon"),
    .chooses_board = false,
    .keeps_score_log = false,
    .files = files,
};

}  // namespace quon
