// quon_train: trains the square board's n-tuple network (engine/network.h) by temporal-difference
// learning from self-play, and exports it as the engine's network file. See training.h for a
// run, self_play.h for what a worker learns from, export.h for the file.
#include <cstdio>

#include "learn/export.h"
#include "learn/options.h"
#include "learn/training.h"

int main(int argc, char** argv) {
  using quon::learn::command_line;
  const command_line c = quon::learn::parse_command_line(argc, argv);
  switch (c.what) {
    case command_line::verdict::help:
      std::fputs(quon::learn::usage_text, stdout);
      return 0;
    case command_line::verdict::usage_error:
      std::fprintf(stderr, "quon_train: %s (see quon_train --help)\n", c.error.c_str());
      return 2;
    case command_line::verdict::export_network:
      return quon::learn::export_network(c.exported);
    case command_line::verdict::train:
      break;
  }
  return quon::learn::train(c.train);
}
