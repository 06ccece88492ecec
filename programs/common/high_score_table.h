// The high-score log read back: the best records, best first, and how many lines could not be
// read. The log is plain text written by every build of the game and by hand, so nothing in it
// is trusted: a line that is no record is counted and skipped, never shown or ranked.
#ifndef QUON_PROGRAMS_COMMON_HIGH_SCORE_TABLE_H
#define QUON_PROGRAMS_COMMON_HIGH_SCORE_TABLE_H

#include <cstddef>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace quon {

// The longest name a record may carry: what the game's name prompt keeps (49 characters).
inline constexpr std::size_t longest_record_name = 49;

struct score_record_line {
  std::string name;  // as in the log, except that what a terminal would act on is shown as '?'
  int score = 0;
};

struct high_score_table {
  bool opened = false;  // false when the log could not be read; reason holds why
  std::string reason;
  std::vector<score_record_line> best;  // best first; equal scores in the log's order
  long long records = 0;                // lines that are records
  long long skipped = 0;                // lines that are not
  std::optional<int> best_score;        // the highest score of all records
  long long higher = 0;                 // records with a score above `ranked`, when asked
};

// Reads the log once from start to end, keeping only the best `keep` records; a line is a
// record when it ends in a blank and a whole number that fits an int, and its name (what comes
// before that blank) is at most longest_record_name bytes. With `ranked`, also counts the records
// that score more. A missing log is an empty table that was opened.
high_score_table read_high_scores(const char* log, std::size_t keep,
                                  std::optional<int> ranked = std::nullopt);

// Prints the table of the log's best `count` records for `quon --scores`: rank, name, score; a
// closing line counting the lines skipped; "no scores yet" for a missing or empty log. Returns
// the exit status: 0, or 1 when the log exists but cannot be read.
int print_high_scores(std::ostream& out, std::ostream& errors, const char* log, std::size_t count);

}  // namespace quon

#endif  // QUON_PROGRAMS_COMMON_HIGH_SCORE_TABLE_H
