// Slides and merges of the square board. Every case is written once as a line read from its
// front (the side the tiles move to) and checked in all four directions and on all four lines.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "rules/tile_rules.h"

namespace {

using line = std::array<int, 4>;

struct line_direction {
  std::string name;
  void (*slide)(int[4][4]);
  void (*merge)(int[4][4], int&);
  // The board cell at position pos (0 = front) of line index.
  int& (*cell)(int (&b)[4][4], int index, int pos);
};

const line_direction line_directions[] = {
    {"left", tile_rules::collapse_l, tile_rules::merge_l,
     [](int (&b)[4][4], int index, int pos) -> int& { return b[index][pos]; }},
    {"right", tile_rules::collapse_r, tile_rules::merge_r,
     [](int (&b)[4][4], int index, int pos) -> int& { return b[index][3 - pos]; }},
    {"up", tile_rules::collapse_u, tile_rules::merge_u,
     [](int (&b)[4][4], int index, int pos) -> int& { return b[pos][index]; }},
    {"down", tile_rules::collapse_d, tile_rules::merge_d,
     [](int (&b)[4][4], int index, int pos) -> int& { return b[3 - pos][index]; }},
};

struct line_case {
  line before;
  line after;
  int score_added;
};

// A whole move: slide, then merge.
const line_case line_cases[] = {
    {{2, 2, 2, 2}, {4, 4, 0, 0}, 8},
    {{2, 2, 4, 0}, {4, 4, 0, 0}, 4},  // the new 4 does not merge with the old one
    {{4, 0, 4, 4}, {8, 4, 0, 0}, 8},  // the front pair merges, the third 4 stays
    {{2, 0, 0, 2}, {4, 0, 0, 0}, 4},
    {{4, 4, 8, 8}, {8, 16, 0, 0}, 24},
    {{8, 8, 16, 0}, {16, 16, 0, 0}, 16},
    {{2, 4, 8, 16}, {2, 4, 8, 16}, 0},
    {{0, 0, 0, 0}, {0, 0, 0, 0}, 0},
    {{2, 2, 2, 0}, {4, 2, 0, 0}, 4},  // three equal tiles: the front two merge
    {{0, 2, 0, 2}, {4, 0, 0, 0}, 4},
    {{3, 3, 0, 0}, {6, 0, 0, 0}, 6},  // equal values merge whether or not powers of two
    {{-2, -2, 0, 0}, {-4, 0, 0, 0}, -4},
    {{0, 0, 0, 5}, {5, 0, 0, 0}, 0},
    {{1024, 1024, 2, 2}, {2048, 4, 0, 0}, 2052},
};

// Puts the line on line `index` of an otherwise empty board, in the direction's orientation.
void place(const line_direction& d, int (&b)[4][4], int index, const line& values) {
  for (int pos = 0; pos < 4; ++pos) {
    d.cell(b, index, pos) = values[static_cast<std::size_t>(pos)];
  }
}

line read(const line_direction& d, int (&b)[4][4], int index) {
  line values{};
  for (int pos = 0; pos < 4; ++pos) {
    values[static_cast<std::size_t>(pos)] = d.cell(b, index, pos);
  }
  return values;
}

// Tiles packed to the front in their order: what a slide alone makes of a line.
line packed(const line& values) {
  line result{};
  std::size_t next = 0;
  for (const int v : values) {
    if (v != 0) {
      result[next++] = v;
    }
  }
  return result;
}

TEST(SquareMove, EveryCaseInEveryDirectionOnEveryLine) {
  for (const line_direction& d : line_directions) {
    for (const line_case& c : line_cases) {
      for (int index = 0; index < 4; ++index) {
        int b[4][4] = {};
        place(d, b, index, c.before);
        int score = 100;
        d.slide(b);
        EXPECT_EQ(read(d, b, index), packed(c.before)) << d.name << ": the slide alone";
        EXPECT_EQ(score, 100);
        d.merge(b, score);
        EXPECT_EQ(read(d, b, index), c.after) << d.name << " line " << index;
        EXPECT_EQ(score, 100 + c.score_added) << d.name;
        // Nothing outside the line moved.
        int others = 0;
        for (int other = 0; other < 4; ++other) {
          if (other != index) {
            for (const int v : read(d, b, other)) {
              others |= v;
            }
          }
        }
        EXPECT_EQ(others, 0) << d.name;
      }
    }
  }
}

// Moving right, the pair nearest the right edge merges first.
TEST(SquareMove, RightAndDownMergeFromTheirOwnEdge) {
  int b[4][4] = {{2, 2, 2, 0}, {2, 2, 2, 2}, {4, 4, 8, 8}, {0, 0, 0, 0}};
  int score = 0;
  tile_rules::collapse_r(b);
  tile_rules::merge_r(b, score);
  const int right[4][4] = {{0, 0, 2, 4}, {0, 0, 4, 4}, {0, 0, 8, 16}, {0, 0, 0, 0}};
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) {
      EXPECT_EQ(b[r][c], right[r][c]) << r << "," << c;
    }
  }
  EXPECT_EQ(score, 4 + 8 + 24);

  int column[4][4] = {{2, 0, 0, 0}, {2, 0, 0, 0}, {4, 0, 0, 0}, {0, 0, 0, 0}};
  score = 0;
  tile_rules::collapse_d(column);
  tile_rules::merge_d(column, score);
  EXPECT_EQ(column[0][0], 0);
  EXPECT_EQ(column[1][0], 0);
  EXPECT_EQ(column[2][0], 4);
  EXPECT_EQ(column[3][0], 4);
  EXPECT_EQ(score, 4);
}

TEST(SquareMove, LinesNeverInteract) {
  int b[4][4] = {{2, 4, 8, 16}, {16, 2, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}};
  int before[4][4];
  tile_rules::copy_board(b, before);
  int score = 0;
  tile_rules::collapse_l(b);
  tile_rules::merge_l(b, score);
  EXPECT_FALSE(tile_rules::check_array(b, before));
  EXPECT_EQ(score, 0);

  int column[4][4] = {{2, 0, 0, 0}, {4, 0, 0, 0}, {8, 0, 0, 0}, {2, 0, 0, 0}};
  tile_rules::copy_board(column, before);
  tile_rules::collapse_u(column);
  tile_rules::merge_u(column, score);
  EXPECT_FALSE(tile_rules::check_array(column, before));
  EXPECT_EQ(score, 0);
}

// A merge pass on an unslid line does not close the gaps in front of a pair.
TEST(SquareMove, MergeWithoutSlide) {
  const line_case cases[] = {
      {{2, 0, 2, 0}, {2, 0, 2, 0}, 0},
      {{2, 2, 0, 2}, {4, 0, 2, 0}, 4},
      {{0, 2, 2, 0}, {0, 4, 0, 0}, 4},
      {{2, 2, 2, 2}, {4, 4, 0, 0}, 8},
  };
  for (const line_direction& d : line_directions) {
    for (const line_case& c : cases) {
      int b[4][4] = {};
      place(d, b, 2, c.before);
      int score = 0;
      d.merge(b, score);
      EXPECT_EQ(read(d, b, 2), c.after) << d.name;
      EXPECT_EQ(score, c.score_added) << d.name;
    }
  }
}

TEST(SquareMove, SwappersExchangeTwoCells) {
  int b[4][4] = {{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}, {13, 14, 15, 16}};
  int row = 1;
  int first = 0;
  int second = 3;
  tile_rules::swapper_rl(b, &row, &first, &second);
  EXPECT_EQ(b[1][0], 8);
  EXPECT_EQ(b[1][3], 5);
  int column = 2;
  tile_rules::swapper_ud(b, &first, &column, &second);
  EXPECT_EQ(b[0][2], 15);
  EXPECT_EQ(b[3][2], 3);
  EXPECT_EQ(row, 1);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 3);
  EXPECT_EQ(column, 2);
}

// A merge whose true result does not fit an int wraps instead of overflowing.
TEST(SquareMove, HugeTilesWrapWithoutOverflow) {
  int b[4][4] = {{1 << 30, 1 << 30, 0, 0}, {}, {}, {}};
  int score = 2147483647;
  tile_rules::merge_l(b, score);
  EXPECT_EQ(b[0][0], -2147483647 - 1);
  EXPECT_EQ(score, 2147483647 + (-2147483647 - 1));
}

}  // namespace
