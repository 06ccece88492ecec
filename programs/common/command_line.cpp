/*
 * Turns argv into a command_line, or into a finished run with its exit status, driven by one table
 * of option rows. parse_command_line filters the table for the program, hands getopt_long the rows
 * left, and passes each value it reads to that row's taker, which stores it or returns the text of
 * the usage error. write_help walks the same table through the same filter, so an option a program
 * lacks is neither shown nor accepted. Once the whole line is read, conflict judges the
 * combination. Help and version end the run with status 0, a usage error with 2, and the options
 * returned are then blank.
 */
#include "programs/common/command_line.h"

#include <getopt.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <ctime>
#include <iostream>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace quon {
namespace {

// Which programs offer an option: every one-player program, or only those that choose their
// board, or keep a score log.
enum class offered_by { all, board_choosers, score_keepers };

// One option: what getopt_long is told, what --help shows, and how its value is taken into the
// command line (the usage error's text when it is refused).
struct option_row;
using taker = std::optional<std::string> (*)(const option_row& row, const char* value,
                                             command_line& options);

// The table fills these fields by position, so their order matters: a field put in the middle
// shifts the values of the rows that reach past it. The defaults let a row stop after its taker.
struct option_row {
  const char* name;
  int has_argument;      // no_argument, required_argument or optional_argument
  const char* argument;  // as --help shows it: " N", "[=N]"
  offered_by who;
  // --help's lines: the first beside the option (or under a long one), the others under it.
  const char* help;
  // Takes the value; null for --help and --version, which end the run.
  taker take;
  // For a number: its range, where it goes, and the value an optional argument takes when it is
  // left out.
  int smallest = 0;
  int largest = 0;
  // A pointer to the command_line member to fill, so that take_number alone serves depth, delay,
  // scores, replay and share.
  std::optional<int> command_line::*number = nullptr;
  int when_left_out = 0;
  // For an option without a value: what it sets.
  bool command_line::*flag = nullptr;
};

// Nothing comes back only for a word that is not listed; a null value is an answer of its own, so
// callers must pass it on and not turn it into an empty string.
std::optional<console::colour_flag> parse_colour(const char* when) {
  if (when == nullptr) {
    return console::colour_flag::always;  // --color alone, as GNU programs read it
  }
  const std::string_view given = when;
  if (given == "always" || given == "yes" || given == "force") {
    return console::colour_flag::always;
  }
  if (given == "never" || given == "no" || given == "none") {
    return console::colour_flag::never;
  }
  if (given == "auto" || given == "tty" || given == "if-tty") {
    return console::colour_flag::automatic;
  }
  return std::nullopt;
}

// Decimal digits only: no sign, no space, nothing after them, and no more than largest.
template <class Number>
std::optional<Number> parse_number(std::string_view text, Number smallest, Number largest) {
  // The digit test has to come first: from_chars itself accepts a minus sign for a signed type and
  // stops quietly at the first character it cannot use.
  if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos) {
    return std::nullopt;
  }
  Number value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars reports a value too big for Number as an error instead of wrapping: 4294967296 is
  // refused as a 32-bit seed here, before the range is compared.
  if (error != std::errc{} || end != text.data() + text.size() || value < smallest ||
      value > largest) {
    return std::nullopt;
  }
  return value;
}

// 2024 and 2000 are leap years, 2023 and 2100 are not.
bool leap(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// YYYY-MM-DD of the Gregorian calendar, from 1970 to 9999, as 10000 * year + 100 * month + day.
std::optional<int> parse_date(std::string_view text) {
  // The length is tested first, which keeps the indexing and the substr calls below inside the
  // text. Fixed places also mean that 2024-2-9 is refused: months and days need their leading
  // zero.
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') {
    return std::nullopt;
  }
  const std::optional<int> year = parse_number<int>(text.substr(0, 4), 1970, 9999);
  const std::optional<int> month = parse_number<int>(text.substr(5, 2), 1, 12);
  const std::optional<int> day = parse_number<int>(text.substr(8, 2), 1, 31);
  if (!year || !month || !day) {
    return std::nullopt;
  }
  constexpr int days_in[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // The month is known to be 1 to 12 by now, so the index stays in the array. For 2024-02-29
  // longest is 28 + 1 = 29 and the result is 20240229; for 2023-02-29 it is 28 and the date is
  // refused.
  const int longest = days_in[*month - 1] + (*month == 2 && leap(*year) ? 1 : 0);
  return *day <= longest ? std::optional<int>(*year * 10000 + *month * 100 + *day) : std::nullopt;
}

// A null value means an optional argument was left out, and the row's when_left_out is stored
// without a range check, so the table must give one that lies in range. A refused value leaves the
// member empty and is quoted in the message along with the row's own limits.
std::optional<std::string> take_number(const option_row& row, const char* value,
                                       command_line& options) {
  const std::string given = value == nullptr ? "" : value;
  options.*row.number = value == nullptr ? std::optional<int>(row.when_left_out)
                                         : parse_number<int>(given, row.smallest, row.largest);
  if (options.*row.number) {
    return std::nullopt;
  }
  return "--" + std::string(row.name) + " takes a whole number from " +
         std::to_string(row.smallest) + " to " + std::to_string(row.largest) + ", not '" + given +
         "'";
}

std::optional<std::string> take_seed(const option_row& /*row*/, const char* value,
                                     command_line& options) {
  // The row says required_argument, so getopt_long reports a missing value itself and value is not
  // null here.
  options.seed = parse_number<std::uint32_t>(value, 0, UINT32_MAX);
  return options.seed ? std::nullopt
                      : std::optional<std::string>(
                            "--seed takes a whole number from 0 to 4294967295, not '" +
                            std::string(value) + "'");
}

std::string board_names();

std::optional<std::string> take_board(const option_row& /*row*/, const char* value,
                                      command_line& options) {
  // Replaces the program's own board, which parse_command_line put there before reading the
  // options. A null result is taken as an unknown name.
  options.board = game::board_named(value);
  return options.board != nullptr
             ? std::nullopt
             : std::optional<std::string>("--board takes one of " + board_names() + ", not '" +
                                          std::string(value) + "'");
}

std::optional<std::string> take_daily(const option_row& /*row*/, const char* value,
                                      command_line& options) {
  // Only a given date can fail, since today() yields a value; so value is not null where the
  // message below quotes it.
  options.daily = value == nullptr ? std::optional<int>(today()) : parse_date(value);
  return options.daily ? std::nullopt
                       : std::optional<std::string>("--daily takes a date as YYYY-MM-DD, not '" +
                                                    std::string(value) + "'");
}

std::optional<std::string> take_colour(const option_row& /*row*/, const char* value,
                                       command_line& options) {
  const std::optional<console::colour_flag> flag = parse_colour(value);
  if (!flag) {
    return "--color takes auto, always or never, not '" + std::string(value) + "'";
  }
  options.colour = *flag;
  return std::nullopt;
}

// The option can only switch its member on; the member's default in command_line is what holds
// when the option is absent.
std::optional<std::string> take_flag(const option_row& row, const char* /*value*/,
                                     command_line& options) {
  options.*row.flag = true;
  return std::nullopt;
}

std::optional<std::string> take_stats(const option_row& /*row*/, const char* value,
                                      command_line& options) {
  if (value != nullptr && std::string_view(value) != "clean") {
    return "--stats takes nothing or =clean, not '" + std::string(value) + "'";
  }
  // A value that got this far is "clean". The optional thus has three states: empty when --stats
  // was not given, false for --stats alone, true for --stats=clean.
  options.stats = value != nullptr;
  return std::nullopt;
}

constexpr int longest_delay_ms = 60000;
// One upper limit for the N of --scores, --replay and --share.
constexpr int largest_count = 1000000;

// The order here is the order in --help. Ids for getopt_long are worked out from it at run time,
// so a row can be added or moved without renumbering. The rows help and version are recognised by
// name in parse_command_line before a taker would be called, which is why theirs may be null; any
// other row needs one.
const option_row rows[] = {
    {"seed", required_argument, " N", offered_by::all,
     "spawn the tiles from seed N (0 to 4294967295) instead of the clock,\n"
     "so that the same keys replay the same game; a new game in the same run\n"
     "takes the next seed",
     take_seed},
    {"board", required_argument, " NAME", offered_by::board_choosers,
     "the board to play (see Boards below; default 4x4)", take_board},
    {"daily", optional_argument, "[=DATE]", offered_by::all,
     "play the day's game, the same for every player: DATE as YYYY-MM-DD,\n"
     "today (UTC) without it",
     take_daily},
    {"color", optional_argument, "[=WHEN]", offered_by::all,
     "colour the tiles: auto (the default: at a terminal that shows\n"
     "colour, unless NO_COLOR is set), always (--color alone) or never",
     take_colour},
    {"autoplay", no_argument, "", offered_by::all,
     "let the computer play the whole game (x stops it at a terminal)", take_flag, 0, 0, nullptr, 0,
     &command_line::autoplay},
    {"depth", required_argument, " N", offered_by::all,
     "how many moves ahead autoplay looks, 1 to 8 (default: chosen\n"
     "for each board by the computer player)",
     take_number, shallowest_depth, deepest_depth, &command_line::depth},
    {"delay", required_argument, " MS", offered_by::all,
     "the pause between autoplay's or a replay's moves, 0 to 60000\n"
     "milliseconds (default 150 when the screen is a terminal, else 0)",
     take_number, 0, longest_delay_ms, &command_line::delay_ms},
    {"keep", no_argument, "", offered_by::all,
     "keep autoplay's finished game, as the computer's, for --replay", take_flag, 0, 0, nullptr, 0,
     &command_line::keep},
    {"scores", optional_argument, "[=N]", offered_by::score_keepers,
     "print the best N scores of the log (default 10) and exit", take_number, 1, largest_count,
     &command_line::scores, 10},
    {"replay", optional_argument, "[=N]", offered_by::all,
     "watch the N-th best finished game again (default 1, the best),\n"
     "at autoplay's pace (--delay; x stops it at a terminal)",
     take_number, 1, largest_count, &command_line::replay, 1},
    {"stats", optional_argument, "[=clean]", offered_by::all,
     "print how your games went (and the computer's) and exit; =clean\n"
     "lists the ten best games played without help",
     take_stats},
    {"share", optional_argument, "[=N]", offered_by::all,
     "print a short text to share of the N-th best finished game\n"
     "(default 1) and exit",
     take_number, 1, largest_count, &command_line::share, 1},
    {"help", no_argument, "", offered_by::all, "show this help and exit (-h too)", nullptr},
    {"version", no_argument, "", offered_by::all, "show the version and exit", nullptr},
};

// The one test of whether a program has an option, used for the help text and for getopt_long's
// list alike. An option that is not offered is therefore reported as unknown.
bool offers(const program_description& program, const option_row& row) {
  switch (row.who) {
    case offered_by::all:
      return true;
    case offered_by::board_choosers:
      return program.chooses_board;
    case offered_by::score_keepers:
      break;
  }
  return program.keeps_score_log;
}

std::string board_names() {
  std::string names;
  for (const game::board* b : game::boards()) {
    names += names.empty() ? "" : ", ";
    names += b->name;
  }
  return names;
}

void write_help(const program_description& program, std::span<const key_help> keys) {
  const std::string name = program.name;
  std::cout << "Usage: " << name << " [--seed N]"
            << (program.chooses_board ? " [--board NAME]" : "")
            << " [--daily[=DATE]] [--color[=WHEN]]\n"
            << "       " << name
            << " --autoplay [--seed N | --daily[=DATE]] [--depth N] [--delay MS] [--keep]\n"
            << "       " << name << " --replay[=N] [--delay MS] [--color[=WHEN]]\n"
            << "       " << name << " --stats[=clean] | --share[=N]"
            << (program.keeps_score_log ? " | --scores[=N]" : "") << '\n'
            << program.summary << "\n\nOptions:\n";
  for (const option_row& row : rows) {
    if (!offers(program, row)) {
      continue;
    }
    // The help text starts in the same column either way. "--seed N" has 8 characters and gets 4
    // spaces, making 12 after the indent of 2; a tag of more than 10 would leave less than two
    // spaces, so its help goes on the next line.
    const std::string tag = "--" + std::string(row.name) + row.argument;
    std::string_view help = row.help;
    const std::size_t first_end = help.find('\n');
    // The help starts beside a short tag, under a long one.
    if (tag.size() <= 10) {
      std::cout << "  " << tag << std::string(12 - tag.size(), ' ') << help.substr(0, first_end)
                << '\n';
    } else {
      std::cout << "  " << tag << "\n              " << help.substr(0, first_end) << '\n';
    }
    // Each pass drops the line already printed, with its newline, and prints the next; the line
    // with no newline after it ends the loop. A one-line help has first_end at npos and skips the
    // loop.
    while (first_end != std::string_view::npos && !help.empty()) {
      help.remove_prefix(std::min(help.size(), help.find('\n') + 1));
      const std::size_t end = help.find('\n');
      std::cout << "              " << help.substr(0, end) << '\n';
      if (end == std::string_view::npos) {
        break;
      }
    }
  }
  std::cout << "\nKeys:\n";
  for (const key_help& key : keys) {
    std::cout << "  " << key.key << "  " << key.what << '\n';
  }
  const std::span<const game::board* const> all = game::boards();
  std::cout << "\nBoards, each with the goal tile that wins its game:\n";
  for (const game::board* b : all) {
    // Boards are compared by address, so a program that offers no choice must describe its board
    // with a pointer that game::boards() also holds, or the list stays empty.
    if (program.chooses_board || b == program.board) {
      const std::string shown(b->name);
      std::cout << "  " << shown << std::string(shown.size() < 10 ? 10 - shown.size() : 1, ' ')
                << "goal " << b->goal_tile << '\n';
    }
  }
  if (program.files.empty()) {
    return;
  }
  // The quotes add 2 to a name, so the padding of widest + 4 less the quoted size is at least 2
  // and cannot wrap below zero: with a longest name of 8 it is 12 - 10 = 2.
  std::size_t widest = 0;
  for (const file_help& file : program.files) {
    widest = std::max(widest, std::string_view(file.name).size());
  }
  std::cout << "\nFiles, in $XDG_DATA_HOME/quon or, without it, ~/.local/share/quon:\n";
  for (const file_help& file : program.files) {
    // Quoted: a name may begin or end with a space.
    const std::string quoted = '"' + std::string(file.name) + '"';
    std::cout << "  " << quoted << std::string(widest + 4 - quoted.size(), ' ') << file.what
              << '\n';
  }
  std::cout << "Files an earlier version left in the current folder are moved there, where\n"
            << "it has none of that name.\n";
}

// Writes to standard error, leaving standard output to what was asked for, and returns the result
// that parse_command_line hands straight back.
parsed_command_line usage_error(const program_description& program, const std::string& what) {
  std::cerr << program.name << ": " << what << "; try '" << program.name << " --help'\n";
  return {false, 2, {}};
}

// What the options ask for together, when they cannot all be done: the usage error's text.
std::optional<std::string> conflict(const command_line& o) {
  // These tests ask whether an optional holds a value, not what the value is: --stats alone holds
  // false and --seed 0 holds 0, and both count as given.
  const bool other_than_play = o.scores || o.stats || o.share;
  // Tested before the autoplay rule, so that --replay with --autoplay gets this message. --replay
  // with --depth or --keep passes here and is refused by the next test, as --autoplay is then
  // absent.
  if (o.replay && (o.autoplay || o.seed || o.daily || other_than_play)) {
    return "--replay plays a recorded game: it takes no --seed, --daily, --autoplay, --scores, "
           "--stats or --share";
  }
  if ((o.depth || o.keep || (o.delay_ms && !o.replay)) && !o.autoplay) {
    return "--depth, --delay and --keep go with --autoplay (--delay with --replay too)";
  }
  if (other_than_play && (o.autoplay || o.seed || o.daily)) {
    return "--scores, --stats and --share play no game: they take no --seed, --daily or "
           "--autoplay";
  }
  if ((o.scores ? 1 : 0) + (o.stats ? 1 : 0) + (o.share ? 1 : 0) > 1) {
    return "--scores, --stats and --share go one at a time";
  }
  if (o.seed && o.daily) {
    return "--daily plays the day's own seed: it takes no --seed";
  }
  // Here the board is settled, wherever --board stood on the line, because conflict runs after the
  // last option.
  if (o.scores && o.board != nullptr && o.board->score_log == nullptr) {
    return "--scores prints the high-score log, which only the 4x4 board keeps; --stats tells how "
           "the games of " +
           std::string(o.board->called) + " went";
  }
  return std::nullopt;
}

}  // namespace

// getopt_long keeps its place in the global optind, which is not reset here, so this is meant to
// be called once in a run.
parsed_command_line parse_command_line(int argc, char* argv[], const program_description& program,
                                       std::span<const key_help> keys) {
  parsed_command_line parsed;
  parsed.options.board = program.board;
  std::vector<option> known;
  std::vector<const option_row*> row_of;
  for (const option_row& row : rows) {
    if (offers(program, row)) {
      // The id is the row's place in row_of plus one, so both lists must grow together. Ids must
      // also stay below 58, the code of ':', which getopt_long returns for a missing value; '?'
      // and 'h' lie higher still.
      known.push_back({row.name, row.has_argument, nullptr, static_cast<int>(row_of.size()) + 1});
      row_of.push_back(&row);
    }
  }
  // getopt_long finds the end of the list by this entry of zeros.
  known.push_back({nullptr, 0, nullptr, 0});
  constexpr int help_short = 'h';
  opterr = 0;  // our own one-line messages instead of getopt's
  // "+": stop at the first argument that is not an option, so that it is reported as stray;
  // ":": tell a missing value apart from an unknown option; "h": -h for --help, as people type.
  for (int id = 0; (id = getopt_long(argc, argv, "+:h", known.data(), nullptr)) != -1;) {
    // The argument getopt_long has just finished with, kept for the error messages. After "--seed
    // 5" it is the 5, but then no message uses it.
    const std::string given = optind > 0 && optind <= argc ? argv[optind - 1] : "";
    if (id == ':') {
      return usage_error(program, "option '" + given + "' needs a value");
    }
    // The '?' of a refused option is 63, beyond the last id, and so ends up as a null row like any
    // other id without one.
    const option_row* row = id == help_short ? nullptr
                            : id >= 1 && id <= static_cast<int>(row_of.size())
                                ? row_of[static_cast<std::size_t>(id - 1)]
                                : nullptr;
    // Help ends the run on the spot: options after it are not read and conflict is not asked, so
    // --seed 1 --daily --help still shows the help.
    if (id == help_short || (row != nullptr && std::string_view(row->name) == "help")) {
      write_help(program, keys);
      return {false, 0, {}};
    }
    if (row == nullptr) {
      // For a known long option given a value it does not take, such as --keep=1, the GNU library
      // sets optopt to that option's id; for an unknown or ambiguous long name it leaves 0.
      if (optopt != 0 && given.starts_with("--")) {
        return usage_error(program, "option '" + given + "' takes no value");
      }
      return usage_error(
          program, "unknown option '" +
                       (optopt != 0 ? std::string("-") + static_cast<char>(optopt) : given) + "'");
    }
    if (std::string_view(row->name) == "version") {
      std::cout << program.name << ' ' << QUON_VERSION << '\n';
      return {false, 0, {}};
    }
    // optarg is null when an option has no value. An optional value must be joined with '=': in
    // "--replay 3" the taker sees null and the 3 is reported below as unexpected. An option given
    // twice keeps its later value.
    if (const std::optional<std::string> refused = row->take(*row, optarg, parsed.options)) {
      return usage_error(program, *refused);
    }
  }
  if (optind < argc) {
    return usage_error(program, "unexpected argument '" + std::string(argv[optind]) + "'");
  }
  // Waiting until the line is read makes the order of the options irrelevant to which combinations
  // are refused.
  if (const std::optional<std::string> refused = conflict(parsed.options)) {
    return usage_error(program, *refused);
  }
  return parsed;
}

// tm_year counts from 1900 and tm_mon from 0, so 5 March 2024 arrives as 124, 2 and 5 and becomes
// 20240305, the same form parse_date gives.
int today() {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  return (utc.tm_year + 1900) * 10000 + (utc.tm_mon + 1) * 100 + utc.tm_mday;
}

}  // namespace quon
