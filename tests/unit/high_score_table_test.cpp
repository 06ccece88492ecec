// The high-score log read back: good, damaged and hostile lines, the best first, the table that
// quon --scores prints.
#include "programs/common/high_score_table.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <sstream>
#include <string>

#include "tests/support/temp_dir.h"

namespace {

using quon::testing::scoped_temp_dir;
using quon::testing::write_file;

const char* const table_log_name = " highscores.txt ";

struct printed {
  int status;
  std::string out;
  std::string errors;
};

printed print(std::size_t count) {
  std::ostringstream out;
  std::ostringstream errors;
  const int status = quon::print_high_scores(out, errors, table_log_name, count);
  return {status, out.str(), errors.str()};
}

TEST(HighScoreTable, HostileLinesAreSkippedAndCountedNeverRanked) {
  scoped_temp_dir dir;
  const std::string hostile_name(10000, 'z');
  write_file(table_log_name,
             "Ann 120\n"
             "Bob Smith 4000\n"  // a name with a blank in it
             " 36\n"             // an empty name
                 + hostile_name + " 999999\n" +
                 "Carl 99999999999\n"  // more than an int holds
                 "Dora\n"              // no score
                 "Eve 12x\n"
                 "Fay +5\n"
                 "\n"
                 "Gus\x1b[2J\x07\x01 500\n"  // bytes a terminal would act on
                 "Hal\xff\xc3 250\r\n"       // broken UTF-8, an editor's line end
                 "Ida -7\n"
                 "Jo\xc3\xa9 4000\n"  // after Bob: equal scores keep the log's order
                 "Kim 64");           // no final line end
  const printed table = print(10);
  EXPECT_EQ(table.status, 0);
  EXPECT_EQ(table.errors, "");
  EXPECT_EQ(table.out,
            "Rank  Name             Score\n"
            "   1  Bob Smith         4000\n"
            "   2  Jo\xc3\xa9               4000\n"
            "   3  Gus?[2J??          500\n"
            "   4  Hal??              250\n"
            "   5  Ann                120\n"
            "   6  Kim                 64\n"
            "   7                      36\n"
            "   8  Ida                 -7\n"
            "Skipped 6 lines of the log that are not a name and a score.\n");

  const printed top_two = print(2);
  EXPECT_EQ(top_two.out,
            "Rank  Name             Score\n"
            "   1  Bob Smith         4000\n"
            "   2  Jo\xc3\xa9               4000\n"
            "Skipped 6 lines of the log that are not a name and a score.\n");

  const quon::high_score_table ranked = quon::read_high_scores(table_log_name, 0, 200);
  EXPECT_EQ(ranked.records, 8);
  EXPECT_EQ(ranked.best_score, 4000);
  EXPECT_EQ(ranked.higher, 4);
  // An equal score is not above.
  EXPECT_EQ(quon::read_high_scores(table_log_name, 0, 4000).higher, 0);
  EXPECT_TRUE(ranked.best.empty());
}

// The longest name the prompt keeps, with the longest score and an editor's line end, is a record;
// a byte more is not.
TEST(HighScoreTable, ANameOfTheLongestLengthIsARecordAndALongerOneIsNot) {
  scoped_temp_dir dir;
  const std::string longest(quon::longest_record_name, 'n');
  write_file(table_log_name, longest + " -2147483648\r\n" + longest + "o 7\n" + longest + " 12\n");
  const quon::high_score_table table = quon::read_high_scores(table_log_name, 10);
  ASSERT_EQ(table.best.size(), 2U);
  EXPECT_EQ(table.best[0].name, longest);
  EXPECT_EQ(table.best[0].score, 12);
  EXPECT_EQ(table.best[1].name, longest);
  EXPECT_EQ(table.best[1].score, -2147483647 - 1);
  EXPECT_EQ(table.skipped, 1);
}

// What a terminal would act on is shown as '?', byte by byte; printable UTF-8 stays as it is.
TEST(HighScoreTable, ControlCharactersInANameAreShownAsQuestionMarks) {
  scoped_temp_dir dir;
  const struct {
    std::string name;
    std::string shown;
  } cases[] = {
      {"a\x7f", "a?"},                             // DEL
      {"b\xc2\x80", "b??"},                        // U+0080, the first C1 control
      {"c\xc2\x9b[2J", "c??[2J"},                  // U+009B, the one-byte CSI
      {"d\xc2\x9f", "d??"},                        // U+009F, the last
      {"e\xc2\xa0\xc3\xa9", "e\xc2\xa0\xc3\xa9"},  // U+00A0 and U+00E9: printable
      {"f\xc1\x9b", "f??"},                        // an overlong ESC
      {"g\xed\xa0\x80", "g???"},                   // a surrogate
      {"h\xed\xbf\xbf", "h???"},                   // the last surrogate
      {"i\xed\x9f\xbf", "i\xed\x9f\xbf"},          // U+D7FF, just below them
      {"j\xdf\xbf", "j\xdf\xbf"},                  // U+07FF, the last of two bytes
      {"k\xe0\xa0\x80", "k\xe0\xa0\x80"},          // U+0800, the first of three
      {"l\xe0\x9f\xbf", "l???"},                   // an overlong U+07FF
      {"m\xef\xbf\xbd", "m\xef\xbf\xbd"},          // U+FFFD, the last lead of three
      {"n\xf0\x9f\x98\x80", "n\xf0\x9f\x98\x80"},  // U+1F600, the first lead of four
      {"o\xf0\x8f\xbf\xbf", "o????"},              // an overlong U+FFFF
      {"p\xf4\x8f\xbf\xbf", "p\xf4\x8f\xbf\xbf"},  // U+10FFFF, the last there is
      {"q\xf4\x90\x80\x80", "q????"},              // past it
      {"r\xbf\xbf", "r??"},                        // continuations with no lead
      {"s\xd0\x80", "s\xd0\x80"},                  // U+0400, whose lead has its fifth bit set
  };
  std::string log;
  for (const auto& c : cases) {
    log += c.name + " 1\n";
  }
  write_file(table_log_name, log);
  const quon::high_score_table table = quon::read_high_scores(table_log_name, std::size(cases));
  ASSERT_EQ(table.best.size(), std::size(cases));
  for (std::size_t k = 0; k < std::size(cases); ++k) {
    EXPECT_EQ(table.best[k].name, cases[k].shown) << k;
  }
}

TEST(HighScoreTable, AMissingLogHasNoScoresYetAndAnUnreadableOneIsAnError) {
  scoped_temp_dir dir;
  EXPECT_EQ(print(10).out, "No scores yet.\n");
  EXPECT_FALSE(quon::read_high_scores(table_log_name, 10).best_score.has_value());

  write_file(table_log_name, "");
  EXPECT_EQ(print(10).out, "No scores yet.\n");
  write_file(table_log_name, "broken\n");
  EXPECT_EQ(print(10).out,
            "No scores yet.\nSkipped 1 line of the log that is not a name and a score.\n");

  ASSERT_EQ(mkdir("folder", 0700), 0);
  std::ostringstream out;
  std::ostringstream errors;
  EXPECT_EQ(quon::print_high_scores(out, errors, "folder", 10), 1);
  EXPECT_EQ(out.str(), "");
  EXPECT_EQ(errors.str(), "Cannot read the high-score log \"folder\": Is a directory\n");
}

}  // namespace
