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
#include "rules/tile_rules.h"

namespace {

using quon::bench::square_position;

struct operation {
  const char* name;
  void (*run)(square_position&);
};

int score_sink = 0;

const operation operations[] = {
    {"square_left",
     [](square_position& p) {
       tile_rules::collapse_l(p.cells);
       tile_rules::merge_l(p.cells, score_sink);
     }},
    {"square_right",
     [](square_position& p) {
       tile_rules::collapse_r(p.cells);
       tile_rules::merge_r(p.cells, score_sink);
     }},
    {"square_up",
     [](square_position& p) {
       tile_rules::collapse_u(p.cells);
       tile_rules::merge_u(p.cells, score_sink);
     }},
    {"square_down",
     [](square_position& p) {
       tile_rules::collapse_d(p.cells);
       tile_rules::merge_d(p.cells, score_sink);
     }},
    {"reset_generate",
     [](square_position& p) {
       int free_count = 0;
       bool mask[4][4];
       int free_cells[16][2];
       tile_rules::reset(&free_count, mask, p.cells, free_cells);
       tile_rules::generate_tile(free_count, mask, p.cells, free_cells);
     }},
};

// The only code callgrind counts. noinline keeps it one function it can name.
[[gnu::noinline]] void run_measured(const operation& op, std::vector<square_position>& boards) {
  for (square_position& position : boards) {
    op.run(position);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "list") == 0) {
    for (const operation& op : operations) {
      std::printf("%s\n", op.name);
    }
    return 0;
  }
  int count = 0;
  if (argc != 3 || std::from_chars(argv[2], argv[2] + std::strlen(argv[2]), count).ec != std::errc{} ||
      count < 1) {
    std::fprintf(stderr, "usage: %s OPERATION N | list\n", argv[0]);
    return 2;
  }
  for (const operation& op : operations) {
    if (std::string_view(op.name) == argv[1]) {
      std::vector<square_position> boards = quon::bench::square_boards(count, 20240601U);
      run_measured(op, boards);
      std::printf("%s: %d operations, score sink %d\n", op.name, count, score_sink);
      return 0;
    }
  }
  std::fprintf(stderr, "unknown operation %s\n", argv[1]);
  return 2;
}
