// Reads fuzz input bytes as the values a target needs. Running out of bytes gives zeros, so every
// input, however short, is a whole case.
#ifndef QUON_FUZZ_FUZZ_INPUT_H
#define QUON_FUZZ_FUZZ_INPUT_H

#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace quon::fuzz {

class fuzz_input {
 public:
  fuzz_input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

  bool empty() const { return used_ == size_; }

  std::uint8_t byte() { return used_ < size_ ? data_[used_++] : 0; }

  int raw_int() {
    std::uint32_t value = 0;
    for (int k = 0; k < 4; ++k) {
      value = (value << 8U) | byte();
    }
    int result = 0;
    std::memcpy(&result, &value, sizeof result);
    return result;
  }

  // A cell value: mostly the small powers of two of play, so that equal neighbours are common,
  // with the values where arithmetic goes wrong mixed in, and now and then any int at all.
  int cell() {
    // One group of values per line, each with what it is there for.
    // clang-format off
    static constexpr int values[32] = {
        0, 0, 0, 0, 0, 2, 2, 2, 4, 4, 8, 16, 32, 1024,     // play
        1, 3, 6, 7, -1, -2, -4, 65536, 131072, 1 << 29,    // equal too: odd, negative, large
        1 << 30, -(1 << 30), 0x40000001, -0x40000000 - 1,  // doubling leaves the int range
        INT_MAX, INT_MIN, INT_MAX - 1, INT_MIN + 1};       // the ends of the range
    // clang-format on
    const std::uint8_t code = byte();
    if (code >= 0xF0) {
      return raw_int();
    }
    return values[code % 32];
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t used_ = 0;
};

}  // namespace quon::fuzz

#endif  // QUON_FUZZ_FUZZ_INPUT_H
