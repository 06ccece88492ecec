// The high-score log: one "name score" line appended per call.
//
// Built twice: into the library form (asks for the name itself, logs to " highscores.txt ") and,
// with TILE_RULES_QUADRANT_BUILD, into the quadrant build (the caller has read the name, logs to
// " highscores4d.txt "). The file names keep their leading and trailing spaces: existing logs
// are found under exactly those names.
#include <sys/uio.h>

#include <cstring>
#include <iostream>
#include <limits>

#include "files/file_io.h"
#include "rules/tile_rules.h"

namespace tile_rules {
namespace {

// One record, "name score" and a line end, handed to the log in one piece; true when it reached
// the log whole.
bool log_record(const char* file_name, const char* name, int score) {
  quon::files::file_text rest;
  rest.add(' ');
  rest.add(score);
  rest.add('\n');
  // writev only reads the parts; its iovec spells them without const.
  const iovec parts[2] = {{const_cast<char*>(name), std::strlen(name)}, {rest.bytes, rest.length}};
  // Saying "saved" for a record that never reached the file (no log, a full disk or a file-size
  // limit) would report a lost record as kept.
  const bool saved = quon::files::append_record(file_name, parts, 2);
  std::cout << (saved ? "High Score saved\n" : "Could not create output file.\n");
  return saved;
}

}  // namespace

#ifdef TILE_RULES_QUADRANT_BUILD

bool record_high_score(const char* name, int& score) {
  return log_record(" highscores4d.txt ", name, score);
}

void high_scores(const char* name, int& score) { record_high_score(name, score); }

#else

bool detail::record_high_score(char* name, std::size_t capacity, int& score) {
  std::cout << "Type the name of the player\n";
  // Read straight into the caller's array, which never receives more than capacity - 1
  // characters and its NUL; going through a std::string would allocate for a long name.
  name[0] = '\0';
  const auto room = static_cast<std::streamsize>(capacity);
  std::cin.getline(name, room);
  if (std::cin.fail() && !std::cin.eof() && std::cin.gcount() == room - 1) {
    // The line did not fit and its rest is still waiting: drop it, so that it is not taken as
    // whatever the caller reads next.
    std::cin.clear();
    std::cin.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
  }
  return log_record(" highscores.txt ", name, score);
}

#endif

}  // namespace tile_rules
