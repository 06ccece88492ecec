#include "files/lines.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <string>

namespace quon::files {

int read_blocks(int file, const std::function<bool(std::string_view block)>& each) {
  std::array<char, 65536> block{};
  for (;;) {
    const ssize_t got = read(file, block.data(), block.size());
    if (got < 0 && errno == EINTR) {
      continue;
    }
    if (got < 0) {
      return errno;
    }
    if (got == 0) {
      return 0;
    }
    if (!each(std::string_view(block.data(), static_cast<std::size_t>(got)))) {
      return ECANCELED;
    }
  }
}

int read_lines(const char* name, std::size_t longest, const line_reader& reader) {
  // Not blocking at the open: a pipe standing under the name would wait there for a writer.
  const int file = open(name, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (file < 0) {
    return errno;
  }
  // A folder opens, and reads as an error only on some systems; neither it nor a pipe or a
  // device is a file of lines.
  if (struct stat status{}; fstat(file, &status) != 0 || !S_ISREG(status.st_mode)) {
    const int error = S_ISDIR(status.st_mode) ? EISDIR : EINVAL;
    close(file);
    return error;
  }
  std::string line;
  bool too_long = false;
  const auto end_line = [&] {
    if (too_long) {
      reader.too_long();
    } else {
      reader.line(line);
    }
    line.clear();
    too_long = false;
  };
  const int error = read_blocks(file, [&](std::string_view block) {
    while (!block.empty()) {
      const std::size_t end = block.find('\n');
      const std::string_view part = block.substr(0, end);
      if (!too_long && line.size() + part.size() <= longest) {
        line.append(part);
      } else {
        too_long = true;
        line.clear();
      }
      if (end == std::string_view::npos) {
        return true;
      }
      end_line();
      block.remove_prefix(end + 1);
    }
    return true;
  });
  close(file);
  // A last line without its line end still counts: older builds and editors leave one.
  if (error == 0 && (too_long || !line.empty())) {
    end_line();
  }
  return error;
}

}  // namespace quon::files
