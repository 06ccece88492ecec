/*
 * Turns the arguments into checked options, or into a one-line error or printed text and an exit
 * status. The table given to getopt_long is built from what the program offers, so an option it
 * lacks is reported as unknown. Values are checked as they are met, while rules about which
 * options go together wait until all have been read. seed_spawns then seeds std::rand from the
 * result, which has to happen before a game using the continuous source starts.
 */
#include "programs/common/command_line.h"

#include <getopt.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <iostream>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace quon {
namespace {

// Numbered from 1 to stay apart from what getopt_long itself returns: -1 at the end, and the
// character codes of ':' and '?' for errors.
enum option_id : int {
  seed_option = 1,
  help_option,
  version_option,
  autoplay_option,
  depth_option,
  delay_option,
  colour_option,
  scores_option,
  replay_option,
  keep_option,
};

// The null third member makes getopt_long return the id in the fourth instead of storing it
// somewhere.
constexpr option seed_long = {"seed", required_argument, nullptr, seed_option};
constexpr option help_long = {"help", no_argument, nullptr, help_option};
constexpr option version_long = {"version", no_argument, nullptr, version_option};
// An optional value must be joined by '=': in "--color never" the option stands alone and never is
// reported as a stray argument.
constexpr option colour_long = {"color", optional_argument, nullptr, colour_option};
constexpr option autoplay_long = {"autoplay", no_argument, nullptr, autoplay_option};
constexpr option depth_long = {"depth", required_argument, nullptr, depth_option};
constexpr option delay_long = {"delay", required_argument, nullptr, delay_option};
constexpr option scores_long = {"scores", optional_argument, nullptr, scores_option};
constexpr option replay_long = {"replay", optional_argument, nullptr, replay_option};
constexpr option keep_long = {"keep", no_argument, nullptr, keep_option};
// getopt_long is given no length and reads until this entry; without it, it would run past the
// table.
constexpr option end_of_options = {nullptr, 0, nullptr, 0};

// The options a program offers: the common ones, and autoplay's and --scores where it has them.
std::vector<option> options_of(const program_description& program) {
  std::vector<option> known = {seed_long, help_long, version_long, colour_long};
  if (program.offers_autoplay) {
    known.insert(known.end(), {autoplay_long, depth_long, delay_long});
  }
  if (program.offers_scores) {
    known.push_back(scores_long);
  }
  if (program.offers_replay) {
    known.push_back(replay_long);
    // --keep keeps a game of autoplay's for --replay, so it needs a program that offers both.
    if (program.offers_autoplay) {
      known.push_back(keep_long);
    }
  }
  known.push_back(end_of_options);
  return known;
}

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
  // Words are matched exactly, so "Always" and the empty value of "--color=" end here.
  return std::nullopt;
}

// Decimal digits only: no sign, no space, nothing after them, and no more than largest.
template <class Number>
std::optional<Number> parse_number(std::string_view text, Number smallest, Number largest) {
  // std::from_chars would take a minus sign for a signed Number, so anything but digits is refused
  // first. Leading zeros pass: 007 is 7.
  if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos) {
    return std::nullopt;
  }
  Number value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Digits too large for Number, such as 4294967296 for a 32-bit seed, come back as an error from
  // std::from_chars and do not wrap round.
  if (error != std::errc{} || end != text.data() + text.size() || value < smallest ||
      value > largest) {
    return std::nullopt;
  }
  return value;
}

void write_help(const program_description& program) {
  // The inner choice names --keep only where autoplay and replay are both offered, matching
  // options_of.
  std::cout << "Usage: " << program.name << " [--seed N] [--color[=WHEN]]"
            << (program.offers_autoplay ? program.offers_replay
                                              ? " [--autoplay [--depth N] [--delay MS] [--keep]]"
                                              : " [--autoplay [--depth N] [--delay MS]]"
                                        : "")
            << '\n';
  if (program.offers_scores) {
    std::cout << "       " << program.name << " --scores[=N]\n";
  }
  if (program.offers_replay) {
    std::cout << "       " << program.name << " --replay[=N] [--delay MS] [--color[=WHEN]]\n";
  }
  std::cout << program.summary << "\n\n"
            << "Options:\n"
            << "  --seed N    spawn the tiles from seed N (0 to 4294967295) instead of the clock,\n"
            << "              so that the same keys replay the same game\n"
            << "  --color[=WHEN]\n"
            << "              colour the tiles: auto (the default: at a terminal that shows\n"
            << "              colour, unless NO_COLOR is set), always (--color alone) or never\n";
  if (program.offers_scores) {
    std::cout << "  --scores[=N]\n"
              << "              print the best N scores of the log (default " << default_score_count
              << ") and exit\n";
  }
  if (program.offers_autoplay) {
    std::cout << "  --autoplay  let the computer play the whole game (x stops it at a terminal)\n"
              << "  --depth N   how many moves ahead autoplay looks, " << shallowest_depth << " to "
              << deepest_depth << " (default: 2 to 8, by the board)\n"
              << "  --delay MS  the pause between autoplay's moves, 0 to " << longest_delay_ms
              << " milliseconds\n"
              << "              (default 150 when the screen is a terminal, else 0)\n";
  }
  if (program.offers_replay && program.offers_autoplay) {
    std::cout << "  --keep      keep autoplay's finished game, as the computer's, for --replay\n";
  }
  if (program.offers_replay) {
    std::cout << "  --replay[=N]\n"
              << "              watch the N-th best finished game again (default 1, the best),\n"
              << "              at autoplay's pace (--delay; x stops it at a terminal)\n";
  }
  std::cout << "  --help      show this help and exit\n"
            << "  --version   show the version and exit\n\n"
            << "Keys:\n";
  for (const key_help& key : program.keys) {
    std::cout << "  " << key.key << "  " << key.what << '\n';
  }
  if (program.files.empty()) {
    return;
  }
  std::size_t widest = 0;
  for (const file_help& file : program.files) {
    widest = std::max(widest, std::string_view(file.name).size());
  }
  std::cout << "\nFiles, in $XDG_DATA_HOME/quon or, without it, ~/.local/share/quon:\n";
  for (const file_help& file : program.files) {
    // Quoted: a name may begin or end with a space.
    const std::string quoted = '"' + std::string(file.name) + '"';
    // The quotes add two characters, so the longest name still gets two spaces after it: for a
    // name of 10, 10 + 4 - 12 = 2. The count therefore cannot fall below zero.
    std::cout << "  " << quoted << std::string(widest + 4 - quoted.size(), ' ') << file.what
              << '\n';
  }
  std::cout << "Files an earlier version left in the current folder are moved there, where\n"
            << "it has none of that name.\n";
}

// Writes to std::cerr and gives status 2, where --help and --version give 0.
parsed_command_line usage_error(const program_description& program, const std::string& what) {
  std::cerr << program.name << ": " << what << "; try '" << program.name << " --help'\n";
  return {false, 2, {}};
}

}  // namespace

// Arguments are taken from left to right and the first error or --help ends the work: "--help
// --seed x" prints the help, "--seed x --help" reports the seed. When an option is repeated, its
// last value stands. getopt_long keeps its place in the global optind, so a second call in one run
// would not begin at the first argument again.
parsed_command_line parse_command_line(int argc, char* argv[], const program_description& program) {
  parsed_command_line parsed;
  opterr = 0;  // our own one-line messages instead of getopt's
  // "+": stop at the first argument that is not an option, so that it is reported as stray;
  // ":": tell a missing value apart from an unknown option.
  const std::vector<option> known = options_of(program);
  for (int id = 0; (id = getopt_long(argc, argv, "+:", known.data(), nullptr)) != -1;) {
    // The argument just passed, used only in messages. Inside a group of short letters such as -xy
    // optind has not moved on yet, which is why the unknown-option message takes the letter from
    // optopt.
    const std::string given = optind > 0 && optind <= argc ? argv[optind - 1] : "";
    switch (id) {
      case seed_option:
        // optarg is not null here, since a missing value arrives as ':' instead. A value that
        // cannot be read leaves the option empty, which the next test turns into an error.
        parsed.options.seed = parse_number<std::uint32_t>(optarg, 0, UINT32_MAX);
        if (!parsed.options.seed) {
          return usage_error(program, "--seed takes a whole number from 0 to 4294967295, not '" +
                                          std::string(optarg) + "'");
        }
        break;
      case autoplay_option:
        parsed.options.autoplay = true;
        break;
      case depth_option:
        parsed.options.depth = parse_number<int>(optarg, shallowest_depth, deepest_depth);
        if (!parsed.options.depth) {
          return usage_error(program, "--depth takes a whole number from " +
                                          std::to_string(shallowest_depth) + " to " +
                                          std::to_string(deepest_depth) + ", not '" +
                                          std::string(optarg) + "'");
        }
        break;
      case delay_option:
        parsed.options.delay_ms = parse_number<int>(optarg, 0, longest_delay_ms);
        if (!parsed.options.delay_ms) {
          return usage_error(program, "--delay takes a whole number of milliseconds from 0 to " +
                                          std::to_string(longest_delay_ms) + ", not '" +
                                          std::string(optarg) + "'");
        }
        break;
      case colour_option: {
        const std::optional<console::colour_flag> flag = parse_colour(optarg);
        if (!flag) {
          return usage_error(
              program, "--color takes auto, always or never, not '" + std::string(optarg) + "'");
        }
        parsed.options.colour = *flag;
        break;
      }
      case scores_option:
        // optarg is null when --scores stands alone. The default is wrapped in an optional so that
        // both branches have one type.
        parsed.options.scores = optarg == nullptr
                                    ? std::optional<int>(default_score_count)
                                    : parse_number<int>(optarg, 1, largest_score_count);
        if (!parsed.options.scores) {
          return usage_error(program, "--scores takes a whole number from 1 to " +
                                          std::to_string(largest_score_count) + ", not '" +
                                          std::string(optarg) + "'");
        }
        break;
      case replay_option:
        // N is a rank among the finished games, so --replay alone means 1.
        parsed.options.replay = optarg == nullptr
                                    ? std::optional<int>(1)
                                    : parse_number<int>(optarg, 1, largest_score_count);
        if (!parsed.options.replay) {
          return usage_error(program, "--replay takes a whole number from 1 to " +
                                          std::to_string(largest_score_count) + ", not '" +
                                          std::string(optarg) + "'");
        }
        break;
      case keep_option:
        parsed.options.keep = true;
        break;
      case help_option:
        // Returns at once, so later arguments and the rules on combinations are not looked at.
        write_help(program);
        return {false, 0, {}};
      case version_option:
        std::cout << program.name << ' ' << QUON_VERSION << '\n';
        return {false, 0, {}};
      case ':':
        return usage_error(program, "option '" + given + "' needs a value");
      default:
        // For a value given to an option that takes none, as in --keep=1, getopt_long puts the
        // option's id in optopt; for an unknown long name it leaves 0. Without this test the id
        // would be printed below as if it were a letter.
        if (optopt != 0 && given.starts_with("--")) {
          return usage_error(program, "option '" + given + "' takes no value");
        }
        return usage_error(
            program, "unknown option '" +
                         (optopt != 0 ? std::string("-") + static_cast<char>(optopt) : given) +
                         "'");
    }
  }
  // Parsing stopped at the first argument that is no option, so anything from optind on is stray,
  // even an option written after it.
  if (optind < argc) {
    return usage_error(program, "unexpected argument '" + std::string(argv[optind]) + "'");
  }
  // Checked after the loop so that the order on the command line does not matter: "--delay 5
  // --autoplay" is as good as the reverse.
  if (parsed.options.replay &&
      (parsed.options.autoplay || parsed.options.seed || parsed.options.scores)) {
    return usage_error(
        program, "--replay plays a recorded game: it takes no --seed, --autoplay or --scores");
  }
  // --delay is excused when --replay is given, but --depth and --keep are not: "--replay --depth
  // 3" passes the test above and is refused here.
  if ((parsed.options.depth || parsed.options.keep ||
       (parsed.options.delay_ms && !parsed.options.replay)) &&
      !parsed.options.autoplay) {
    return usage_error(program, program.offers_replay
                                    ? "--depth, --delay and --keep go with --autoplay (--delay "
                                      "with --replay too)"
                                    : "--depth and --delay go with --autoplay");
  }
  // "--scores --depth 3" has already been refused above, so what is left to catch is a seed or
  // autoplay itself. --color may still go with --scores.
  if (parsed.options.scores && (parsed.options.autoplay || parsed.options.seed)) {
    return usage_error(program, "--scores plays no game: it takes no --seed or --autoplay");
  }
  return parsed;
}

std::uint32_t seed_spawns(const command_line& options) {
  // A given seed of 0 counts as given. The clock is read in whole seconds, so two runs begun
  // within the same second get the same seed.
  const auto seed = options.seed ? *options.seed : static_cast<std::uint32_t>(std::time(nullptr));
  // A session with the continuous source does not seed std::rand itself; the seed is returned so
  // that the game can be told which one it runs on.
  std::srand(seed);
  return seed;
}

}  // namespace quon
