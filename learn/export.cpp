#include "learn/export.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "engine/network.h"
#include "learn/checkpoint.h"

namespace quon::learn {
namespace {

// The weights in whole units, each that fewer errors than least moved (the sum of their sizes
// below it) taken as the stage before it has it, or in the first stage as 0: a network file then
// stores nothing for it.
std::vector<std::int16_t> rounded(std::span<const weight> all, std::size_t per_stage, float unit,
                                  float least) {
  std::vector<std::int16_t> units(all.size());
  for (std::size_t k = 0; k < all.size(); ++k) {
    if (all[k].sizes < least || all[k].sizes == 0.0F) {
      units[k] = k < per_stage ? std::int16_t{0} : units[k - per_stage];
    } else {
      units[k] =
          static_cast<std::int16_t>(std::clamp(std::lround(all[k].value / unit), -32767L, 32767L));
    }
  }
  return units;
}

}  // namespace

// The unit is the one asked for, or the largest weight's 32767th part where that is larger.
// Where the file would be larger than the limit, the weights the fewest errors moved go first,
// as few as bring it within the limit.
int export_network(const export_settings& s) {
  const checkpoint c = load_checkpoint(s.in);
  if (!c.net) {
    std::fprintf(stderr, "%s: not a checkpoint of quon_train\n", s.in.c_str());
    return 1;
  }
  const std::span<const weight> all = c.net->all();
  float largest_weight = 0.0F;
  float largest_size = 0.0F;
  for (const weight& w : all) {
    if (w.sizes != 0.0F) {
      largest_weight = std::max(largest_weight, std::fabs(w.value));
      largest_size = std::max(largest_size, w.sizes);
    }
  }
  const float unit = std::max(s.unit, largest_weight / 32767.0F);
  engine::network_shape shape = c.net->shape();
  shape.handmade_share = s.handmade_share;
  const std::size_t per_stage = c.net->per_stage();
  const auto file_for = [&](float least) {
    return engine::network_file(shape, unit, rounded(all, per_stage, unit, least));
  };
  float least = 0.0F;
  std::vector<unsigned char> out = file_for(least);
  if (out.size() > s.size_limit) {
    // The smallest threshold within the limit, found by halving a range of sums.
    float low = 0.0F;
    float high = largest_size + 1.0F;
    for (int step = 0; step < 30; ++step) {
      const float middle = low + (high - low) / 2.0F;
      (file_for(middle).size() > s.size_limit ? low : high) = middle;
    }
    least = high;
    out = file_for(least);
    if (out.size() > s.size_limit) {
      std::fprintf(stderr, "%s: even without its weights the network takes %zu bytes, over %zu\n",
                   s.to.c_str(), out.size(), s.size_limit);
      return 1;
    }
  }
  std::FILE* f = std::fopen(s.to.c_str(), "wb");
  const bool written = f != nullptr && std::fwrite(out.data(), 1, out.size(), f) == out.size();
  if (f == nullptr || std::fclose(f) != 0 || !written) {
    std::fprintf(stderr, "cannot write %s\n", s.to.c_str());
    return 1;
  }
  const auto learnt = static_cast<std::size_t>(
      std::count_if(all.begin(), all.end(), [](const weight& w) { return w.sizes > 0.0F; }));
  const auto dropped = static_cast<std::size_t>(std::count_if(
      all.begin(), all.end(), [least](const weight& w) { return w.sizes > 0 && w.sizes < least; }));
  std::printf(
      "%s: %zu bytes, unit %g, %zu weights learnt, %zu of them met too seldom left out (their "
      "errors' sizes summing below %g), %lld moves of training\n",
      s.to.c_str(), out.size(), static_cast<double>(unit), learnt, dropped,
      static_cast<double>(least), c.moves);
  return 0;
}

}  // namespace quon::learn
