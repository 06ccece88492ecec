// What many games appending to one high-score log at once must leave in it: every record once,
// whole, on a line of its own.
#ifndef QUON_TESTS_SUPPORT_SCORE_LOG_H
#define QUON_TESTS_SUPPORT_SCORE_LOG_H

#include <functional>
#include <string>

namespace quon::testing {

struct score_record {
  std::string name;
  int score;
};

// The k-th record of one of several appending processes: a name and score that no other record
// has. Every tenth name is longer than a C library stream's buffer (4096 bytes), so that a record
// handed to the file in more than one piece can be split by another process's record.
score_record concurrent_record(int process, int k);

// Appends the record's line as another program might: one write at the end of the file and no
// lock, as an older build of the game takes none; flushed to the disk, which paces it like a
// game, so that it goes on appending for as long as the games do. True when the line was
// written whole.
bool append_without_lock(const char* log, const score_record& record);

// What is wrong with a log that `processes` processes filled with their first `records`
// concurrent records each, in any order: "" when every record is there exactly once and whole
// and nothing else is; otherwise the first few faults found.
std::string concurrent_log_faults(const std::string& log, int processes, int records);

// One record saved through a form of the game's log; answers what the game wrote to the player.
using record_append = std::function<std::string(const score_record&)>;

// Runs `games` processes appending their first `records` concurrent records each through append,
// and one more appending its own records without the lock, all at the same moment. Answers what
// went wrong: a game that did not write `saved` for each of its records, and the faults of the
// log (see concurrent_log_faults); "" when nothing did.
std::string append_at_once(const char* log, int games, int records, const record_append& append,
                           const std::string& saved);

// Appends the record through append in a child process in which the log cannot grow more than
// `room` bytes past its present size, as on a disk that fills up; answers what the game wrote.
std::string append_with_room(const char* log, long long room, const record_append& append,
                             const score_record& record);

}  // namespace quon::testing

#endif  // QUON_TESTS_SUPPORT_SCORE_LOG_H
