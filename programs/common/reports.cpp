/*
 * Prints two text reports from the file of finished games: a board's figures with its ten best
 * games, and the text to share of one ranked game. Each entry point reads the file afresh for one
 * board and tests the outcome before it writes to out, so a failed read leaves out untouched, puts
 * its reason on errors and returns 1. The helpers above them only format what that read returned.
 */
#include "programs/common/reports.h"

#include <ctime>
#include <string>

#include "game/daily.h"
#include "game/share.h"
#include "programs/common/finished_games.h"

namespace quon::one_player {
namespace {

// Right-aligns text: "42" at width 4 gets two spaces in front. Longer text comes back whole, and
// the size test keeps the unsigned subtraction from wrapping.
std::string padded(const std::string& text, std::size_t width) {
  return text.size() < width ? std::string(width - text.size(), ' ') + text : text;
}

// The day a game was kept, as YYYY-MM-DD (UTC); "-" where the record does not know.
std::string date_of(std::uint32_t ended_at) {
  // Zero means no known time; converted like any other value it would read 1970-01-01.
  if (ended_at == 0) {
    return "-";
  }
  const auto when = static_cast<std::time_t>(ended_at);
  std::tm utc{};
  gmtime_r(&when, &utc);
  // tm_year counts from 1900 and tm_mon from 0, so 125, 2 and 9 become 20250309, the day as one
  // number.
  return game::day_text((utc.tm_year + 1900) * 10000 + (utc.tm_mon + 1) * 100 + utc.tm_mday);
}

void print_figures(std::ostream& out, const game::statistics& figures) {
  // The label column is 26 wide and the subtraction is unsigned, so a label must not be longer
  // than that; the longest here has 24 characters.
  const auto line = [&out](const char* label, long long value) {
    out << label << std::string(26 - std::string_view(label).size(), ' ') << value << '\n';
  };
  line("Games finished", figures.finished);
  line("Games won", figures.won);
  line("Best score", figures.best_score);
  line("Best tile", figures.best_tile);
  line("Average score", figures.average_score());
  line("Moves in all", figures.moves);
  line("Current run of won games", figures.current_run);
  line("Longest run of won games", figures.longest_run);
  line("Days played", static_cast<long long>(figures.days.size()));
}

void print_best(std::ostream& out, const game::statistics& figures, bool clean) {
  const std::vector<game::game_summary>& best = clean ? figures.best_clean : figures.best;
  out << (clean ? "Ten best games without help:\n" : "Ten best games:\n");
  if (best.empty()) {
    out << "  none yet\n";
    return;
  }
  out << "Rank  Date             Score  Best tile  Help\n";
  std::size_t rank = 0;
  for (const game::game_summary& game : best) {
    out << padded(std::to_string(++rank), 4) << "  " << padded(date_of(game.ended_at), 10) << "  "
        << padded(std::to_string(game.score), 11) << "  "
        << padded(std::to_string(game.best_tile), 9) << "  "
        << game::help_words(game.undos, game.hints);
    if (game.day != 0) {
      out << ", the daily game of " << game::day_text(game.day);
    }
    out << '\n';
  }
}

}  // namespace

int print_statistics(std::ostream& out, std::ostream& errors, const char* program,
                     const game::board& on, bool clean) {
  const finished_games read = read_finished_games(finished_games_file, on, 0);
  if (!read.opened) {
    errors << program << ": \"" << finished_games_file << "\" cannot be read: " << read.reason
           << '\n';
    return 1;
  }
  out << "Your games on " << on.called << ":\n";
  print_figures(out, read.player);
  out << '\n';
  print_best(out, read.player, clean);
  // The player's figures are printed even when they are all zero, the computer's only once it has
  // finished a game.
  if (read.computer.finished > 0) {
    out << "\nThe computer's games on " << on.called << ":\n";
    print_figures(out, read.computer);
    out << '\n';
    print_best(out, read.computer, clean);
  }
  if (read.skipped > 0) {
    out << "\nSkipped " << read.skipped << (read.skipped == 1 ? " line" : " lines") << " of \""
        << finished_games_file << "\" that " << (read.skipped == 1 ? "is" : "are")
        << " no finished game.\n";
  }
  return 0;
}

// place counts from 1 and must not be 0, which would pass the size test below and then make place
// - 1 wrap.
int print_share(std::ostream& out, std::ostream& errors, const char* program, const game::board& on,
                std::size_t place) {
  const finished_games read = read_finished_games(finished_games_file, on, place);
  if (!read.opened) {
    errors << program << ": \"" << finished_games_file << "\" cannot be read: " << read.reason
           << '\n';
    return 1;
  }
  if (place > read.best.size()) {
    // With two games kept and place 5 this says "only 2 finished games of", then "not 5"; with
    // none it says "no finished games" and leaves the place out.
    errors << program << ": "
           << (read.best.empty() ? "no" : "only " + std::to_string(read.best.size()))
           << " finished game" << (read.best.size() == 1 ? "" : "s") << " of " << on.called
           << (read.best.size() == 1 ? " is" : " are") << " recorded in \"" << finished_games_file
           << '"' << (read.best.empty() ? "" : ", not " + std::to_string(place)) << '\n';
    return 1;
  }
  out << game::share_text(read.best[place - 1].record);
  return 0;
}

}  // namespace quon::one_player
