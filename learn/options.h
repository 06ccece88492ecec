// quon_train's command line: what a run trains, or which checkpoint an export writes out.
#ifndef QUON_LEARN_OPTIONS_H
#define QUON_LEARN_OPTIONS_H

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "learn/self_play.h"

namespace quon::learn {

struct train_settings {
  std::vector<engine::packed_board> tuples;
  std::vector<int> stage_tiles;
  float initial = 0.0F;  // every board's value before learning
  play_settings play;
  int workers = 1;
  long long moves = 100'000'000;   // in all, over every worker
  long long report = 100'000'000;  // moves between reports
  long long save = 1'000'000'000;  // moves between checkpoints (and one at the end)
  std::string resume;
  std::string out = "network.train";
};

struct export_settings {
  std::string in;
  std::string to;
  float unit = 1.0F;  // points per weight unit, at least
  std::size_t size_limit = std::size_t{64} << 20U;
  float handmade_share = 0.0F;
};

struct command_line {
  enum class verdict { train, export_network, help, usage_error } what = verdict::train;
  train_settings train;
  export_settings exported;
  std::string error;  // for a usage error: what is wrong
};

command_line parse_command_line(int argc, char** argv);

extern const char* const usage_text;

}  // namespace quon::learn

#endif  // QUON_LEARN_OPTIONS_H
