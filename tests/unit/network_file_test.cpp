// The learned evaluation's file: a network written is read back to the same values, a board is
// valued by its tuples over all eight of its images in its stage's weights, and a file damaged in
// any way is refused whole, so that the engine falls back on its own evaluation.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <functional>
#include <limits>
#include <random>
#include <span>
#include <vector>

#include "engine/engine.h"
#include "engine/network.h"
#include "tests/support/sanitizer.h"

namespace {

namespace engine = quon::engine;
using square_cells = int[4][4];
using bytes = std::vector<unsigned char>;

// Two tuples, a row and a square, in two stages, the second from the first 8 (exponent 3), so
// that small boards reach it, and a share of the engine's own evaluation.
const engine::network_shape small_shape{{0xFFFFULL, 0xFF00FFULL}, {3}, 0.125F};
constexpr float small_unit = 0.75F;

std::vector<std::int16_t> random_weights(const engine::network_shape& shape, unsigned seed) {
  std::mt19937 draw(seed);
  std::uniform_int_distribution<int> weight(-2000, 2000);
  std::vector<std::int16_t> w(shape.weights_per_stage() * (shape.stage_tiles.size() + 1));
  for (auto& v : w) {
    v = static_cast<std::int16_t>(weight(draw));
  }
  return w;
}

int exponent_of(int tile) {
  int e = 0;
  for (; tile > 1; tile >>= 1) {
    ++e;
  }
  return e;
}

// The board's eight images, made cell by cell: turned a quarter at a time, and mirrored.
std::vector<std::function<void(const square_cells&, square_cells&)>> symmetries() {
  std::vector<std::function<void(const square_cells&, square_cells&)>> all;
  for (int turns = 0; turns < 4; ++turns) {
    for (const bool mirrored : {false, true}) {
      all.emplace_back([turns, mirrored](const square_cells& from, square_cells& to) {
        for (int row = 0; row < 4; ++row) {
          for (int column = 0; column < 4; ++column) {
            int r = row;
            int c = mirrored ? 3 - column : column;
            for (int k = 0; k < turns; ++k) {
              const int turned = c;
              c = 3 - r;
              r = turned;
            }
            to[r][c] = from[row][column];
          }
        }
      });
    }
  }
  return all;
}

// A network's value worked out the slow way: each tuple's index read off each image cell by
// cell, in the weights of the stage the largest tile chooses, and the share of the engine's own
// evaluation.
float slow_value(const engine::network_shape& shape, const std::vector<std::int16_t>& w, float unit,
                 const square_cells& b) {
  int largest = 0;
  for (const auto& row : b) {
    for (const int tile : row) {
      largest = std::max(largest, exponent_of(tile));
    }
  }
  std::size_t stage = 0;
  while (stage < shape.stage_tiles.size() && largest >= shape.stage_tiles[stage]) {
    ++stage;
  }
  std::int32_t sum = 0;
  for (const auto& image_of : symmetries()) {
    square_cells image;
    image_of(b, image);
    std::size_t offset = shape.weights_per_stage() * stage;
    for (const engine::packed_board mask : shape.tuples) {
      std::size_t index = 0;
      unsigned to = 0;
      int cells_in = 0;
      for (int cell = 0; cell < 16; ++cell) {
        if (((mask >> (4 * cell)) & 0xFU) != 0) {
          index |= static_cast<std::size_t>(exponent_of(image[cell / 4][cell % 4])) << to;
          to += 4;
          ++cells_in;
        }
      }
      sum += w[offset + index];
      offset += std::size_t{1} << (4 * cells_in);
    }
  }
  return unit * static_cast<float>(sum) +
         shape.handmade_share * engine::evaluate(engine::pack(b).board);
}

TEST(NetworkFile, ValuesABoardByItsTuplesOverEveryImageInItsStage) {
  // Beside the small shape, tuples of the last cells and of cells far apart.
  const engine::network_shape far_cells{{0xFF00000000000000ULL, 0xF00F00000000F00FULL}, {3}, 0.0F};
  for (const engine::network_shape& shape : {small_shape, far_cells}) {
    const std::vector<std::int16_t> w = random_weights(shape, 7);
    const auto net = engine::network::read(engine::network_file(shape, small_unit, w));
    ASSERT_NE(net, nullptr);
    EXPECT_EQ(net->tuples(), 2);
    EXPECT_EQ(net->stages(), 2);
    const square_cells boards[] = {
        {},                                                        // stage 0, every cell empty
        {{2, 4, 0, 0}, {0, 0, 0, 2}, {0, 0, 0, 0}, {4, 0, 0, 0}},  // stage 0
        {{8, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}},  // stage 1 by one tile
        {{2, 4, 8, 16}, {32, 64, 128, 256}, {512, 1024, 2048, 4096}, {8192, 16384, 32768, 2}},
    };
    for (const square_cells& b : boards) {
      EXPECT_EQ(net->value(engine::pack(b).board), slow_value(shape, w, small_unit, b));
    }
  }
}

TEST(NetworkFile, AStageWeighsAsItsOwnWeightsSayWhereverTheyDiffer) {
  // Each later stage stored as its differences from the one before: equal weights, weights far
  // apart (a difference beyond 16 bits), a zero of its own where the stage before has none, the
  // stages' extremes, and in three stages a third that differs where the second is the first's.
  const engine::network_shape three_stages{small_shape.tuples, {2, 3}, 0.125F};
  for (const engine::network_shape& shape : {small_shape, three_stages}) {
    std::vector<std::int16_t> w = random_weights(shape, 11);
    const std::size_t per_stage = shape.weights_per_stage();
    const std::size_t stages = shape.stage_tiles.size() + 1;
    for (std::size_t stage = 1; stage < stages; ++stage) {
      const std::size_t at = stage * per_stage;
      for (std::size_t k = stage - 1; k < per_stage; k += 3) {
        w[at + k] = w[at - per_stage + k];
      }
      for (std::size_t k = 1; k < per_stage; k += 7) {
        w[at - per_stage + k] = static_cast<std::int16_t>(k % 2 == 0 ? 1 : -1);
        w[at + k] = 0;
      }
      w[at] = 32767;
      w[at - 1] = 32767;
    }
    // In three stages, zeros of the second's own that the third keeps, or leaves.
    for (std::size_t k = 3; stages == 3 && k < per_stage; k += 11) {
      w[k] = 5;
      w[per_stage + k] = 0;
      w[2 * per_stage + k] = static_cast<std::int16_t>(k % 2 == 0 ? 0 : 7);
    }
    w[0] = -32767;
    w.back() = -32767;
    const bytes file = engine::network_file(shape, small_unit, w);
    const auto net = engine::network::read(file);
    ASSERT_NE(net, nullptr);
    std::mt19937 draw(5);
    std::uniform_int_distribution<int> exponent(0, 4);
    for (int k = 0; k < 300; ++k) {
      square_cells b = {};
      for (auto& row : b) {
        for (int& cell : row) {
          const int e = exponent(draw);
          cell = e == 0 ? 0 : 1 << e;
        }
      }
      EXPECT_EQ(net->value(engine::pack(b).board), slow_value(shape, w, small_unit, b))
          << stages << " stages";
    }
    const square_cells empty_stage_0 = {};
    EXPECT_EQ(net->value(engine::pack(empty_stage_0).board),
              slow_value(shape, w, small_unit, empty_stage_0));
  }
  // Weights equal across stages cost nothing in the file: it is smaller than one stage's.
  const std::vector<std::int16_t> zeros(
      small_shape.weights_per_stage() * (small_shape.stage_tiles.size() + 1), 0);
  EXPECT_LT(engine::network_file(small_shape, small_unit, zeros).size(), 128U);
}

// A file with a field changed and its checksum made good again.
bytes patched(bytes file, std::size_t at, const void* value, std::size_t size) {
  std::memcpy(file.data() + at, value, size);
  const std::uint64_t sum =
      engine::network_checksum(std::span<const unsigned char>(file).first(file.size() - 8));
  std::memcpy(file.data() + file.size() - 8, &sum, 8);
  return file;
}

bytes resealed(bytes body) {
  const std::uint64_t sum = engine::network_checksum(body);
  body.resize(body.size() + 8);
  std::memcpy(body.data() + body.size() - 8, &sum, 8);
  return body;
}

TEST(NetworkFile, RefusesEveryDamage) {
  const std::vector<std::int16_t> w = random_weights(small_shape, 3);
  const bytes good = engine::network_file(small_shape, small_unit, w);
  ASSERT_NE(engine::network::read(good), nullptr);
  // The fixed fields: magic 0, version 4, tuples 8, stages 12, masks 16 and 24, the stage tile
  // 32, the unit 36, the share 40, the count 44; the weights from 48.
  const std::uint32_t three = 3;
  const std::uint32_t zero = 0;
  const std::uint32_t twenty = 20;
  const std::uint32_t many = 0xFFFFFFFFU;
  const std::uint64_t half_nibble = 0x7ULL;
  const std::uint64_t seven_cells = 0xFFFFFFFULL;
  const std::uint64_t scattered = 0xF0F0F0F0F0ULL;  // five runs: more than a gather takes
  const std::uint32_t sixteen = 16;
  const float negative = -1.0F;
  const float no_unit = 0.0F;
  const float two = 2.0F;
  const float not_a_number = std::numeric_limits<float>::quiet_NaN();
  struct damage {
    const char* name;
    bytes file;
  };
  bytes body_only(good.begin(), good.end() - 8);
  bytes trailing = body_only;
  trailing.push_back(0);
  // Files a writer could make: sound in every other way, and sealed.
  const auto written = [](const engine::network_shape& shape) {
    return engine::network_file(shape, small_unit, {});
  };
  const damage damages[] = {
      {"empty", {}},
      {"the checksum alone", bytes(good.end() - 8, good.end())},
      {"cut in the header", bytes(good.begin(), good.begin() + 30)},
      {"cut in the weights", bytes(good.begin(), good.begin() + 1000)},
      {"one byte short", bytes(good.begin(), good.end() - 1)},
      {"no checksum", body_only},
      {"another magic", patched(good, 0, "QNEU", 4)},
      {"another version", patched(good, 4, &three, 4)},
      {"no tuples", patched(good, 8, &zero, 4)},
      {"twenty tuples", patched(good, 8, &twenty, 4)},
      {"no stages", patched(good, 12, &zero, 4)},
      {"part of a cell", patched(good, 16, &half_nibble, 8)},
      {"seven cells", patched(good, 16, &seven_cells, 8)},
      {"square_cells too scattered", patched(good, 24, &scattered, 8)},
      {"a tuple of no cells", written({{0, 0xFFFFULL}, {3}})},
      {"part of a cell beside a whole one", written({{0xF7ULL}, {3}})},
      {"a stage from no tile", patched(good, 32, &zero, 4)},
      {"a stage past 32768", patched(good, 32, &twenty, 4)},
      {"a stage from 65536", patched(good, 32, &sixteen, 4)},
      {"stages that do not rise", written({small_shape.tuples, {3, 3}})},
      {"a unit of zero", patched(good, 36, &no_unit, 4)},
      {"a negative unit", patched(good, 36, &negative, 4)},
      {"a unit not a number", patched(good, 36, &not_a_number, 4)},
      {"a negative share", patched(good, 40, &negative, 4)},
      {"a share beyond 1", patched(good, 40, &two, 4)},
      {"a share not a number", patched(good, 40, &not_a_number, 4)},
      {"more weights counted than there are", patched(good, 44, &many, 4)},
      {"fewer counted than written", resealed(trailing)},
  };
  for (const damage& d : damages) {
    EXPECT_EQ(engine::network::read(d.file), nullptr) << d.name;
  }
  // One bit flipped, in each field of the header and here and there in the weights.
  for (std::size_t at = 0; at < good.size(); at += at < 52 ? 3 : good.size() / 16) {
    bytes flipped = good;
    flipped[at] ^= 0x10U;
    EXPECT_EQ(engine::network::read(flipped), nullptr) << "bit flipped at " << at;
  }
}

TEST(NetworkFile, RefusesWeightsThatLeaveSixteenBitsOrTheTables) {
  // One stage, one tuple of one cell: 16 weights. Hand-made weight streams, each resealed.
  const engine::network_shape one_cell{{0xFULL}, {}};
  const bytes header = [&] {
    bytes f = engine::network_file(one_cell, 1.0F, std::vector<std::int16_t>(16, 0));
    f.resize(f.size() - 8);
    return f;
  }();
  const auto with_weights = [&](std::uint32_t count, const bytes& stream) {
    bytes f = header;
    std::memcpy(f.data() + f.size() - 4, &count, 4);
    f.insert(f.end(), stream.begin(), stream.end());
    return resealed(f);
  };
  EXPECT_NE(engine::network::read(with_weights(1, {0, 2})), nullptr);  // weight 0 is 1
  EXPECT_EQ(engine::network::read(with_weights(1, {16, 2})), nullptr) << "past the last weight";
  EXPECT_EQ(engine::network::read(with_weights(1, {0, 0})), nullptr) << "a zero counted";
  EXPECT_EQ(engine::network::read(with_weights(1, {0, 0x80, 0x80, 0x04})), nullptr)
      << "beyond 16 bits";
  EXPECT_EQ(engine::network::read(with_weights(1, {0, 0x81, 0x80, 0x04})), nullptr)
      << "below -32768";
  EXPECT_EQ(engine::network::read(with_weights(1, {0, 0xFF, 0xFF, 0x03})), nullptr) << "-32768";
  EXPECT_NE(engine::network::read(with_weights(1, {0, 0xFD, 0xFF, 0x03})), nullptr) << "-32767";
  EXPECT_EQ(engine::network::read(with_weights(2, {0, 2, 15, 2})), nullptr) << "one too far";
  EXPECT_EQ(engine::network::read(with_weights(1, {0x80})), nullptr) << "a varint cut short";
  EXPECT_EQ(engine::network::read(with_weights(1, bytes(10, 0x80))), nullptr)
      << "a varint of more than 64 bits";
  EXPECT_NE(engine::network::read(
                with_weights(1, {0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0, 2})),
            nullptr)
      << "a varint of 64 bits, ten bytes";
  EXPECT_NE(engine::network::read(with_weights(2, {0, 2, 14, 1})), nullptr) << "the last weight";
}

// The most a file may ask for is read: sixteen tuples, of six cells, as many weights as it allows
// (2^28, which the reader only reserves), four stages up to 32768, and tuples of four runs of
// neighbours (their first or a later one of two cells).
TEST(NetworkFile, ReadsTheLargestShapeItAllows) {
  constexpr engine::packed_board six_cells = 0xFFF0FFFULL;
  const engine::network_shape widest{std::vector<engine::packed_board>(16, six_cells), {}};
  const engine::network_shape most_stages{small_shape.tuples, {13, 14, 15}};
  const engine::network_shape four_runs{{0xF00000F00F0000FFULL, 0xF00000F00FF00F00ULL}, {}};
  EXPECT_NE(engine::network::read(engine::network_file(four_runs, small_unit, {})), nullptr);
  const auto widest_read = engine::network::read(engine::network_file(widest, small_unit, {}));
  ASSERT_NE(widest_read, nullptr);
  EXPECT_EQ(widest_read->tuples(), 16);
  const auto most_stages_read =
      engine::network::read(engine::network_file(most_stages, small_unit, {}));
  ASSERT_NE(most_stages_read, nullptr);
  EXPECT_EQ(most_stages_read->stages(), 4);
}

// A network the machine cannot hold is refused, not handed back without its weights: in a child
// given less address space than the widest shape's weights take (512 MiB), the read answers none.
TEST(NetworkFile, OneTheMachineCannotHoldIsRefused) {
#ifdef QUON_SANITIZER_OWNS_MALLOC
  GTEST_SKIP() << "the sanitizer reserves more address space than the limit leaves";
#endif
  constexpr engine::packed_board six_cells = 0xFFF0FFFULL;
  const engine::network_shape widest{std::vector<engine::packed_board>(16, six_cells), {}};
  const std::vector<unsigned char> file = engine::network_file(widest, small_unit, {});
  const pid_t child = fork();
  ASSERT_NE(child, -1);
  if (child == 0) {
    long pages = 0;
    std::ifstream("/proc/self/statm") >> pages;
    const auto in_use = static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE));
    const rlimit limit{in_use + (rlim_t{256} << 20U), in_use + (rlim_t{256} << 20U)};
    if (pages == 0 || setrlimit(RLIMIT_AS, &limit) != 0) {
      _exit(2);
    }
    _exit(engine::network::read(file) == nullptr ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "the child ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1: a network without its weights; 2: no limit set";
}

// The checksum is part of the format: every network file written so far carries it, so it never
// changes. No bytes, a 32-byte block and a word, and a last word padded.
TEST(NetworkFile, TheChecksumIsTheOneFilesCarry) {
  bytes counting(45);
  for (std::size_t k = 0; k < counting.size(); ++k) {
    counting[k] = static_cast<unsigned char>(k);
  }
  const std::span<const unsigned char> all(counting);
  EXPECT_EQ(engine::network_checksum({}), 0x1B6DF884F047184CULL);
  EXPECT_EQ(engine::network_checksum(all.first(40)), 0x8B7C92E98117FCC6ULL);
  EXPECT_EQ(engine::network_checksum(all), 0xE2F93118F2FAB73AULL);
}

TEST(NetworkFile, TheBuiltInNetworkIsSound) {
  const std::span<const unsigned char> file = engine::built_in_network_file();
  if (file.empty()) {
    GTEST_SKIP() << "built without a network";
  }
  EXPECT_NE(engine::built_in_network(), nullptr);
  EXPECT_EQ(engine::built_in_network(), engine::built_in_network());
  // Damaged, the same bytes are refused.
  bytes damaged(file.begin(), file.end());
  damaged[damaged.size() / 2] ^= 1U;
  EXPECT_EQ(engine::network::read(damaged), nullptr);
}

}  // namespace
