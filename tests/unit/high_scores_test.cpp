// The library form of the high-score log: it asks for the name itself and reads it into the
// caller's array, then appends "name score" to " highscores.txt ".
#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>

#include "rules/tile_rules.h"
#include "tests/support/capture.h"
#include "tests/support/temp_dir.h"

namespace {

using quon::testing::captured_output;
using quon::testing::read_file;
using quon::testing::scoped_temp_dir;

const char* const log_name = " highscores.txt ";

// What the player types, as std::cin for the object's lifetime.
class typed_input {
 public:
  explicit typed_input(const std::string& text)
      : buffer_(text), previous_(std::cin.rdbuf(&buffer_)) {}
  ~typed_input() {
    std::cin.rdbuf(previous_);
    std::cin.clear();
  }
  typed_input(const typed_input&) = delete;
  typed_input& operator=(const typed_input&) = delete;

  static std::string rest() {
    std::string rest;
    std::getline(std::cin, rest, '\0');
    return rest;
  }

 private:
  std::stringbuf buffer_;
  std::streambuf* previous_;
};

TEST(HighScores, AsksReadsTheLineAndAppendsOneRecord) {
  scoped_temp_dir dir;
  typed_input input("Ada\nw");
  captured_output out;
  char name[50];
  int score = 16;
  tile_rules::high_scores(name, score);
  EXPECT_EQ(out.text(), "Type the name of the player\nHigh Score saved\n");
  EXPECT_STREQ(name, "Ada");
  EXPECT_EQ(score, 16);
  EXPECT_EQ(read_file(log_name), "Ada 16\n");
  EXPECT_EQ(input.rest(), "w") << "only the name's line is read";
}

TEST(HighScores, NamesAreWrittenAsTyped) {
  struct name_case {
    const char* typed;
    const char* record;
  };
  const name_case cases[] = {
      {"\n", " 7\n"},  // empty: the record starts with the space
      {"Ada  King Lovelace\n", "Ada  King Lovelace 7\n"},  // spaces kept, not delimited
      {"Ada", "Ada 7\n"},                                  // input ends without a line end
      {"", " 7\n"},                                        // input already ended
  };
  for (const name_case& c : cases) {
    scoped_temp_dir dir;
    typed_input input(c.typed);
    captured_output out;
    char name[50];
    int score = 7;
    tile_rules::high_scores(name, score);
    EXPECT_EQ(read_file(log_name), c.record) << '"' << c.typed << '"';
  }
}

// The name typed as `typed`, read into an array of `size` characters with a guard after it.
template <std::size_t size>
void expect_kept(const char* typed, const char* kept) {
  SCOPED_TRACE(typed);
  struct guarded_name {
    char name[size];
    char guard[8];
  };
  scoped_temp_dir dir;
  typed_input input(typed);
  captured_output out;
  guarded_name buffer{};
  for (char& g : buffer.guard) {
    g = '#';
  }
  int score = 5;
  tile_rules::high_scores(buffer.name, score);
  EXPECT_STREQ(buffer.name, kept);
  EXPECT_EQ(std::string(buffer.guard, 8), "########");
  EXPECT_EQ(read_file(log_name), std::string(kept) + " 5\n");
  EXPECT_EQ(out.text(), "Type the name of the player\nHigh Score saved\n");
  EXPECT_EQ(input.rest(), "next\n");
}

// The array's size is all the operation knows of the caller: a longer line is cut to fit and
// its rest dropped, a line that fits exactly keeps the next line intact. An array of one
// character holds the empty name alone.
TEST(HighScores, ALineLongerThanTheArrayIsCutAndItsRestDropped) {
  expect_kept<8>("Bartholomew Jones\nnext\n", "Barthol");
  expect_kept<8>("Barthol\nnext\n", "Barthol");
  expect_kept<8>("Barthole\nnext\n", "Barthol");
  expect_kept<1>("Bob\nnext\n", "");
}

TEST(HighScores, TwoSavesAppendToAnExistingLog) {
  scoped_temp_dir dir;
  quon::testing::write_file(log_name, "old 3\n");
  typed_input input("Ada\nBob\n");
  captured_output out;
  char name[50];
  int score = 4;
  tile_rules::high_scores(name, score);
  score = 12;
  tile_rules::high_scores(name, score);
  EXPECT_EQ(read_file(log_name), "old 3\nAda 4\nBob 12\n");
  EXPECT_EQ(out.text(),
            "Type the name of the player\nHigh Score saved\n"
            "Type the name of the player\nHigh Score saved\n");
}

// Tests run as root, who may write anywhere: a directory in the log's place is what makes it
// impossible to open.
TEST(HighScores, AnUnopenableLogIsReportedNotClaimedSaved) {
  scoped_temp_dir dir;
  std::filesystem::create_directory(log_name);
  typed_input input("Ada\n");
  captured_output out;
  char name[50];
  int score = 8;
  tile_rules::high_scores(name, score);
  EXPECT_EQ(out.text(), "Type the name of the player\nCould not create output file.\n");
  EXPECT_TRUE(std::filesystem::is_directory(log_name));
}

}  // namespace
