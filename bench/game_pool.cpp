/*
 * Supports the benchmarks with timing, percentiles, argument parsing, the choice of network and
 * stop signals. A signal only sets a flag, which run_games polls through stop_asked before it
 * starts or reaps games. Nothing clears the flag, so a stop holds for the rest of the process.
 */
#include "bench/game_pool.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <ctime>
#include <system_error>

namespace quon::bench {
namespace {

volatile std::sig_atomic_t stop = 0;

extern "C" void ask_to_stop(int /*signal*/) { stop = 1; }

}  // namespace

double processor_seconds() { return static_cast<double>(std::clock()) / CLOCKS_PER_SEC; }

double percentile(std::vector<double> values, double fraction) {
  if (values.empty()) {
    return 0.0;
  }
  // The index rounds down: 10 values at 0.95 give 8.55, so the ninth smallest is returned.
  const auto at = static_cast<std::size_t>(fraction * static_cast<double>(values.size() - 1));
  std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(at), values.end());
  return values[at];
}

bool parse_count(const char* text, int& value) {
  const char* end = text + std::strlen(text);
  const auto parsed = std::from_chars(text, end, value);
  // "12x" parses as 12 but leaves parsed.ptr short of end; "0" fails the last test, with value
  // already overwritten.
  return parsed.ec == std::errc{} && parsed.ptr == end && value >= 1;
}

int usage(const char* program, const char* options, bool asked) {
  std::fprintf(asked ? stdout : stderr, "usage: %s %s\n", program, options);
  return asked ? 0 : 2;
}

bool evaluation_choice::read(const char* path) {
  std::FILE* f = std::fopen(path, "rb");
  if (f == nullptr) {
    std::perror(path);
    return false;
  }
  std::vector<unsigned char> bytes;
  unsigned char chunk[1 << 16];
  std::size_t got = 0;
  while ((got = std::fread(chunk, 1, sizeof chunk, f)) > 0) {
    bytes.insert(bytes.end(), chunk, chunk + got);
  }
  const bool failed = std::ferror(f) != 0;
  std::fclose(f);
  read_ = failed ? nullptr : engine::network::read(bytes);
  // Assigning read_ freed any network read earlier, so chosen_ must follow it at once.
  chosen_ = read_.get();
  if (chosen_ == nullptr) {
    std::fprintf(stderr, "%s: not a network file\n", path);
    return false;
  }
  from_file_ = true;
  return true;
}

const char* evaluation_choice::name() const {
  if (chosen_ == nullptr) {
    return "the handmade evaluation";
  }
  return from_file_ ? "the network read" : "the built-in network";
}

namespace detail {

void catch_stop_signals() {
  struct sigaction on_stop {};
  on_stop.sa_handler = ask_to_stop;
  sigaction(SIGINT, &on_stop, nullptr);
  sigaction(SIGTERM, &on_stop, nullptr);
}

// A forked game inherits the handler; without this, the pool's SIGTERM would merely set the
// child's own flag.
void release_stop_signals() {
  std::signal(SIGINT, SIG_DFL);
  std::signal(SIGTERM, SIG_DFL);
}

bool stop_asked() { return stop != 0; }

}  // namespace detail
}  // namespace quon::bench
