/*
 * Saves a training table to a binary file and loads it back, checking each part as it is read.
 * Both functions go through the same sequence of fields, so a change to the order or width of one
 * must be made in the other. Blocks without learnt weights are not stored; on loading they keep
 * what the table's constructor gave them from the shape and the initial value.
 */
#include "learn/checkpoint.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

namespace quon::learn {
namespace {

constexpr char magic[8] = {'Q', 'T', 'R', 'A', 'I', 'N', '0', '3'};
constexpr std::size_t block = 4096;

// Writes the objects' bytes as they lie in memory, so the layout of T is part of the file format.
template <class T>
bool write_all(std::FILE* f, const T* data, std::size_t count) {
  return std::fwrite(data, sizeof(T), count, f) == count;
}
template <class T>
bool read_all(std::FILE* f, T* data, std::size_t count) {
  return std::fread(data, sizeof(T), count, f) == count;
}

// A nonzero sizes sum is what marks a weight as learnt; its value is not looked at.
bool learnt(const weight* from, std::size_t count) {
  for (std::size_t k = 0; k < count; ++k) {
    if (from[k].sizes != 0.0F) {
      return true;
    }
  }
  return false;
}

bool sound(const weight& w) {
  return std::isfinite(w.value) && std::isfinite(w.errors) && std::isfinite(w.sizes) &&
         w.sizes >= 0.0F;
}

// unique_ptr does not call its deleter on a null pointer, so a failed fopen never reaches fclose.
struct closer {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

}  // namespace

bool save_checkpoint(const table& net, long long moves, const std::string& path) {
  const std::string part = path + ".part";
  std::FILE* f = std::fopen(part.c_str(), "wb");
  if (f == nullptr) {
    return false;
  }
  const engine::network_shape& shape = net.shape();
  const std::span<const weight> all = net.all();
  const std::uint64_t head[4] = {shape.tuples.size(), shape.stage_tiles.size(),
                                 static_cast<std::uint64_t>(moves), all.size()};
  std::vector<std::int32_t> tiles(shape.stage_tiles.begin(), shape.stage_tiles.end());
  const float initial = net.initial();
  // Rounded up so that a short last block counts: 10000 weights make 3 blocks, the last of 1808.
  std::vector<unsigned char> present((all.size() + block - 1) / block);
  for (std::size_t b = 0; b < present.size(); ++b) {
    present[b] = learnt(all.data() + b * block, std::min(block, all.size() - b * block)) ? 1 : 0;
  }
  bool ok = write_all(f, magic, 8) && write_all(f, head, 4) &&
            write_all(f, shape.tuples.data(), shape.tuples.size()) &&
            write_all(f, tiles.data(), tiles.size()) && write_all(f, &initial, 1) &&
            write_all(f, present.data(), present.size());
  for (std::size_t b = 0; ok && b < present.size(); ++b) {
    if (present[b] != 0) {
      ok = write_all(f, all.data() + b * block, std::min(block, all.size() - b * block));
    }
  }
  // fclose stands first so that the file is closed even after a failed write, and its own result
  // counts because buffered data may fail only then.
  ok = std::fclose(f) == 0 && ok;
  return ok && std::rename(part.c_str(), path.c_str()) == 0;
}

checkpoint load_checkpoint(const std::string& path) {
  const std::unique_ptr<std::FILE, closer> f(std::fopen(path.c_str(), "rb"));
  if (!f) {
    return {};
  }
  char head_magic[8];
  std::uint64_t head[4] = {};
  // Both counts are bounded here because they size the vectors below.
  if (!read_all(f.get(), head_magic, 8) || std::memcmp(head_magic, magic, 8) != 0 ||
      !read_all(f.get(), head, 4) || head[0] < 1 ||
      head[0] > static_cast<std::uint64_t>(engine::network::most_tuples) ||
      head[1] >= static_cast<std::uint64_t>(engine::network::most_stages)) {
    return {};
  }
  engine::network_shape shape;
  shape.tuples.resize(head[0]);
  std::vector<std::int32_t> tiles(head[1]);
  float initial = 0.0F;
  // A damaged shape could ask for any number of weights: it must be one the trainer makes, and
  // its weights as many as that shape has.
  if (!read_all(f.get(), shape.tuples.data(), shape.tuples.size()) ||
      !read_all(f.get(), tiles.data(), tiles.size()) || !read_all(f.get(), &initial, 1) ||
      !std::isfinite(initial)) {
    return {};
  }
  shape.stage_tiles.assign(tiles.begin(), tiles.end());
  // There is one stage more than there are stage tiles: tiles 14 and 15 make three stages.
  if (!sound_shape(shape) ||
      head[3] != shape.weights_per_stage() * (shape.stage_tiles.size() + 1)) {
    return {};
  }
  checkpoint c;
  c.net = std::make_unique<table>(shape, initial);
  c.moves = static_cast<long long>(head[2]);
  const std::span<weight> all = c.net->all();
  std::vector<unsigned char> present((all.size() + block - 1) / block);
  if (!read_all(f.get(), present.data(), present.size())) {
    return {};
  }
  for (std::size_t b = 0; b < present.size(); ++b) {
    if (present[b] > 1) {
      return {};
    }
    weight* const from = all.data() + b * block;
    const std::size_t count = std::min(block, all.size() - b * block);
    if (present[b] == 1 &&
        (!read_all(f.get(), from, count) || !std::all_of(from, from + count, sound))) {
      return {};
    }
  }
  // Bytes after the last marked block mean that the file does not match its header.
  if (std::fgetc(f.get()) != EOF) {
    return {};
  }
  return c;
}

}  // namespace quon::learn
