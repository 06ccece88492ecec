// The page's games checked against the native game core, which draws its spawns from this
// machine's C library (glibc's rand(), as the terminal's games do):
//
//   replay_check moves FILE
//     One move the page showed a line: the board's name, the direction, the gain, then the cells
//     before, the cells after and the spawned flags (the board's cell count each). The board
//     before, moved by the native board's own move, must be the board after less the cells the
//     spawn filled (each empty after the move, now a 2 or a 4), with the same gain.
//   replay_check records FILE
//     One record the page kept a line: the board's name, then the record's ints. Each must decode
//     and play back through the native core to the end it names, every spawn drawn as the
//     terminal draws it.
//   replay_check play BOARD SEED|YYYY-MM-DD DIRECTION...
//     Prints the native game of that seed (or of that day's game) on the board: the score and the
//     cells after the start, then after each direction played (a direction that changes nothing
//     prints nothing).
//   replay_check record BOARD SEED|YYYY-MM-DD DIRECTION...
//     Prints the record (its ints) of the native game after the directions played.
//   replay_check finish BOARD SEED|YYYY-MM-DD
//     Plays the native game to its end, each move the first direction that changes the board,
//     and prints the record of the game one move before its end, that move's direction, the
//     score and cells at the end, and the text to share of the finished game (as a JSON string).
//
// Prints what agreed; exits 1 at the first that does not, 2 on a usage error.
#include <charconv>
#include <cstdint>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "game/board.h"
#include "game/daily.h"
#include "game/record.h"
#include "game/replay.h"
#include "game/session.h"
#include "game/share.h"

namespace {

using quon::game::board;

bool read_ints(std::istringstream& in, std::size_t n, std::vector<int>& out) {
  out.resize(n);
  for (int& value : out) {
    if (!(in >> value)) {
      return false;
    }
  }
  return true;
}

// Calls check(line, number) for each line of the file; the count of lines, or -1 when the file
// cannot be read or check refuses a line.
template <class Check>
int each_line(const char* path, Check&& check) {
  std::ifstream file(path);
  if (!file) {
    std::cerr << "replay_check: cannot open " << path << '\n';
    return -1;
  }
  std::string line;
  int number = 0;
  while (std::getline(file, line)) {
    ++number;
    if (!check(line, number)) {
      return -1;
    }
  }
  return number;
}

int check_moves(const char* path) {
  const int checked = each_line(path, [](const std::string& line, int number) {
    std::istringstream in(line);
    std::string name;
    int direction = -1;
    int gain = 0;
    in >> name >> direction >> gain;
    const board* on = quon::game::board_named(name);
    std::vector<int> before;
    std::vector<int> after;
    std::vector<int> spawned;
    if (on == nullptr || direction < 0 || direction >= on->shape.direction_count() ||
        !read_ints(in, on->shape.cells.size(), before) ||
        !read_ints(in, on->shape.cells.size(), after) ||
        !read_ints(in, on->shape.cells.size(), spawned)) {
      std::cerr << "line " << number << ": not a recorded move\n";
      return false;
    }
    std::vector<int> moved = before;
    int native_gain = 0;
    on->move(moved, direction, native_gain);
    bool agrees = native_gain == gain && moved != before;
    for (std::size_t k = 0; k < moved.size() && agrees; ++k) {
      agrees = spawned[k] != 0 ? moved[k] == 0 && (after[k] == 2 || after[k] == 4)
                               : moved[k] == after[k];
    }
    if (!agrees) {
      std::cerr << "line " << number << ": the page's " << name << " board after move " << direction
                << " is not the native core's\n";
    }
    return agrees;
  });
  if (checked < 0) {
    return 1;
  }
  std::cout << checked << " recorded moves agree with the native core\n";
  return checked > 0 ? 0 : 1;
}

int check_records(const char* path) {
  const int checked = each_line(path, [](const std::string& line, int number) {
    std::istringstream in(line);
    std::string name;
    in >> name;
    std::vector<int> ints;
    for (int value = 0; in >> value;) {
      ints.push_back(value);
    }
    const std::optional<quon::game::record> kept = quon::game::decode_ints(ints);
    const board* on = quon::game::board_named(name);
    if (!kept || on == nullptr || kept->on != on) {
      std::cerr << "line " << number << ": not a record of " << name << '\n';
      return false;
    }
    if (!quon::game::replay(*kept)) {
      std::cerr << "line " << number << ": the page's record of " << name << " (seed " << kept->seed
                << ", " << kept->actions.size()
                << " actions) does not play back natively to its end\n";
      return false;
    }
    return true;
  });
  if (checked < 0) {
    return 1;
  }
  std::cout << checked << " recorded games play back in the native core\n";
  return checked > 0 ? 0 : 1;
}

template <class Number>
std::optional<Number> number_in(std::string_view text) {
  Number value{};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc{} || end != text.data() + text.size()) {
    return std::nullopt;
  }
  return value;
}

// YYYY-MM-DD as 10000 * year + 100 * month + day.
std::optional<int> day_in(std::string_view text) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') {
    return std::nullopt;
  }
  const auto year = number_in<int>(text.substr(0, 4));
  const auto month = number_in<int>(text.substr(5, 2));
  const auto day = number_in<int>(text.substr(8, 2));
  if (!year || !month || !day) {
    return std::nullopt;
  }
  return *year * 10000 + *month * 100 + *day;
}

void print(const quon::game::session& game) {
  std::cout << game.score();
  for (const int value : game.cells()) {
    std::cout << ' ' << value;
  }
  std::cout << '\n';
}

void print_record(const quon::game::session& game) {
  const std::vector<int> ints = quon::game::encode_ints(game.to_record());
  for (std::size_t k = 0; k < ints.size(); ++k) {
    std::cout << (k > 0 ? " " : "") << ints[k];
  }
  std::cout << '\n';
}

void print_json_string(std::string_view text) {
  std::cout << '"';
  for (const char c : text) {
    if (c == '\n') {
      std::cout << "\\n";
    } else {
      if (c == '"' || c == '\\') {
        std::cout << '\\';
      }
      std::cout << c;
    }
  }
  std::cout << "\"\n";
}

// The native game of the board from the seed, or the day's game, as the terminal starts it.
std::optional<quon::game::session> native_game(std::string_view name, std::string_view which) {
  const board* on = quon::game::board_named(name);
  const std::optional<int> day = day_in(which);
  const std::optional<std::uint32_t> seed = on == nullptr ? std::nullopt
                                            : day ? std::optional(quon::game::daily_seed(*day, *on))
                                                  : number_in<std::uint32_t>(which);
  if (!seed) {
    std::cerr << "replay_check: no board " << name << " or no seed or day " << which << '\n';
    return std::nullopt;
  }
  quon::game::session game(*on, quon::game::spawn_source::continuous, *seed);
  game.start();
  game.set_day(day.value_or(0));
  return game;
}

int play(std::string_view mode, std::string_view name, std::string_view which, int count,
         char** directions) {
  std::optional<quon::game::session> game = native_game(name, which);
  if (!game) {
    return 2;
  }
  const bool boards = mode == "play";
  if (boards) {
    print(*game);
  }
  for (int k = 0; k < count; ++k) {
    const std::optional<int> direction = number_in<int>(directions[k]);
    if (!direction) {
      std::cerr << "replay_check: no direction " << directions[k] << '\n';
      return 2;
    }
    if (!game->act(quon::game::action::move(*direction)).refused() && boards) {
      print(*game);
    }
  }
  if (!boards) {
    print_record(*game);
  }
  return 0;
}

int finish(std::string_view name, std::string_view which) {
  std::optional<quon::game::session> game = native_game(name, which);
  if (!game) {
    return 2;
  }
  for (;;) {
    const quon::game::session before = *game;
    int played = -1;
    for (int d = 0; d < game->shape().direction_count() && played < 0; ++d) {
      if (!game->act(quon::game::action::move(d)).refused()) {
        played = d;
      }
    }
    if (played < 0 || game->over()) {
      print_record(before);
      std::cout << played << '\n';
      print(*game);
      print_json_string(quon::game::share_text(game->to_record()));
      return played < 0 ? 1 : 0;
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  const std::string_view mode = argc > 1 ? argv[1] : "";
  if (mode == "moves" && argc == 3) {
    return check_moves(argv[2]);
  }
  if (mode == "records" && argc == 3) {
    return check_records(argv[2]);
  }
  if ((mode == "play" || mode == "record") && argc >= 4) {
    return play(mode, argv[2], argv[3], argc - 4, argv + 4);
  }
  if (mode == "finish" && argc == 4) {
    return finish(argv[2], argv[3]);
  }
  std::cerr << "usage: replay_check moves FILE | records FILE | play|record BOARD SEED|DAY "
               "DIRECTION... | finish BOARD SEED|DAY\n";
  return 2;
}
