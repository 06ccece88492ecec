// The hex saved-game file, "SAVED GAMEH.txt". Every test runs in a fresh temporary directory.
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <string>
#include <vector>

#include "rules/tile_rules.h"
#include "tests/support/capture.h"
#include "tests/support/temp_dir.h"
#include "tests/unit/hex_test_board.h"

namespace {

using quon::testing::captured_output;
using quon::testing::filled_hex;
using quon::testing::hex;
using quon::testing::read_file;
using quon::testing::scoped_temp_dir;
using quon::testing::write_file;

// The path is relative, so it resolves against the current directory. Each test therefore sets up
// its temporary directory before touching the file.
const std::filesystem::path file_name = "SAVED GAMEH.txt";

// One number per line, 19 cells and then the score, with no line end after the last. A save
// instead puts a whole row on each line and ends with a line end.
const std::string blanked_hex_file =
    "0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n"
    "0";

// A board and score as a caller holds them, with the three file operations and the console
// output of the last one.
struct game {
  hex b;
  int score;
  std::string output;

  // The capture is local to the call, so its text has to be copied out before the function
  // returns. The assignment replaces the previous output, which lets a test check several
  // operations in turn.
  void save() {
    captured_output out;
    tile_rules::saveh(b.r1, b.r2, b.r3, b.r4, b.r5, score);
    output = out.text();
  }
  void open() {
    captured_output out;
    tile_rules::openh(b.r1, b.r2, b.r3, b.r4, b.r5, score);
    output = out.text();
  }
  void blank() {
    captured_output out;
    tile_rules::deleteh(b.r1, b.r2, b.r3, b.r4, b.r5, score);
    output = out.text();
  }
};

TEST(HexSavedGame, SaveWritesTheRowsInFileOrder) {
  scoped_temp_dir dir;
  game g{filled_hex(0), 8, ""};
  // Rows count from 1 and cells from 0. The file holds rows 1, 5, 2, 4, 3 and then the score, so
  // this 2 is the third number of the fifth line, and the 4 in row 5 opens the second line.
  g.b.at(3, 2) = 2;
  g.b.at(5, 0) = 4;
  g.save();
  EXPECT_EQ(g.output, "");
  EXPECT_EQ(read_file(file_name), "0 0 0\n4 0 0\n0 0 0 0\n0 0 0 0\n0 0 2 0 0\n8\n");
}

TEST(HexSavedGame, RoundTripPutsEveryCellBackInItsPlace) {
  scoped_temp_dir dir;
  // All 19 values differ, so two swapped cells would show even if saving and opening agreed on a
  // wrong layout.
  const hex saved = {
      {1, 2, 3}, {4, 5, 6, 7}, {8, 9, INT_MIN, 11, 12}, {13, -14, 15, 16}, {17, 18, INT_MAX}};
  game g{saved, 123456, ""};
  g.save();
  // No saved value is -1, so a cell that opening skipped would stand out.
  game back{filled_hex(-1), -1, ""};
  back.open();
  EXPECT_EQ(back.output, "");
  EXPECT_EQ(back.b, saved);
  EXPECT_EQ(back.score, 123456);
}

TEST(HexSavedGame, BlankingWritesTwentyZerosWhateverItIsGiven) {
  scoped_temp_dir dir;
  // The old text must be gone afterwards: blanking replaces the file and does not append to it.
  write_file(file_name, "an older game\n");
  game g{filled_hex(32), 900, ""};
  g.blank();
  EXPECT_EQ(g.output, "");
  EXPECT_EQ(read_file(file_name), blanked_hex_file);
  // Only the file is blanked; the caller's board and score keep their values.
  EXPECT_EQ(g.b, filled_hex(32));
  EXPECT_EQ(g.score, 900);

  game back{filled_hex(64), 77, ""};
  // The final zero has no line end after it, yet it must still be read as the score.
  back.open();
  EXPECT_EQ(back.b, filled_hex(0));
  EXPECT_EQ(back.score, 0);
}

TEST(HexSavedGame, MissingFileChangesNothing) {
  scoped_temp_dir dir;
  game g{filled_hex(16), 5, ""};
  g.open();
  // This message has no line end, unlike the one for a file that cannot be created.
  EXPECT_EQ(g.output, "Could not open file");
  EXPECT_EQ(g.b, filled_hex(16));
  EXPECT_EQ(g.score, 5);
}

// A directory where the file should be cannot be opened for writing, even by root.
TEST(HexSavedGame, FileThatCannotBeCreatedIsReportedAndLeftAlone) {
  scoped_temp_dir dir;
  std::filesystem::create_directory(file_name);
  game g{filled_hex(2), 4, ""};
  g.save();
  EXPECT_EQ(g.output, "Could not create output file.\n");
  g.blank();
  EXPECT_EQ(g.output, "Could not create output file.\n");
  EXPECT_TRUE(std::filesystem::is_directory(file_name));
  EXPECT_TRUE(std::filesystem::is_empty(file_name));
}

// The 20 numbers 1..20 in the order of the file, joined by the given separators.
std::string numbers_joined(const std::string& separator) {
  std::string text;
  for (int k = 1; k <= 20; ++k) {
    // Nothing follows the 20, so in the cases that use this text unchanged the score ends right at
    // the end of the file.
    text += std::to_string(k) + (k < 20 ? separator : "");
  }
  return text;
}

struct hex_read_case {
  std::string name;
  std::string content;
  // The numbers that reading takes, in the order of the file; every cell after them, and the
  // score when there are fewer than 20, keeps its value.
  std::vector<int> taken;
};

// Suits contents that count up from 1, where the numbers taken before a stop are simply 1 to last.
std::vector<int> numbers_up_to(int last) {
  std::vector<int> values;
  for (int k = 1; k <= last; ++k) {
    values.push_back(k);
  }
  return values;
}

// A number that stops the reading is not clamped or stored, and later valid ones are not taken
// either: "1 2 3 2147483648 5 6" gives 1, 2, 3. In "1 2 3x 4" the 3 still counts, because its
// digits end before the x and only the next read fails.
const hex_read_case hex_read_cases[] = {
    {"saved_layout", "1 2 3\n4 5 6\n7 8 9 10\n11 12 13 14\n15 16 17 18 19\n20\n",
     numbers_up_to(20)},
    {"all_on_one_line", numbers_joined(" "), numbers_up_to(20)},
    {"one_number_a_line", numbers_joined("\n"), numbers_up_to(20)},
    {"any_white_space", "\t" + numbers_joined(" \r\n\t\v\f  ") + "\n\n", numbers_up_to(20)},
    {"cut_after_the_row_2_line", "1 2 3\n4 5 6\n7 8 9 10\n", numbers_up_to(10)},
    {"empty_file", "", {}},
    {"signs_leading_zeros_and_the_int_limits",
     "+1 -2 0003 -0 2147483647 -2147483648 000000000000000000000042 -0000000000000000000009 "
     "9 10 11 12 13 14 15 16 17 18 19 20",
     {1, -2, 3, 0, INT_MAX, INT_MIN, 42, -9, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20}},
    {"number_above_int_stops_reading", "1 2 3 2147483648 5 6\n", numbers_up_to(3)},
    {"number_below_int_stops_reading", "1 2 -2147483649 4\n", numbers_up_to(2)},
    {"very_long_number_stops_reading", "1 99999999999999999999999999 3\n", numbers_up_to(1)},
    {"lone_sign_stops_reading", "1 2 - 3 4\n", numbers_up_to(2)},
    {"sign_then_space_stops_reading", "1 + 2\n", numbers_up_to(1)},
    {"letter_stops_reading", "1 2 x 4\n", numbers_up_to(2)},
    {"letter_after_digits_stops_the_next_read", "1 2 3x 4\n", numbers_up_to(3)},
};

class HexOpen : public ::testing::TestWithParam<hex_read_case> {};

TEST_P(HexOpen, ReadsNumbersAsFarAsTheyGo) {
  const hex_read_case& c = GetParam();
  scoped_temp_dir dir;
  write_file(file_name, c.content);

  // No case contains -7, so a cell overwritten by a failed read, even with 0, differs from the
  // expected board.
  game g{filled_hex(-7), -7, ""};
  game expected = g;
  // The pointers lead into the expected game, in file order. With ten numbers taken, rows 1, 5 and
  // 2 are filled, while rows 4 and 3 and the score stay at -7.
  int* const in_file_order[20] = {
      &expected.b.r1[0], &expected.b.r1[1], &expected.b.r1[2], &expected.b.r5[0], &expected.b.r5[1],
      &expected.b.r5[2], &expected.b.r2[0], &expected.b.r2[1], &expected.b.r2[2], &expected.b.r2[3],
      &expected.b.r4[0], &expected.b.r4[1], &expected.b.r4[2], &expected.b.r4[3], &expected.b.r3[0],
      &expected.b.r3[1], &expected.b.r3[2], &expected.b.r3[3], &expected.b.r3[4], &expected.score};
  for (std::size_t k = 0; k < c.taken.size(); ++k) {
    *in_file_order[k] = c.taken[k];
  }

  g.open();
  // Reading that stops early prints nothing, even for an empty file; only a file that cannot be
  // opened is reported.
  EXPECT_EQ(g.output, "");
  EXPECT_EQ(g.b, expected.b);
  EXPECT_EQ(g.score, expected.score);
}

// GoogleTest accepts only letters, digits and underscores here and needs each name to be unique,
// which limits what a row may be called.
std::string hex_read_case_name(const ::testing::TestParamInfo<hex_read_case>& info) {
  return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(Files, HexOpen, ::testing::ValuesIn(hex_read_cases), hex_read_case_name);

}  // namespace
