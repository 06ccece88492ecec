// Reading a network file and valuing boards with it.
#include "engine/network.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace quon::engine {
namespace {

constexpr unsigned char magic[4] = {'Q', 'N', 'E', 'T'};
// read accepts this number alone, so a change to the layout that network_file writes needs a new
// one here, or older files would be misread instead of refused.
constexpr std::uint32_t version = 2;
// A file may ask for no more weights than this: four stages of four tuples of six cells (512 MiB
// of address space, of which a network takes only the part it holds).
constexpr std::size_t most_weights = std::size_t{1} << 28U;

// Reads the file front to back; every read is checked against what is left.
class reader {
 public:
  explicit reader(std::span<const unsigned char> bytes) : bytes_(bytes) {}

  template <class T>
  bool take(T& value) {
    // at_ stays at or below the size, so the subtraction cannot wrap; comparing at_ + sizeof(T)
    // with the size would leave that to the addition.
    if (bytes_.size() - at_ < sizeof(T)) {
      return false;
    }
    // Copied bytewise because a field may lie at an odd address in the file; the bytes are taken
    // in the machine's own order, as put writes them.
    std::memcpy(&value, bytes_.data() + at_, sizeof(T));
    at_ += sizeof(T);
    return true;
  }

  std::span<const unsigned char> rest() const { return bytes_.subspan(at_); }

 private:
  std::span<const unsigned char> bytes_;
  std::size_t at_ = 0;
};

template <class T>
void put(std::vector<unsigned char>& out, const T& value) {
  const std::size_t at = out.size();
  out.resize(at + sizeof(T));
  std::memcpy(out.data() + at, &value, sizeof(T));
}

// Seven bits to a byte, lowest first, with the top bit set while more follow: 300 goes out as 0xAC
// 0x02. Zero still takes one byte.
void put_varint(std::vector<unsigned char>& out, std::uint64_t value) {
  for (; value >= 0x80U; value >>= 7U) {
    out.push_back(static_cast<unsigned char>(value | 0x80U));
  }
  out.push_back(static_cast<unsigned char>(value));
}

// A varint of at most 64 bits off the front of bytes.
inline bool take_varint(std::span<const unsigned char>& bytes, std::uint64_t& value) {
  if (!bytes.empty() && bytes.front() < 0x80U) {
    value = bytes.front();  // most of a network's are one byte
    bytes = bytes.subspan(1);
    return true;
  }
  value = 0;
  // Shifts run from 0 to 63, so ten bytes at most are read. A varint that runs out of bytes, or
  // whose tenth byte still has its top bit set, fails; bytes is then already advanced, so the
  // caller has to give up on the stream.
  for (unsigned shift = 0; shift < 64 && !bytes.empty(); shift += 7) {
    const unsigned char byte = bytes.front();
    bytes = bytes.subspan(1);
    value |= std::uint64_t{byte & 0x7FU} << shift;
    if ((byte & 0x80U) == 0) {
      return true;
    }
  }
  return false;
}

// Sets cells only once the nibbles have passed, so the caller may use it only when the answer is
// true.
bool is_tuple(packed_board mask, int& cells) {
  // Whole nibbles only, each cell at most once (a mask cannot say otherwise).
  for (packed_board m = mask; m != 0; m >>= 4U) {
    if ((m & 0xFU) != 0 && (m & 0xFU) != 0xFU) {
      return false;
    }
  }
  cells = ntuple::cells_of(mask);
  return cells >= 1 && cells <= network::most_cells && ntuple::tuple(mask).fits();
}

}  // namespace

// Four lanes take eight bytes each per round of 32, and are folded together at the end. Both
// network_file and read depend on the exact result: changing a constant or the order of steps
// makes existing files unreadable.
std::uint64_t network_checksum(std::span<const unsigned char> bytes) {
  constexpr std::uint64_t odd = 0x9E3779B97F4A7C15ULL;
  const auto step = [](std::uint64_t h, std::uint64_t w) { return std::rotl((h ^ w) * odd, 31); };
  std::uint64_t lane[4] = {1, 2, 3, 4};
  std::size_t at = 0;
  for (; bytes.size() - at >= 32; at += 32) {
    for (std::size_t k = 0; k < 4; ++k) {
      std::uint64_t w = 0;
      std::memcpy(&w, bytes.data() + at + 8 * k, 8);
      lane[k] = step(lane[k], w);
    }
  }
  // Fewer than 32 bytes are left, so k stays below 4. A short last word is padded with zeros: 13
  // left over give lane 0 eight bytes and lane 1 five.
  for (std::size_t k = 0; at < bytes.size(); at += 8, ++k) {
    std::uint64_t w = 0;
    std::memcpy(&w, bytes.data() + at, std::min<std::size_t>(8, bytes.size() - at));
    lane[k] = step(lane[k], w);
  }
  // Mixing in the length tells a padded tail from one that really ends in those zeros.
  return step(step(step(step(lane[0], lane[1]), lane[2]), lane[3]), bytes.size());
}

std::size_t network_shape::weights_per_stage() const {
  std::size_t count = 0;
  for (const packed_board t : tuples) {
    // A cell's exponent takes four bits, so a tuple of c cells has 16^c weights: 65536 for four
    // cells.
    count += std::size_t{1} << (4U * static_cast<unsigned>(ntuple::cells_of(t)));
  }
  return count;
}

// Weights come stage after stage, per_stage to a stage. What is stored is each one's difference
// from the same place a stage earlier, as pairs of varints: how many zero differences were
// skipped, then the difference itself. Zeros after the last pair are not written; read leaves
// those places at the zero they were allocated with.
std::vector<unsigned char> network_file(const network_shape& shape, float unit,
                                        std::span<const std::int16_t> weights) {
  const std::size_t per_stage = shape.weights_per_stage();
  std::vector<unsigned char> body;
  std::uint32_t not_zero = 0;
  std::uint64_t zeros = 0;
  for (std::size_t k = 0; k < weights.size(); ++k) {
    const std::int32_t difference = weights[k] - (k < per_stage ? 0 : weights[k - per_stage]);
    if (difference == 0) {
      ++zeros;
      continue;
    }
    ++not_zero;
    put_varint(body, zeros);
    zeros = 0;
    // Zigzag keeps small differences of either sign short: 3 becomes 6 and -3 becomes 5. Zero is
    // not written here, which is why read refuses it.
    put_varint(body,
               static_cast<std::uint64_t>(difference < 0 ? -2 * difference - 1 : 2 * difference));
  }
  std::vector<unsigned char> out;
  put(out, magic);
  put(out, version);
  put(out, static_cast<std::uint32_t>(shape.tuples.size()));
  // The first stage has no starting tile in the shape, hence one more stage than tiles.
  put(out, static_cast<std::uint32_t>(shape.stage_tiles.size() + 1));
  for (const packed_board t : shape.tuples) {
    put(out, t);
  }
  for (const int tile : shape.stage_tiles) {
    put(out, static_cast<std::uint32_t>(tile));
  }
  put(out, unit);
  put(out, shape.handmade_share);
  put(out, not_zero);
  const std::size_t head = out.size();
  out.resize(head + body.size());
  std::copy(body.begin(), body.end(), out.begin() + static_cast<std::ptrdiff_t>(head));
  // The sum is computed before put grows out, so it covers exactly the bytes in front of it, as
  // read checks.
  put(out, network_checksum(out));
  return out;
}

// Answers null for whatever it refuses. The checksum goes first, but the fields are still checked
// one by one, since a matching sum says nothing about their ranges.
std::unique_ptr<network> network::read(std::span<const unsigned char> bytes) {
  constexpr std::size_t checksum_size = sizeof(std::uint64_t);
  if (bytes.size() < checksum_size) {
    return nullptr;
  }
  const std::span<const unsigned char> body = bytes.first(bytes.size() - checksum_size);
  std::uint64_t sum = 0;
  std::memcpy(&sum, bytes.data() + body.size(), sizeof sum);
  if (sum != network_checksum(body)) {
    return nullptr;
  }
  reader r(body);
  unsigned char head[4] = {};
  std::uint32_t file_version = 0;
  std::uint32_t tuples = 0;
  std::uint32_t stages = 0;
  if (!r.take(head) || std::memcmp(head, magic, sizeof magic) != 0 || !r.take(file_version) ||
      file_version != version || !r.take(tuples) || !r.take(stages) || tuples < 1 ||
      tuples > most_tuples || stages < 1 || stages > most_stages) {
    return nullptr;
  }
  std::unique_ptr<network> n(new network);
  n->tuple_count_ = static_cast<int>(tuples);
  n->stage_count_ = static_cast<int>(stages);
  for (int t = 0; t < n->tuple_count_; ++t) {
    int cells = 0;
    packed_board mask = 0;
    if (!r.take(mask) || !is_tuple(mask, cells)) {
      return nullptr;
    }
    n->tuples_[t] = ntuple::tuple(mask);
    // A tuple's weights start where the previous tuple's end: with tuples of four and six cells
    // the offsets are 0 and 65536.
    n->offsets_[t] = n->per_stage_;
    n->per_stage_ += std::size_t{1} << (4U * static_cast<unsigned>(cells));
  }
  // Stage 0 starts with the game; each later one at a larger tile than the one before.
  for (int s = 1; s < n->stage_count_; ++s) {
    std::uint32_t tile = 0;
    // Strictly rising tiles let stage_of stop at the first one the board does not reach.
    if (!r.take(tile) || tile > 15 || static_cast<int>(tile) <= n->stage_tiles_[s - 1]) {
      return nullptr;
    }
    n->stage_tiles_[s] = static_cast<int>(tile);
  }
  std::uint32_t not_zero = 0;
  const std::size_t all = n->per_stage_ * stages;
  // The finite checks matter because a NaN would pass the range comparisons. The total is held to
  // most_weights before anything is allocated, which also lets value keep its addresses in 32
  // bits.
  if (!r.take(n->unit_) || !std::isfinite(n->unit_) || n->unit_ <= 0.0F ||
      !r.take(n->handmade_share_) || !std::isfinite(n->handmade_share_) ||
      n->handmade_share_ < 0.0F || n->handmade_share_ > 1.0F || !r.take(not_zero) ||
      all > most_weights || not_zero > all) {
    return nullptr;
  }
  // Stage 0 holds its weights as they are; a later stage 0 where it has none of its own (see
  // weight_at). Untouched, the memory stays the system's zero pages: only the places a stage
  // holds take memory.
  n->weights_.reset(static_cast<std::int16_t*>(std::calloc(all, sizeof(std::int16_t))));
  if (!n->weights_) {
    return nullptr;
  }
  std::span<const unsigned char> stream = r.rest();
  std::size_t at = 0;
  for (std::uint32_t k = 0; k < not_zero; ++k) {
    std::uint64_t zeros = 0;
    std::uint64_t zigzag = 0;
    // at can equal all once the last place is filled; all - at is then 0 and a further pair is
    // refused. Otherwise the skip ends on a place inside the weights.
    if (!take_varint(stream, zeros) || zeros >= all - at || !take_varint(stream, zigzag) ||
        zigzag == 0 || zigzag > 0x1FFFFU) {
      return nullptr;
    }
    at += static_cast<std::size_t>(zeros);
    const std::size_t stage = at / n->per_stage_;
    const auto magnitude = static_cast<std::int32_t>(zigzag >> 1U);
    // Places are filled in rising order, so the earlier stage is already complete here. With 65536
    // weights to a stage, place 65541 is place 5 of stage 1: if stage 0 has 7 there, zigzag 5
    // means -3 and gives 4.
    const std::int32_t weight =
        (stage == 0 ? 0 : n->weight_at(stage - 1, at - stage * n->per_stage_)) +
        ((zigzag & 1U) != 0 ? -magnitude - 1 : magnitude);
    if (weight < -INT16_MAX || weight > INT16_MAX) {
      return nullptr;
    }
    // In a later stage a stored 0 means the earlier stage's weight holds, so a weight that really
    // comes to 0 needs the own_zero mark: 7 with a difference of -7, for example.
    n->weights_[at++] = static_cast<std::int16_t>(stage > 0 && weight == 0 ? own_zero : weight);
  }
  // Bytes left after the promised number of weights mean the count and the stream disagree.
  if (!stream.empty()) {
    return nullptr;
  }
  return n;
}

// Stages are tried in order, so a board that reaches the starting tile of stage 2 has passed that
// of stage 1 too.
int network::stage_of(packed_board b) const {
  int stage = 0;
  while (stage + 1 < stage_count_ &&
         ntuple::holds_at_least(b, static_cast<unsigned>(stage_tiles_[stage + 1]))) {
    ++stage;
  }
  return stage;
}

// Sums one weight for each pairing of a tuple with an image of the board, all from the board's
// stage, then scales by unit_. The sum stays in integers until then, so the order of adding cannot
// change it.
float network::value(packed_board b) const {
  const auto stage = static_cast<std::size_t>(stage_of(b));
  const std::int16_t* const weights = weights_.get() + per_stage_ * stage;
  const ntuple::images im(b);
  // Every address first, so that their loads (most of them misses) overlap.
  std::uint32_t at[8 * most_tuples];
  int count = 0;
  for (int t = 0; t < tuple_count_; ++t) {
    const ntuple::tuple& tuple = tuples_[t];
    const auto offset = static_cast<std::uint32_t>(offsets_[t]);
    for (const packed_board image : im.of) {
      at[count++] = offset + tuple.index(image);
    }
  }
  std::int32_t sum = 0;
  // Stage 0 has nothing to fall back on, so its zeros are plain weights and the loop needs no
  // tests.
  if (stage == 0) {
    for (int k = 0; k < count; ++k) {
      sum += weights[at[k]];
    }
  } else {
    for (int k = 0; k < count; ++k) {
      const std::int16_t w = weights[at[k]];
      // The two zeros part here: 0 looks the place up from the stage before, while own_zero counts
      // as nothing.
      sum += w == 0 ? weight_at(stage - 1, at[k]) : w == own_zero ? 0 : w;
    }
  }
  const float learnt = unit_ * static_cast<float>(sum);
  // The handmade evaluation is added on top of the learnt value, not averaged with it, and is not
  // computed when its share is zero.
  return handmade_share_ == 0.0F ? learnt : learnt + handmade_share_ * evaluate(b);
}

}  // namespace quon::engine
