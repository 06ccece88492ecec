// The quadrant build's high-score log: the caller has read the name already.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "rules/tile_rules.h"
#include "tests/support/capture.h"
#include "tests/support/temp_dir.h"

namespace {

using quon::testing::captured_output;
using quon::testing::read_file;
using quon::testing::scoped_temp_dir;

TEST(HighScores4d, AppendsOneRecordPerCallUnderTheSpacedName) {
  scoped_temp_dir dir;
  quon::testing::write_file(" highscores4d.txt ", "old 3\n");
  captured_output out;
  int score = 16;
  tile_rules::high_scores("Ada Lovelace", score);
  score = 40;
  // An empty name is still logged: the record is the name, one space and the score, so this call
  // adds " 40" with its leading space.
  tile_rules::high_scores("", score);
  EXPECT_EQ(read_file(" highscores4d.txt "), "old 3\nAda Lovelace 16\n 40\n");
  EXPECT_EQ(out.text(), "High Score saved\nHigh Score saved\n");
  EXPECT_EQ(score, 40);
}

TEST(HighScores4d, UnwritableLogIsReportedAndNotClaimedSaved) {
  scoped_temp_dir dir;
  // A directory in the log's place cannot be opened for writing by root either, so the failure
  // does not depend on who runs the test.
  std::filesystem::create_directory(" highscores4d.txt ");
  captured_output out;
  int score = 8;
  tile_rules::high_scores("Ada", score);
  EXPECT_EQ(out.text(), "Could not create output file.\n");
  // The failed call must also leave alone what stood in the log's place.
  EXPECT_TRUE(std::filesystem::is_directory(" highscores4d.txt "));
}

// A log on a full disk opens, but the record never reaches it.
TEST(HighScores4d, RecordLostOnAFullDiskIsNotClaimedSaved) {
  scoped_temp_dir dir;
  // On Linux /dev/full accepts the open and answers writes with ENOSPC, so the expected message
  // has to come from checking the write.
  std::filesystem::create_symlink("/dev/full", " highscores4d.txt ");
  captured_output out;
  int score = 8;
  tile_rules::high_scores("Ada", score);
  EXPECT_EQ(out.text(), "Could not create output file.\n");
}

}  // namespace
