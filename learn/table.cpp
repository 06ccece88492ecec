// The trainer's weights in memory of their own, on huge pages where the system gives them: the
// table is far larger than any cache, and every feature read is a jump to another place in it, so
// a page walk saved on each is a large part of the trainer's time.
#include "learn/table.h"

#include <sys/mman.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <new>

namespace quon::learn {

bool sound_shape(const engine::network_shape& shape) {
  constexpr packed_board low_bits = 0x1111111111111111ULL;
  const auto sound_tuple = [](packed_board mask) {
    const int cells = engine::ntuple::cells_of(mask);
    return (mask & low_bits) * 0xFU == mask && cells >= 1 && cells <= engine::network::most_cells &&
           engine::ntuple::tuple(mask).fits();
  };
  const std::vector<int>& tiles = shape.stage_tiles;
  return !shape.tuples.empty() &&
         shape.tuples.size() <= static_cast<std::size_t>(engine::network::most_tuples) &&
         std::all_of(shape.tuples.begin(), shape.tuples.end(), sound_tuple) &&
         tiles.size() < static_cast<std::size_t>(engine::network::most_stages) &&
         std::all_of(tiles.begin(), tiles.end(), [](int t) { return t >= 1 && t <= 15; }) &&
         std::adjacent_find(tiles.begin(), tiles.end(), std::greater_equal<>()) == tiles.end();
}

table::table(const engine::network_shape& shape, float initial)
    : shape_(shape),
      tuple_count_(static_cast<int>(shape.tuples.size())),
      stages_(static_cast<int>(shape.stage_tiles.size()) + 1),
      initial_(initial) {
  for (int t = 0; t < tuple_count_; ++t) {
    const packed_board mask = shape.tuples[static_cast<std::size_t>(t)];
    tuples_[t] = engine::ntuple::tuple(mask);
    offsets_[t] = static_cast<std::uint32_t>(per_stage_);
    per_stage_ += std::size_t{1} << (4U * static_cast<unsigned>(engine::ntuple::cells_of(mask)));
  }
  for (int s = 0; s + 1 < stages_; ++s) {
    stage_tiles_[s] = shape.stage_tiles[static_cast<std::size_t>(s)];
  }
  features_ = 8 * tuple_count_;
  initial_share_ = initial / static_cast<float>(features_);
  size_ = per_stage_ * static_cast<std::size_t>(stages_);
  void* memory = mmap(nullptr, size_ * sizeof(weight), PROT_READ | PROT_WRITE,
                      MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (memory == MAP_FAILED) {
    throw std::bad_alloc();
  }
  madvise(memory, size_ * sizeof(weight), MADV_HUGEPAGE);  // a hint: refused, it costs only speed
  weights_ = static_cast<weight*>(memory);
}

table::~table() { munmap(weights_, size_ * sizeof(weight)); }

void table::learn(const std::uint32_t* at, float error, float rate) {
  const float step = rate * error / static_cast<float>(features_);
  const float size = std::fabs(error);
  for (int k = 0; k < features_; ++k) {
    weight& w = weights_[at[k]];
    const float sizes = load(w.sizes);
    const float errors = load(w.errors);
    const float value = sizes == 0.0F ? value_at(at[k]) : load(w.value);
    const float coherence = sizes == 0.0F ? 1.0F : std::fabs(errors) / sizes;
    store(w.value, value + step * coherence);
    store(w.errors, errors + error);
    store(w.sizes, sizes + size);
  }
}

}  // namespace quon::learn
