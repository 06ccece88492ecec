// The learned evaluation's file reader on arbitrary files: it refuses or reads every one, never
// reading past the bytes or taking a weight beyond what it declares, and a network it reads values
// any board and plays a shallow decision on it.
//
// Input: 16 bytes of a board (each byte's low four bits a tile's exponent), then a network file
// without its checksum: the target seals it with the right one, so that the fuzzer explores the
// reader's checks beyond the checksum's.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/engine.h"
#include "engine/network.h"
#include "fuzz/check.h"

namespace engine = quon::engine;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 16) {
    return 0;
  }
  engine::packed_board board = 0;
  for (unsigned cell = 0; cell < 16; ++cell) {
    board |= engine::packed_board{data[cell] & 0xFU} << (4U * cell);
  }
  std::vector<unsigned char> file(data + 16, data + size);
  const std::uint64_t sum = engine::network_checksum(file);
  file.resize(file.size() + sizeof sum);
  std::memcpy(file.data() + file.size() - sizeof sum, &sum, sizeof sum);
  const auto net = engine::network::read(file);
  if (net == nullptr) {
    return 0;
  }
  quon::fuzz::require(net->tuples() >= 1 && net->stages() >= 1, "a network read with no tuples");
  static_cast<void>(net->value(board));
  engine::searcher searcher(8, net.get());
  const engine::decision d = searcher.decide(board, 1);
  quon::fuzz::require(d.result != engine::outcome::unrepresentable, "a packed board refused");
  return 0;
}
