/*
 * Builds records that can be told apart, has several processes append them to one log, and
 * compares the finished log with the records it must hold. The processes and the checker derive
 * the records from the same two numbers, so nothing passes between them but the log and the exit
 * codes. The log is read only after the appending processes have been run.
 */
#include "tests/support/score_log.h"

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <vector>

#include "tests/support/program_runner.h"

namespace quon::testing {

score_record concurrent_record(int process, int k) {
  // Appended piece by piece: GCC 12 at -O3 takes "p" + std::to_string(...) for an overlapping
  // copy (a false -Wrestrict), and the same name built this way gives it nothing to misread.
  std::string name = "p";
  name += std::to_string(process);
  name += "-r";
  name += std::to_string(k);
  if (k % 10 == 9) {
    // The filler letter follows the process, so process 1 pads its record 9 with 6000 times "b";
    // from process 26 on the letters repeat, and the prefix still tells names apart.
    name += std::string(6000, static_cast<char>('a' + process % 26));
  }
  // Process 2, record 9 scores 2000009. Scores stay distinct while k is below 1000000.
  return {name, process * 1000000 + k};
}

bool append_without_lock(const char* log, const score_record& record) {
  const std::string line = record.name + " " + std::to_string(record.score) + "\n";
  const int file = open(log, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
  if (file < 0) {
    return false;
  }
  // A short write counts as failure and is not continued, since a second piece could land after
  // another process's line.
  const bool whole = write(file, line.data(), line.size()) == static_cast<ssize_t>(line.size());
  return fsync(file) == 0 && close(file) == 0 && whole;
}

std::string concurrent_log_faults(const std::string& log, int processes, int records) {
  std::map<std::string, int> expected;  // each line the log must hold, and how often it does
  for (int p = 0; p < processes; ++p) {
    for (int k = 0; k < records; ++k) {
      const score_record r = concurrent_record(p, k);
      expected[r.name + " " + std::to_string(r.score)] = 0;
    }
  }
  std::ostringstream faults;
  int reported = 0;
  const auto report = [&](const std::string& what) {
    if (++reported <= 5) {
      faults << what.substr(0, 120) << (what.size() > 120 ? "...\n" : "\n");
    }
  };
  // getline returns an unfinished last line like any other, so the loop below could not notice
  // this.
  if (!log.empty() && log.back() != '\n') {
    report("the log does not end with a line end");
  }
  std::istringstream lines(log);
  for (std::string line; std::getline(lines, line);) {
    const auto found = expected.find(line);
    if (found == expected.end()) {
      // Each further copy of a line is reported again: three copies make two faults.
      report("a line that is no whole record: " + line);
    } else if (++found->second > 1) {
      report("a record written twice: " + line);
    }
  }
  for (const auto& [line, seen] : expected) {
    if (seen == 0) {
      report("a record missing: " + line);
    }
  }
  if (reported > 5) {
    faults << "... " << reported << " faults in all\n";
  }
  return faults.str();
}

std::string append_at_once(const char* log, int games, int records, const record_append& append,
                           const std::string& saved) {
  const std::vector<run_result> results = run_together(
      games + 1,
      [&](int process) {
        for (int k = 0; k < records; ++k) {
          const score_record r = concurrent_record(process, k);
          // The process numbered `games`, one past the last game, is the one that takes no lock.
          if (process == games ? !append_without_lock(log, r) : append(r) != saved) {
            _exit(1);
          }
        }
      },
      std::chrono::seconds(120));
  std::string faults;
  for (std::size_t p = 0; p < results.size(); ++p) {
    if (!results[p].exited || results[p].exit_code != 0) {
      faults += "process " + std::to_string(p) + " did not save every record\n";
    }
  }
  std::ifstream in(log, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  // An unreadable log gives empty content, so every expected record is reported missing.
  return faults + concurrent_log_faults(content.str(), games + 1, records);
}

std::string append_with_room(const char* log, long long room, const record_append& append,
                             const score_record& record) {
  std::error_code missing;
  const auto size = std::filesystem::file_size(log, missing);
  // On an error file_size returns no usable size, so a missing log counts as 0 bytes.
  const long long limit = (missing ? 0 : static_cast<long long>(size)) + room;
  const run_result r = run_in_child([&] {
    limit_file_size(limit);
    std::cout << append(record);
  });
  return r.exited && r.exit_code == 0 ? r.output : "the child failed";
}

}  // namespace quon::testing
