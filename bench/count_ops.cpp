// Runs one rules operation once on each of N mid-game boards, for count_instructions.sh to count
// under callgrind: the instructions executed inside run_measured, divided by N, are the cost of
// one operation (with a few of loop overhead). The boards are generated before, outside it.
//
//   quon_count_ops OPERATION N      OPERATION: one of the names listed by `quon_count_ops list`
#include <charconv>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <vector>

#include "bench/mid_game_boards.h"
#include "engine/engine.h"
#include "engine/tables.h"
#include "rules/tile_rules.h"

namespace {

using quon::hex_board;
using quon::bench::square_position;

int score_sink = 0;
bool answer_sink = false;

template <void (*slide)(int[4][4]), void (*merge)(int[4][4], int&)>
void square_move(square_position& p) {
  slide(p.cells);
  merge(p.cells, score_sink);
}

void square_game_over(square_position& p) {
  answer_sink = tile_rules::game_over(p.cells, score_sink) != answer_sink;
}

void reset_and_generate(square_position& p) {
  int free_count = 0;
  bool mask[4][4];
  int free_cells[16][2];
  tile_rules::reset(&free_count, mask, p.cells, free_cells);
  tile_rules::generate_tile(free_count, mask, p.cells, free_cells);
}

template <void (*move)(int (*)[4], int&)>
void quad_move(square_position& p) {
  move(p.cells, score_sink);
}

void quad_game_over(square_position& p) {
  int second[4][4];
  answer_sink = tile_rules::game_over_4d(p.cells, second, score_sink) != answer_sink;
}

template <void (*move)(int*, int*, int*, int*, int*, int&)>
void hex_move(hex_board& p) {
  move(p.r1, p.r2, p.r3, p.r4, p.r5, score_sink);
}

void hex_game_over(hex_board& p) {
  hex_board copy = p;
  answer_sink = tile_rules::game_overh(p.r1, p.r2, p.r3, p.r4, p.r5, score_sink, copy.r1, copy.r2,
                                       copy.r3, copy.r4, copy.r5) != answer_sink;
}

// The engine's moves work on square boards packed before the measurement; the measured call
// is the move alone.
using packed_boards = std::vector<quon::engine::packed_board>;
std::uint32_t gain_sink = 0;

template <quon::engine::moved (*move)(quon::engine::packed_board)>
void engine_move(quon::engine::packed_board& b) {
  const quon::engine::moved m = move(b);
  b = m.board;
  gain_sink += m.score_gain;
}

// The four moves of one node as the search makes them: no score gains (it never needs them), up
// and down as rows of the transpose, which it makes once per node (and goes on from).
void engine_node(quon::engine::packed_board& b) {
  namespace detail = quon::engine::detail;
  const detail::line_tables& tables = detail::the_tables();
  const quon::engine::packed_board columns = detail::transpose(b);
  b = detail::slide_rows(b, tables.left) ^ detail::slide_rows(b, tables.right) ^
      detail::slide_rows(columns, tables.left) ^ detail::slide_rows(columns, tables.right);
}

// An operation on the square grid takes its boards from square or quadrant games; one on the
// hex board from hex games; one of the engine's from square games, packed.
struct operation {
  const char* name;
  std::vector<square_position> (*grid_boards)(int count, unsigned seed);
  void (*on_grid)(square_position&);
  void (*on_hex)(hex_board&);
  void (*on_packed)(quon::engine::packed_board&) = nullptr;
};

const auto square_games = quon::bench::square_boards;
const auto quad_games = quon::bench::quad_boards;

const operation operations[] = {
    {"square_left", square_games, square_move<tile_rules::collapse_l, tile_rules::merge_l>,
     nullptr},
    {"square_right", square_games, square_move<tile_rules::collapse_r, tile_rules::merge_r>,
     nullptr},
    {"square_up", square_games, square_move<tile_rules::collapse_u, tile_rules::merge_u>, nullptr},
    {"square_down", square_games, square_move<tile_rules::collapse_d, tile_rules::merge_d>,
     nullptr},
    {"game_over", square_games, square_game_over, nullptr},
    {"reset_generate", square_games, reset_and_generate, nullptr},
    {"quad_left", quad_games, quad_move<tile_rules::left_move>, nullptr},
    {"quad_right", quad_games, quad_move<tile_rules::right_move>, nullptr},
    {"quad_up", quad_games, quad_move<tile_rules::up_move>, nullptr},
    {"quad_down", quad_games, quad_move<tile_rules::down_move>, nullptr},
    {"game_over_4d", quad_games, quad_game_over, nullptr},
    {"hex_a", nullptr, nullptr, hex_move<tile_rules::hcol_a>},
    {"hex_d", nullptr, nullptr, hex_move<tile_rules::hcol_d>},
    {"hex_w", nullptr, nullptr, hex_move<tile_rules::hcol_w>},
    {"hex_x", nullptr, nullptr, hex_move<tile_rules::hcol_x>},
    {"hex_e", nullptr, nullptr, hex_move<tile_rules::hcol_e>},
    {"hex_z", nullptr, nullptr, hex_move<tile_rules::hcol_z>},
    {"game_overh", nullptr, nullptr, hex_game_over},
    {"engine_left", nullptr, nullptr, nullptr, engine_move<quon::engine::move_left>},
    {"engine_right", nullptr, nullptr, nullptr, engine_move<quon::engine::move_right>},
    {"engine_up", nullptr, nullptr, nullptr, engine_move<quon::engine::move_up>},
    {"engine_down", nullptr, nullptr, nullptr, engine_move<quon::engine::move_down>},
    {"engine_node_4_moves", nullptr, nullptr, nullptr, engine_node},
};

packed_boards packed_square_boards(int count, unsigned seed) {
  // The engine builds its tables on first use: here, not in the measured run.
  static_cast<void>(quon::engine::detail::the_tables());
  packed_boards packed;
  for (square_position& p : quon::bench::square_boards(count, seed)) {
    packed.push_back(quon::engine::pack(p.cells).board);
  }
  return packed;
}

// The only code callgrind counts. noinline keeps it one function it can name.
template <typename Position>
[[gnu::noinline]] void run_measured(void (*run)(Position&), std::vector<Position>& boards) {
  for (Position& position : boards) {
    run(position);
  }
}

constexpr unsigned board_seed = 20240601U;

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "list") == 0) {
    for (const operation& op : operations) {
      std::printf("%s\n", op.name);
    }
    return 0;
  }
  int count = 0;
  const char* count_text = argc == 3 ? argv[2] : "";
  const char* count_end = count_text + std::strlen(count_text);
  const auto parsed = std::from_chars(count_text, count_end, count);
  if (argc != 3 || parsed.ec != std::errc{} || parsed.ptr != count_end || count < 1) {
    std::fprintf(stderr, "usage: %s OPERATION N | list\n", argv[0]);
    return 2;
  }
  for (const operation& op : operations) {
    if (std::string_view(op.name) != argv[1]) {
      continue;
    }
    if (op.on_packed != nullptr) {
      packed_boards boards = packed_square_boards(count, board_seed);
      run_measured(op.on_packed, boards);
    } else if (op.on_grid != nullptr) {
      std::vector<square_position> boards = op.grid_boards(count, board_seed);
      run_measured(op.on_grid, boards);
    } else {
      std::vector<hex_board> boards = quon::bench::hex_boards(count, board_seed);
      run_measured(op.on_hex, boards);
    }
    std::printf("%s: %d operations (sinks %d %d %u)\n", op.name, count, score_sink,
                answer_sink ? 1 : 0, gain_sink);
    return 0;
  }
  std::fprintf(stderr, "unknown operation %s\n", argv[1]);
  return 2;
}
