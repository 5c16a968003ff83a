// Reads a fuzz input as a stream of small values. Past the end every read gives 0, so any byte
// string decodes to a complete sequence of operations.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>

namespace fuzz {

class ByteReader {
 public:
  ByteReader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

  bool empty() const { return position_ >= size_; }

  std::uint8_t byte() { return empty() ? 0 : data_[position_++]; }

  std::uint32_t u32() {
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i) value |= std::uint32_t{byte()} << (8 * i);
    return value;
  }

  std::int32_t i32() {
    const std::uint32_t bits = u32();
    std::int32_t value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
  }

  // A float that is special (NaN, infinities, denormals, -0.0, the int limits), small and
  // whole, or any bit pattern, chosen by a tag byte.
  float hostileFloat() {
    constexpr float kSpecial[] = {
        0.0f,
        -0.0f,
        1.0f,
        -1.0f,
        0.5f,
        std::numeric_limits<float>::quiet_NaN(),
        -std::numeric_limits<float>::quiet_NaN(),
        std::numeric_limits<float>::infinity(),
        -std::numeric_limits<float>::infinity(),
        std::numeric_limits<float>::max(),
        std::numeric_limits<float>::lowest(),
        std::numeric_limits<float>::min(),
        std::numeric_limits<float>::denorm_min(),
        -std::numeric_limits<float>::denorm_min(),
        2147483648.0f,
        -2147483904.0f,
        1e30f,
        1000.7f,
    };
    const std::uint8_t tag = byte();
    switch (tag % 4) {
      case 0:
        return kSpecial[(tag / 4) % std::size(kSpecial)];
      case 1:
        return static_cast<float>(static_cast<std::int8_t>(byte())) * 10.0f;
      default: {
        const std::uint32_t bits = u32();
        float value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
      }
    }
  }

  // An int that is a yaw landmark or an int limit, small, or any bit pattern.
  std::int32_t hostileInt() {
    constexpr std::int32_t kSpecial[] = {
        0,
        1,
        -1,
        100,
        101,
        32767,
        32768,
        -32768,
        32760,
        -32760,
        49152,
        -16384,
        16384,
        65536,
        -65536,
        std::numeric_limits<std::int32_t>::max(),
        std::numeric_limits<std::int32_t>::min(),
    };
    const std::uint8_t tag = byte();
    switch (tag % 4) {
      case 0:
        return kSpecial[(tag / 4) % std::size(kSpecial)];
      case 1:
        return static_cast<std::int8_t>(byte()) * 100;
      default:
        return i32();
    }
  }

  // Up to maxLength bytes as text, the length taken from the input.
  std::string text(std::size_t maxLength) {
    const std::size_t length = byte() % (maxLength + 1);
    std::string result;
    for (std::size_t i = 0; i < length && !empty(); ++i)
      result.push_back(static_cast<char>(byte()));
    return result;
  }

  // The rest of the input as text.
  std::string_view rest() {
    if (empty()) return {};
    const std::string_view remainder(reinterpret_cast<const char*>(data_ + position_),
                                     size_ - position_);
    position_ = size_;
    return remainder;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t position_ = 0;
};

}  // namespace fuzz
