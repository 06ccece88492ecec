/*
 * Turns the command line into one command_line value: a verdict, the training settings and the
 * export settings. Defaults are set first, then getopt_long hands over one option at a time and a
 * helper converts its text, with the list helpers built on split and parse. The first value
 * refused ends the scan with a usage error. No file is opened here; the caller acts on the
 * verdict.
 */
#include "learn/options.h"

#include <getopt.h>

#include <charconv>
#include <string_view>
#include <system_error>

#include "learn/table.h"

namespace quon::learn {
namespace {

using engine::packed_board;

// Four tuples of six cells: two rows and a half (0 to 5, 4 to 9) and two 2-by-3 rectangles (0 to
// 2 over 4 to 6, 4 to 6 over 8 to 10), each counted in all eight orientations of the board.
constexpr std::string_view default_tuples = "0,1,2,3,4,5 4,5,6,7,8,9 0,1,2,4,5,6 4,5,6,8,9,10";
// Stages from 16384 and from 32768: the boards past each get weights of their own.
const std::vector<int> default_stages = {14, 15};
// Games restarted where 8192, 16384 or 32768 first stood, and on the climb to 32768 where 8192
// first stood beside 16384, and 4096 beside both.
const std::vector<std::uint32_t> default_restarts = {1U << 13U, 1U << 14U, 3U << 13U, 7U << 12U,
                                                     1U << 15U};

// All of text as a number from low to high; false for anything else.
template <class T>
bool parse(std::string_view text, T low, T high, T& value) {
  T parsed{};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), parsed);
  // from_chars skips no leading spaces and stops at the first character that does not fit, so the
  // test of end is what refuses "12x". A number too large for T comes back as an error, not
  // wrapped round.
  if (error != std::errc{} || end != text.data() + text.size() || parsed < low || parsed > high) {
    return false;
  }
  value = parsed;
  return true;
}

// Parts of text between the separators, empty ones left out.
std::vector<std::string_view> split(std::string_view text, char by) {
  std::vector<std::string_view> parts;
  while (!text.empty()) {
    const std::size_t end = text.find(by);
    // A separator at the very start yields no part, so "1,,2" splits into 1 and 2.
    if (end != 0) {
      parts.push_back(text.substr(0, end));
    }
    // Must come before the removal below: npos + 1 wraps to 0, which would remove nothing and loop
    // for ever.
    if (end == std::string_view::npos) {
      break;
    }
    text.remove_prefix(end + 1);
  }
  return parts;
}

// A list of numbers from low to high, separated by commas.
bool parse_list(std::string_view text, int low, int high, std::vector<int>& out) {
  // Cleared first, so a list given as an option replaces the default and does not add to it.
  out.clear();
  for (const std::string_view part : split(text, ',')) {
    int value = 0;
    if (!parse(part, low, high, value)) {
      return false;
    }
    out.push_back(value);
  }
  // Text that is empty or holds nothing but commas leaves no numbers and is refused.
  return !out.empty();
}

// Tuples: cell lists (0 to 15, row by row) separated by spaces, each cell list by commas.
bool parse_tuples(std::string_view text, std::vector<packed_board>& out) {
  out.clear();
  for (const std::string_view tuple : split(text, ' ')) {
    std::vector<int> cells;
    if (!parse_list(tuple, 0, 15, cells)) {
      return false;
    }
    packed_board mask = 0;
    for (const int cell : cells) {
      // Each cell has four bits of the mask: cell 5 sets bits 20 to 23, and cells 0,1,2 together
      // give 0xFFF. A cell named twice changes nothing.
      mask |= packed_board{0xF} << (4U * static_cast<unsigned>(cell));
    }
    out.push_back(mask);
  }
  return sound_shape({out, {}});
}

// Restart marks: sets of tile exponents joined by "+", separated by commas.
bool parse_marks(std::string_view text, std::vector<std::uint32_t>& out) {
  out.clear();
  for (const std::string_view mark : split(text, ',')) {
    std::uint32_t tiles = 0;
    for (const std::string_view tile : split(mark, '+')) {
      int e = 0;
      if (!parse(tile, 1, 15, e)) {
        return false;
      }
      // Bit e stands for the tile 2 to the power e, so "14+13" gives 24576, the same mark as 3U <<
      // 13U among the defaults.
      tiles |= 1U << static_cast<unsigned>(e);
    }
    out.push_back(tiles);
  }
  return !out.empty() && out.size() <= 64;
}

// sound_shape judges a whole shape, so the stages are checked beside a single one-cell tuple,
// whatever tuples were chosen.
bool parse_stages(std::string_view text, std::vector<int>& out) {
  return parse_list(text, 1, 15, out) && sound_shape({{0xFULL}, out});
}

// Starts from a fresh command_line, so settings parsed before the error are dropped.
command_line usage_error(std::string what) {
  command_line c;
  c.what = command_line::verdict::usage_error;
  c.error = std::move(what);
  return c;
}

}  // namespace

// Kept by hand: a new option needs its place here, an entry in the options table and a case in the
// switch.
const char* const usage_text =
    "usage: quon_train [--tuples \"C,C,... C,C,...\"] [--stages E,...] [--initial V]\n"
    "                  [--workers N] [--moves N] [--seed N] [--rate R]\n"
    "                  [--restart-tiles E[+E...],... --restart-share P] [--report N] [--save N]\n"
    "                  [--resume FILE] [--out FILE]\n"
    "       quon_train --export NETWORK [--in FILE] [--unit U] [--size-limit BYTES]\n"
    "                  [--handmade-share S]\n";

// Options take effect in the order given, so a repeated one overrides the earlier. Help returns at
// once, but a bad value standing before it is reported instead.
command_line parse_command_line(int argc, char** argv) {
  command_line c;
  train_settings& t = c.train;
  export_settings& x = c.exported;
  // The default goes through the same parser as the option's text, so both are written alike.
  parse_tuples(default_tuples, t.tuples);
  t.stage_tiles = default_stages;
  t.play.restart_marks = default_restarts;
  t.play.restart_share = 50;
  // The last field is the code the switch tests. Only h is also a short option, as the "h" passed
  // to getopt_long says; the other letters are internal.
  static const option options[] = {{"tuples", required_argument, nullptr, 't'},
                                   {"stages", required_argument, nullptr, 'S'},
                                   {"initial", required_argument, nullptr, 'I'},
                                   {"workers", required_argument, nullptr, 'w'},
                                   {"moves", required_argument, nullptr, 'm'},
                                   {"seed", required_argument, nullptr, 's'},
                                   {"rate", required_argument, nullptr, 'r'},
                                   {"restart-tiles", required_argument, nullptr, 'T'},
                                   {"restart-share", required_argument, nullptr, 'P'},
                                   {"report", required_argument, nullptr, 'n'},
                                   {"save", required_argument, nullptr, 'v'},
                                   {"resume", required_argument, nullptr, 'u'},
                                   {"out", required_argument, nullptr, 'o'},
                                   {"export", required_argument, nullptr, 'x'},
                                   {"in", required_argument, nullptr, 'i'},
                                   {"unit", required_argument, nullptr, 'U'},
                                   {"size-limit", required_argument, nullptr, 'L'},
                                   {"handmade-share", required_argument, nullptr, 'H'},
                                   {"help", no_argument, nullptr, 'h'},
                                   {nullptr, 0, nullptr, 0}};
  opterr = 0;  // one line of our own says what is wrong
  // getopt keeps its position in globals, so the scan is set to begin after the program's name,
  // and two calls must not overlap.
  optind = 1;
  int option = 0;
  while ((option = getopt_long(argc, argv, "h", options, nullptr)) != -1) {
    // optarg is null for an option without a value, and a string_view must not be built from null.
    const std::string_view value = optarg != nullptr ? optarg : "";
    bool ok = true;
    switch (option) {
      case 'h':
        c.what = command_line::verdict::help;
        return c;
      case 't':
        ok = parse_tuples(value, t.tuples);
        break;
      case 'S':
        ok = parse_stages(value, t.stage_tiles);
        break;
      case 'I':
        ok = parse(value, 0.0F, 1e7F, t.initial);
        break;
      case 'w':
        ok = parse(value, 1, 64, t.workers);
        break;
      case 'm':
        ok = parse(value, 1LL, 1LL << 50U, t.moves);
        break;
      case 's':
        ok = parse(value, std::uint64_t{0}, ~std::uint64_t{0}, t.play.seed);
        break;
      case 'r':
        // The bounds of parse are inclusive, so zero needs a test of its own; the unit below is
        // treated alike.
        ok = parse(value, 0.0F, 16.0F, t.play.rate) && t.play.rate > 0.0F;
        break;
      case 'T':
        ok = parse_marks(value, t.play.restart_marks);
        break;
      case 'P':
        ok = parse(value, 0, 100, t.play.restart_share);
        break;
      case 'n':
        ok = parse(value, 1LL, 1LL << 50U, t.report);
        break;
      case 'v':
        ok = parse(value, 1LL, 1LL << 50U, t.save);
        break;
      case 'u':
        t.resume = value;
        break;
      case 'o':
        t.out = value;
        break;
      case 'x':
        // Only the verdict changes here and the scan goes on, so --in, --unit and the others may
        // stand before or after --export.
        x.to = value;
        c.what = command_line::verdict::export_network;
        break;
      case 'i':
        x.in = value;
        break;
      case 'U':
        ok = parse(value, 0.0F, 1e6F, x.unit) && x.unit > 0.0F;
        break;
      case 'L':
        ok = parse(value, std::size_t{64}, std::size_t{1} << 40U, x.size_limit);
        break;
      case 'H':
        ok = parse(value, 0.0F, 1.0F, x.handmade_share);
        break;
      default:
        // An unknown long option leaves optopt at 0; a missing value sets it to that option's
        // code, and an unknown short option to its letter.
        return usage_error(optopt != 0 ? "an option it does not know or that needs a value"
                                       : "an option it does not know");
    }
    if (!ok) {
      return usage_error("a value out of range or not a number");
    }
  }
  // The scan ends with optind at the first argument that is no option, or at argc when there is
  // none.
  if (optind != argc) {
    return usage_error("an argument that is no option");
  }
  // Done after the loop because --out may come anywhere: without --in, an export reads the file
  // that training would write.
  if (x.in.empty()) {
    x.in = t.out;
  }
  return c;
}

}  // namespace quon::learn
