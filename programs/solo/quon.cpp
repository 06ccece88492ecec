/*
 * Supplies the constant description, with its table of files, that main passes to one_player::run.
 */
#include "programs/solo/quon.h"

#include "programs/common/finished_games.h"

namespace quon {
namespace {

// Spaces inside the quotes are part of the names; the high-score entry must equal high_score_log
// in score_record.h, or help names a different file from the one read for ranks.
constexpr file_help files[] = {
    {"SAVED_GAME.txt", "the saved game of the 4x4 board, as the library writes it"},
    {"SAVED GAMEH.txt", "the saved game of the hexagon, as the library writes it"},
    {"SAVED_GAME_<board>.txt", "the whole saved game of each board: undo steps, help, power-ups",
     false},
    {" highscores.txt ", "the high-score log of the 4x4 board"},
    {one_player::finished_games_file, "the finished games, for --replay, --stats and --share"},
};

}  // namespace

const program_description quon_program = {
    .name = "quon",
    .summary = "One player slides numbered tiles on a board; equal tiles merge.",
    .board = nullptr,
    .chooses_board = true,
    .keeps_score_log = true,
    .files = files,
};

}  // namespace quon
