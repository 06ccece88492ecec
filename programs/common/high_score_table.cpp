#include "programs/common/high_score_table.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <string_view>
#include <system_error>

#include "files/lines.h"

namespace quon {
namespace {

// "name score": the name, one blank, an int of at most 11 characters, maybe a carriage return
// left by an editor. A longer line is not a record, and its bytes are not kept.
constexpr std::size_t longest_line = longest_record_name + 1 + 11 + 1;

// Whether a is a better record of the table than b; equal scores keep the log's order.
bool better(const score_record_line& a, const score_record_line& b) { return a.score > b.score; }

// The name as it may be shown: printable ASCII and well-formed UTF-8 stay, every other byte
// (control characters, C1 controls, broken sequences) becomes '?', so a log cannot move the
// cursor or change the colours of the terminal it is shown on.
std::string shown_name(std::string_view name) {
  std::string shown;
  for (std::size_t at = 0; at < name.size();) {
    const auto byte = static_cast<unsigned char>(name[at]);
    if (byte >= 0x20 && byte < 0x7f) {
      shown += name[at++];
      continue;
    }
    const std::size_t length = byte >= 0xf0 && byte <= 0xf4   ? 4
                               : byte >= 0xe0 && byte <= 0xef ? 3
                               : byte >= 0xc2 && byte <= 0xdf ? 2
                                                              : 0;
    bool whole = length != 0 && at + length <= name.size();
    char32_t point = length == 4 ? byte & 0x07U : length == 3 ? byte & 0x0fU : byte & 0x1fU;
    for (std::size_t k = 1; whole && k < length; ++k) {
      const auto next = static_cast<unsigned char>(name[at + k]);
      whole = (next & 0xc0U) == 0x80U;
      point = (point << 6U) | (next & 0x3fU);
    }
    const char32_t smallest = length == 4 ? 0x10000 : length == 3 ? 0x800 : 0xa0;
    if (whole && point >= smallest && point <= 0x10ffff && (point < 0xd800 || point > 0xdfff)) {
      shown.append(name.substr(at, length));
      at += length;
    } else {
      shown += '?';
      ++at;
    }
  }
  return shown;
}

// The columns a shown name takes: one per character.
std::size_t columns_of(std::string_view text) {
  return static_cast<std::size_t>(std::ranges::count_if(
      text, [](char c) { return (static_cast<unsigned char>(c) & 0xc0U) != 0x80U; }));
}

// A record from one whole line (without its line end), or nothing.
std::optional<score_record_line> parse_record(std::string_view line) {
  if (line.ends_with('\r')) {
    line.remove_suffix(1);
  }
  // A line without a blank (npos) has no score, and is past the longest name too.
  const std::size_t blank = line.rfind(' ');
  if (blank > longest_record_name) {
    return std::nullopt;
  }
  const std::string_view number = line.substr(blank + 1);
  int score = 0;
  const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), score);
  if (number.empty() || error != std::errc{} || end != number.data() + number.size()) {
    return std::nullopt;
  }
  return score_record_line{shown_name(line.substr(0, blank)), score};
}

}  // namespace

high_score_table read_high_scores(const char* log, std::size_t keep, std::optional<int> ranked) {
  high_score_table table;
  files::best_kept<score_record_line, decltype(&better)> best(keep, better);
  const int error =
      files::read_lines(log, longest_line,
                        {[&](std::string_view line) {
                           const std::optional<score_record_line> record = parse_record(line);
                           if (!record) {
                             ++table.skipped;
                             return;
                           }
                           ++table.records;
                           if (!table.best_score || record->score > *table.best_score) {
                             table.best_score = record->score;
                           }
                           if (ranked && record->score > *ranked) {
                             ++table.higher;
                           }
                           best.offer(*record);
                         },
                         [&] { ++table.skipped; }});
  if (error != 0 && error != ENOENT) {
    high_score_table failed;
    failed.reason = std::strerror(error);
    return failed;
  }
  table.best = std::move(best).best();
  table.opened = true;
  return table;
}

int print_high_scores(std::ostream& out, std::ostream& errors, const char* log, std::size_t count) {
  const high_score_table table = read_high_scores(log, count);
  if (!table.opened) {
    errors << "Cannot read the high-score log \"" << log << "\": " << table.reason << '\n';
    return 1;
  }
  if (table.records == 0) {
    out << "No scores yet.\n";
  } else {
    std::size_t name_width = 4;
    for (const score_record_line& entry : table.best) {
      name_width = std::max(name_width, columns_of(entry.name));
    }
    const auto padded = [](const std::string& text, std::size_t width, bool right) {
      const std::size_t fill = width > columns_of(text) ? width - columns_of(text) : 0;
      return right ? std::string(fill, ' ') + text : text + std::string(fill, ' ');
    };
    out << "Rank  " << padded("Name", name_width, false) << "        Score\n";
    std::size_t rank = 0;
    for (const score_record_line& entry : table.best) {
      out << padded(std::to_string(++rank), 4, true) << "  "
          << padded(entry.name, name_width, false) << "  "
          << padded(std::to_string(entry.score), 11, true) << '\n';
    }
  }
  if (table.skipped > 0) {
    out << "Skipped " << table.skipped << (table.skipped == 1 ? " line" : " lines")
        << " of the log that " << (table.skipped == 1 ? "is" : "are")
        << " not a name and a score.\n";
  }
  return 0;
}

}  // namespace quon
