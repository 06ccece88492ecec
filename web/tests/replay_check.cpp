// Replays the boards the page showed through the native rules library: for each recorded move,
// the board before it moved by the library must be the board the page showed after it, less the
// cells the spawn filled (each of them empty after the move, now a 2 or a 4), with the same gain.
//
// Input, one move a line: "square" or "hex", the direction (0..3: left right up down; 0..5: a d
// w e z x), the gain, then the cells before, the cells after and the spawned flags (16 or 19
// each, row by row). Prints how many moves agreed; exits 1 at the first that does not.
#include <array>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "rules/tile_rules.h"

namespace {

using square_move = void (*)(int[4][4], int&);
using hex_move = void (*)(int*, int*, int*, int*, int*, int&);

void square_left(int b[4][4], int& score) {
  tile_rules::collapse_l(b);
  tile_rules::merge_l(b, score);
}
void square_right(int b[4][4], int& score) {
  tile_rules::collapse_r(b);
  tile_rules::merge_r(b, score);
}
void square_up(int b[4][4], int& score) {
  tile_rules::collapse_u(b);
  tile_rules::merge_u(b, score);
}
void square_down(int b[4][4], int& score) {
  tile_rules::collapse_d(b);
  tile_rules::merge_d(b, score);
}

constexpr square_move square_moves[4] = {square_left, square_right, square_up, square_down};
constexpr hex_move hex_moves[6] = {tile_rules::hcol_a, tile_rules::hcol_d, tile_rules::hcol_w,
                                   tile_rules::hcol_e, tile_rules::hcol_z, tile_rules::hcol_x};

// The library's result for the move, as cells row by row, and the gain.
std::vector<int> moved_by_library(const std::string& kind, int direction,
                                  const std::vector<int>& before, int& gain) {
  gain = 0;
  if (kind == "square") {
    int b[4][4];
    for (int k = 0; k < 16; ++k) {
      b[k / 4][k % 4] = before[k];
    }
    square_moves[direction](b, gain);
    std::vector<int> out(16);
    for (int k = 0; k < 16; ++k) {
      out[k] = b[k / 4][k % 4];
    }
    return out;
  }
  std::array<int, 19> cells{};
  std::copy(before.begin(), before.end(), cells.begin());
  int* const d = cells.data();
  hex_moves[direction](d, d + 3, d + 7, d + 12, d + 16, gain);
  return {cells.begin(), cells.end()};
}

bool read_cells(std::istringstream& in, std::size_t n, std::vector<int>& out) {
  out.resize(n);
  for (int& value : out) {
    if (!(in >> value)) {
      return false;
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: replay_check FILE\n";
    return 2;
  }
  std::ifstream file(argv[1]);
  if (!file) {
    std::cerr << "replay_check: cannot open " << argv[1] << '\n';
    return 2;
  }
  std::string line;
  int checked = 0;
  int number = 0;
  while (std::getline(file, line)) {
    ++number;
    std::istringstream in(line);
    std::string kind;
    int direction = -1;
    int gain = 0;
    in >> kind >> direction >> gain;
    const std::size_t n = kind == "square" ? 16 : 19;
    const int directions = kind == "square" ? 4 : 6;
    std::vector<int> before;
    std::vector<int> after;
    std::vector<int> spawned;
    if ((kind != "square" && kind != "hex") || direction < 0 || direction >= directions ||
        !read_cells(in, n, before) || !read_cells(in, n, after) || !read_cells(in, n, spawned)) {
      std::cerr << "line " << number << ": not a recorded move\n";
      return 1;
    }
    int library_gain = 0;
    const std::vector<int> moved = moved_by_library(kind, direction, before, library_gain);
    bool agrees = library_gain == gain && moved != before;
    for (std::size_t k = 0; k < n && agrees; ++k) {
      agrees = spawned[k] != 0 ? moved[k] == 0 && (after[k] == 2 || after[k] == 4)
                               : moved[k] == after[k];
    }
    if (!agrees) {
      std::cerr << "line " << number << ": the page's " << kind << " board after move " << direction
                << " is not the library's\n";
      return 1;
    }
    ++checked;
  }
  std::cout << checked << " recorded moves agree with the library\n";
  return checked > 0 ? 0 : 1;
}
