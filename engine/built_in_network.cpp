// The network built into the program: the bytes of the network file the build named, assembled
// into the program's read-only data, so that no file needs to be found at run time and nothing
// is read until the first board is valued. Built without one (no file, or a target such as the
// page's that cannot take it), the engine plays on its own evaluation.
#include <atomic>

#include "engine/network.h"

#ifdef QUON_NETWORK_FILE
// The bytes start on a cache line; the symbols are the C++ names below.
__asm__(
    ".pushsection .rodata\n"
    ".balign 64\n"
    "quon_built_in_network_start:\n"
    ".incbin \"" QUON_NETWORK_FILE
    "\"\n"
    "quon_built_in_network_end:\n"
    ".popsection\n");
extern "C" const unsigned char quon_built_in_network_start[];
extern "C" const unsigned char quon_built_in_network_end[];
#endif

namespace quon::engine {

std::span<const unsigned char> built_in_network_file() {
#ifdef QUON_NETWORK_FILE
  return {quon_built_in_network_start,
          static_cast<std::size_t>(quon_built_in_network_end - quon_built_in_network_start)};
#else
  return {};
#endif
}

const network* built_in_network() {
  static const std::unique_ptr<network> read = network::read(built_in_network_file());
  return read.get();
}

}  // namespace quon::engine
