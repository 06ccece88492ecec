// How long a hint with the default budget takes on each board of engine/grid_engine.h, by the
// clock on the wall, as a player waiting for it feels it: seeded games played at depth 2 (quick,
// and far enough into a game), a hint asked for every tenth position. Prints per board the
// median, 95th percentile and longest time, the longest processor time (on a busy machine the
// wall clock also counts the time the hint waited for a core), and the depths the hints reached.
// Plain standard C++ with no processes of its own, so that the same file measures the engine
// compiled to WebAssembly (see docs/computer_players.md).
//
//   quon_grid_hints [GAMES [MOVES]]     (defaults: 4 games a board, 1,500 moves each at most)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include "engine/grid_engine.h"
#include "game/sized_rules.h"
#include "rules/tile_rules.h"

namespace {

namespace grid = quon::engine::grid;
namespace sized = quon::game::sized;

constexpr const char* board_names[] = {"3x3", "5x5", "6x6", "7x7", "8x8", "quadrant"};

double at(std::vector<double> values, double fraction) {
  if (values.empty()) {
    return 0.0;
  }
  std::sort(values.begin(), values.end());
  return values[static_cast<std::size_t>(fraction * static_cast<double>(values.size() - 1))];
}

// The rules' move and spawn, as the game core plays each board.
bool play_move(grid::board b, std::vector<int>& cells, grid::direction d) {
  int score = 0;
  if (b != grid::board::quadrant) {
    if (!sized::move(grid::side_of(b), cells, static_cast<int>(d), score)) {
      return false;
    }
    sized::spawn(cells);
    return true;
  }
  using quadrant_move = void (*)(int(*)[4], int&);
  constexpr quadrant_move moves[4] = {tile_rules::left_move, tile_rules::right_move,
                                      tile_rules::up_move, tile_rules::down_move};
  int board[4][4];
  for (std::size_t k = 0; k < 16; ++k) {
    board[k / 4][k % 4] = cells[k];
  }
  moves[static_cast<int>(d)](board, score);
  bool mask[4][4];
  int list[16][2];
  int count = 0;
  tile_rules::reset(&count, mask, board, list);
  tile_rules::generate_tile(count, mask, board, list);
  for (std::size_t k = 0; k < 16; ++k) {
    cells[k] = board[k / 4][k % 4];
  }
  return true;
}

bool read_count(const char* text, int& value) {
  char* end = nullptr;
  const long read = std::strtol(text, &end, 10);
  if (end == text || *end != '\0' || read < 1 || read > 1000000) {
    return false;
  }
  value = static_cast<int>(read);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  int games = 4;
  int most_moves = 1500;
  // Built for the page's engine as well, so without the other tools' option parsing.
  const bool asked =
      argc == 2 && (std::string_view(argv[1]) == "-h" || std::string_view(argv[1]) == "--help");
  if (asked || argc > 3 || (argc > 1 && !read_count(argv[1], games)) ||
      (argc > 2 && !read_count(argv[2], most_moves))) {
    std::fprintf(asked ? stdout : stderr, "usage: %s [GAMES [MOVES]] (whole numbers from 1)\n",
                 argv[0]);
    return asked ? 0 : 2;
  }
  std::printf("hints with a %lld ms budget, every tenth position of %d games a board\n",
              static_cast<long long>(quon::engine::hint_budget.count()), games);
  for (const grid::board b : grid::all_boards) {
    grid::searcher searcher(b);
    std::vector<double> took;
    std::vector<double> processor;
    std::vector<double> depth;
    for (int game = 1; game <= games; ++game) {
      std::srand(static_cast<unsigned>(game));
      std::vector<int> cells(static_cast<std::size_t>(grid::cell_count(b)));
      sized::spawn(cells);
      if (b != grid::board::quadrant) {
        sized::spawn(cells);
      }
      for (int move = 0; move < most_moves; ++move) {
        if (move % 10 == 0) {
          const auto started = std::chrono::steady_clock::now();
          const std::clock_t processor_start = std::clock();
          const grid::decision h = searcher.hint(cells);
          const std::chrono::duration<double, std::milli> ms =
              std::chrono::steady_clock::now() - started;
          took.push_back(ms.count());
          processor.push_back(1000.0 * static_cast<double>(std::clock() - processor_start) /
                              CLOCKS_PER_SEC);
          depth.push_back(h.depth);
        }
        const grid::decision d = searcher.decide(cells, 2);
        if (d.result != grid::outcome::move || !play_move(b, cells, d.best)) {
          break;
        }
      }
    }
    std::printf(
        "%9s: %zu hints, median %.1f ms, 95th percentile %.1f ms, longest %.1f ms (processor time "
        "%.1f ms); depth median %.0f, least %.0f, most %.0f\n",
        board_names[static_cast<int>(b)], took.size(), at(took, 0.5), at(took, 0.95), at(took, 1.0),
        at(processor, 1.0), at(depth, 0.5), at(depth, 0.0), at(depth, 1.0));
    std::fflush(stdout);
  }
  return 0;
}
