// A checkpoint written out as the engine's network file (engine/network.h): the weights rounded to
// 16-bit units, the stages' shared places stored once, the rarely met left out to fit a size.
#ifndef QUON_LEARN_EXPORT_H
#define QUON_LEARN_EXPORT_H

#include "learn/options.h"

namespace quon::learn {

// Writes the network file; 0 when written, 1 (with a message) when the checkpoint cannot be read
// or no file within the limit can be written.
int export_network(const export_settings& s);

}  // namespace quon::learn

#endif  // QUON_LEARN_EXPORT_H
