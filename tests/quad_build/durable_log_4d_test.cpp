// The quadrant build's high-score log under real faults: games appending at once, and a record
// cut short by a file-size limit (made in a child, so the test itself is not limited).
#include <gtest/gtest.h>

#include <string>

#include "rules/tile_rules.h"
#include "tests/support/capture.h"
#include "tests/support/score_log.h"
#include "tests/support/temp_dir.h"

namespace {

using quon::testing::read_file;
using quon::testing::scoped_temp_dir;

const char* const log_name = " highscores4d.txt ";

std::string append_record(const quon::testing::score_record& r) {
  quon::testing::captured_output out;
  int score = r.score;
  tile_rules::high_scores(r.name.c_str(), score);
  return out.text();
}

const std::string saved = "High Score saved\n";

// Four games, and one more process appending without the games' lock, as an older build would.
TEST(DurableLog4d, GamesAppendingAtOnceLoseAndSplitNoRecord) {
  scoped_temp_dir dir;
  EXPECT_EQ(quon::testing::append_at_once(log_name, 4, 2000, append_record, saved), "");
}

TEST(DurableLog4d, ARecordCutShortIsReportedAndLeavesNoTrace) {
  scoped_temp_dir dir;
  const std::string earlier = "Ann 3\nBob 40\n";
  quon::testing::write_file(log_name, earlier);
  EXPECT_EQ(quon::testing::append_with_room(log_name, 3, append_record, {"Carla", 16}),
            "Could not create output file.\n");
  EXPECT_EQ(read_file(log_name), earlier);

  EXPECT_EQ(append_record({"Dan", 8}), saved);
  EXPECT_EQ(read_file(log_name), earlier + "Dan 8\n");
}

}  // namespace
