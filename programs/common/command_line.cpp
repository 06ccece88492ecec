#include "programs/common/command_line.h"

#include <getopt.h>

#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <iostream>
#include <string>
#include <string_view>
#include <system_error>

namespace quon {
namespace {

enum option_id : int {
  seed_option = 1,
  help_option,
  version_option,
  autoplay_option,
  depth_option,
  delay_option,
};

constexpr option long_options[] = {
    {"seed", required_argument, nullptr, seed_option},
    {"help", no_argument, nullptr, help_option},
    {"version", no_argument, nullptr, version_option},
    {"autoplay", no_argument, nullptr, autoplay_option},
    {"depth", required_argument, nullptr, depth_option},
    {"delay", required_argument, nullptr, delay_option},
    {nullptr, 0, nullptr, 0},
};

// The same table without the autoplay options, for programs that have none.
constexpr option long_options_without_autoplay[] = {
    long_options[0], long_options[1], long_options[2], {nullptr, 0, nullptr, 0}};

// Decimal digits only: no sign, no space, nothing after them, and no more than largest.
template <class Number>
std::optional<Number> parse_number(std::string_view text, Number smallest, Number largest) {
  if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos) {
    return std::nullopt;
  }
  Number value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc{} || end != text.data() + text.size() || value < smallest ||
      value > largest) {
    return std::nullopt;
  }
  return value;
}

void write_help(const program_description& program) {
  std::cout << "Usage: " << program.name << " [--seed N]"
            << (program.offers_autoplay ? " [--autoplay [--depth N] [--delay MS]]" : "") << '\n'
            << program.summary << "\n\n"
            << "Options:\n"
            << "  --seed N    spawn the tiles from seed N (0 to 4294967295) instead of the clock,\n"
            << "              so that the same keys replay the same game\n";
  if (program.offers_autoplay) {
    std::cout << "  --autoplay  let the computer play the whole game (x stops it at a terminal)\n"
              << "  --depth N   how many moves ahead autoplay looks, " << shallowest_depth << " to "
              << deepest_depth << " (default: 2 to 8, by the board)\n"
              << "  --delay MS  the pause between autoplay's moves, 0 to " << longest_delay_ms
              << " milliseconds\n"
              << "              (default 150 when the screen is a terminal, else 0)\n";
  }
  std::cout << "  --help      show this help and exit\n"
            << "  --version   show the version and exit\n\n"
            << "Keys:\n";
  for (const key_help& key : program.keys) {
    std::cout << "  " << key.key << "  " << key.what << '\n';
  }
}

parsed_command_line usage_error(const program_description& program, const std::string& what) {
  std::cerr << program.name << ": " << what << "; try '" << program.name << " --help'\n";
  return {false, 2, {}};
}

}  // namespace

parsed_command_line parse_command_line(int argc, char* argv[], const program_description& program) {
  parsed_command_line parsed;
  opterr = 0;  // our own one-line messages instead of getopt's
  // "+": stop at the first argument that is not an option, so that it is reported as stray;
  // ":": tell a missing value apart from an unknown option.
  const option* known = program.offers_autoplay ? long_options : long_options_without_autoplay;
  for (int id = 0; (id = getopt_long(argc, argv, "+:", known, nullptr)) != -1;) {
    const std::string given = optind > 0 && optind <= argc ? argv[optind - 1] : "";
    switch (id) {
      case seed_option:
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
      case help_option:
        write_help(program);
        return {false, 0, {}};
      case version_option:
        std::cout << program.name << ' ' << QUON_VERSION << '\n';
        return {false, 0, {}};
      case ':':
        return usage_error(program, "option '" + given + "' needs a value");
      default:
        if (optopt != 0 && given.starts_with("--")) {
          return usage_error(program, "option '" + given + "' takes no value");
        }
        return usage_error(
            program, "unknown option '" +
                         (optopt != 0 ? std::string("-") + static_cast<char>(optopt) : given) +
                         "'");
    }
  }
  if (optind < argc) {
    return usage_error(program, "unexpected argument '" + std::string(argv[optind]) + "'");
  }
  if ((parsed.options.depth || parsed.options.delay_ms) && !parsed.options.autoplay) {
    return usage_error(program, "--depth and --delay go with --autoplay");
  }
  return parsed;
}

void seed_spawns(const command_line& options) {
  std::srand(options.seed ? *options.seed : static_cast<unsigned>(std::time(nullptr)));
}

}  // namespace quon
