// The square saved game in "SAVED_GAME.txt": exact layouts, reading back, damaged files.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "rules/tile_rules.h"
#include "tests/support/capture.h"
#include "tests/support/temp_dir.h"

namespace {

using quon::testing::captured_output;
using quon::testing::read_file;
using quon::testing::scoped_temp_dir;
using quon::testing::write_file;
using tile_rules::board;

const char* const saved_game = "SAVED_GAME.txt";
const char* const blanked_square_file = "0000\n0000\n0000\n0000\n0";

class SavedGame : public ::testing::Test {
 protected:
  scoped_temp_dir dir;
  // What the caller had before reading: every value must either come from the file or stay.
  board b = {{71, 72, 73, 74}, {75, 76, 77, 78}, {79, 80, 81, 82}, {83, 84, 85, 86}};
  int score = 99;

  // The values in reading order (16 cells, then the score) after openfile.
  std::vector<int> read_back() {
    tile_rules::openfile(b, score);
    std::vector<int> values(&b[0][0], &b[0][0] + 16);
    values.push_back(score);
    return values;
  }

  // The caller's values with the first ones replaced by those the file gave.
  static std::vector<int> untouched_after(const std::vector<int>& read) {
    std::vector<int> values;
    values.reserve(17);
    for (int k = 0; k < 16; ++k) {
      values.push_back(71 + k);
    }
    values.push_back(99);
    std::copy(read.begin(), read.end(), values.begin());
    return values;
  }
};

TEST_F(SavedGame, SaveWritesOneValuePerLineWithABlankLineAfterEachRow) {
  board small = {{0, 2, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 4}, {0, 0, 0, 0}};
  int zero = 0;
  tile_rules::save(small, zero);
  EXPECT_EQ(read_file(saved_game), "0\n2\n0\n0\n\n0\n0\n0\n0\n\n0\n0\n0\n4\n\n0\n0\n0\n0\n\n0\n");
}

TEST_F(SavedGame, SaveReplacesTheWholeOfAnExistingFile) {
  write_file(saved_game, std::string(500, '9') + "\n1\n2\n3\n");
  board ones = {{1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}};
  int two = 2;
  tile_rules::save(ones, two);
  EXPECT_EQ(read_file(saved_game), "1\n1\n1\n1\n\n1\n1\n1\n1\n\n1\n1\n1\n1\n\n1\n1\n1\n1\n\n2\n");
}

TEST_F(SavedGame, SaveThenOpenGivesBackEveryValue) {
  board saved = {
      {2048, -2, 0, 131072}, {INT_MAX, INT_MIN, 7, -1}, {4, 8, 16, 32}, {1000000, 3, -999, 64}};
  int saved_score = -123456;
  captured_output out;
  tile_rules::save(saved, saved_score);
  tile_rules::openfile(b, score);
  EXPECT_FALSE(tile_rules::check_array(b, saved));
  EXPECT_EQ(score, -123456);
  EXPECT_EQ(out.text(), "");
}

TEST_F(SavedGame, BlankingWritesTheSameFileWhateverItIsGiven) {
  tile_rules::delete_savedgame(b, score);
  EXPECT_EQ(read_file(saved_game), blanked_square_file);

  board other = {{5, 5, 5, 5}};
  int other_score = -7;
  tile_rules::save(other, other_score);
  tile_rules::delete_savedgame(other, other_score);
  EXPECT_EQ(read_file(saved_game), blanked_square_file);
}

TEST_F(SavedGame, BlankedFileSetsOnlyTheFirstFiveCells) {
  tile_rules::delete_savedgame(b, score);
  // Each "0000" line is one value.
  EXPECT_EQ(read_back(), untouched_after({0, 0, 0, 0, 0}));
}

TEST_F(SavedGame, MissingFileIsReportedAndChangesNothing) {
  captured_output out;
  EXPECT_EQ(read_back(), untouched_after({}));
  EXPECT_EQ(out.text(), "Could not open file.\n");
}

TEST_F(SavedGame, AFileThatCannotBeWrittenIsReportedAndLeftAsItWas) {
  // A directory under the file's name cannot be opened for writing, not even by root.
  std::filesystem::create_directory(saved_game);
  for (const auto write : {&tile_rules::save, &tile_rules::delete_savedgame}) {
    captured_output out;
    write(b, score);
    EXPECT_EQ(out.text(), "Could not create output file.\n");
    EXPECT_TRUE(std::filesystem::is_directory(saved_game));
  }
  EXPECT_EQ(read_back(), untouched_after({}));
}

struct read_case {
  const char* name;
  std::string content;
  std::vector<int> read;  // the values that reach the caller, in reading order
};

void PrintTo(const read_case& c, std::ostream* out) { *out << c.name; }

std::vector<int> one_to(int last) {
  std::vector<int> values;
  for (int v = 1; v <= last; ++v) {
    values.push_back(v);
  }
  return values;
}

const std::string sixteen = "1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 ";

class SavedGameRead : public SavedGame, public ::testing::WithParamInterface<read_case> {};

TEST_P(SavedGameRead, ReadsUpToTheFirstValueThatCannotBeRead) {
  write_file(saved_game, GetParam().content);
  EXPECT_EQ(read_back(), untouched_after(GetParam().read));
}

const read_case read_cases[] = {
    // Any white space separates values, as in the layout save writes.
    {"spaces", sixteen + "17", one_to(17)},
    {"mixed_white_space", "1\t2  3\r\n4\n\n\n\n5\v6\f7\n 8 \n9\n10\n11\n12\n13\n14\n15\n16\n\n17\n",
     one_to(17)},
    {"signs_and_leading_zeros",
     "+1 -2 0003 -0 +0 00000000000000000000000000042 7 8 9 10 11 12 13 14 15 16 17",
     {1, -2, 3, 0, 0, 42, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17}},
    {"int_limits", "2147483647 -2147483648", {INT_MAX, INT_MIN}},
    // Short files.
    {"empty", "", {}},
    {"truncated_after_seven", "1\n2\n3\n4\n\n5\n6\n7\n", one_to(7)},
    {"no_score", sixteen, one_to(16)},
    {"score_cut_after_its_sign", sixteen + "-", one_to(16)},
    // Damaged files: reading stops for good at the first value that is not a number.
    {"word", "1 2 three 4 5", one_to(2)},
    {"digits_then_letters", "1 2 3abc 4", one_to(3)},
    {"hexadecimal", "1 0x10 3", {1, 0}},
    {"decimal_point", "1 2.5 3", {1, 2}},
    {"lone_sign", "1 - 2 3", one_to(1)},
    {"two_signs", "1 +-2 3", one_to(1)},
    {"signs_glued_to_numbers", "1 2-3 4", {1, 2, -3, 4}},
    // Numbers that do not fit an int cannot be read either.
    {"too_large", "1 2 3 4 99999999999 6", one_to(4)},
    {"far_too_large", "1 2 " + std::string(40, '7') + " 4", one_to(2)},
    {"just_above_int_max", "1 2147483648 3", one_to(1)},
    {"just_below_int_min", "1 -2147483649 3", one_to(1)},
    {"score_too_large", sixteen + "2147483648", one_to(16)},
};

INSTANTIATE_TEST_SUITE_P(Files, SavedGameRead, ::testing::ValuesIn(read_cases),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
