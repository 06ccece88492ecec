// A training run: workers playing side by side on one shared table (see table.h and
// self_play.h), a report every so many moves and a checkpoint every so many more.
//
// The workers take the run's moves in chunks as they come free, so that one slowed by the
// machine's other work holds back no other; a report waits only for the chunks under way. With
// one worker a run is the same on every machine; with more, their updates meet in another order
// on every run, and runs of the same options learn alike rather than the same.
#ifndef QUON_LEARN_TRAINING_H
#define QUON_LEARN_TRAINING_H

#include "learn/options.h"

namespace quon::learn {

// Trains as the settings say; 0 when done, 1 (with a message) when a checkpoint cannot be read
// or written.
int train(const train_settings& s);

}  // namespace quon::learn

#endif  // QUON_LEARN_TRAINING_H
