// A small DEFLATE encoder: hash chains find the longest earlier match (up to a few candidates)
// and the result goes out in the fixed Huffman codes, so that no code tables are written.
#include "sim/report/Deflate.h"

#include <array>
#include <cstdint>
#include <vector>

namespace sim {
namespace {

constexpr std::size_t kWindow = 32768;
constexpr std::size_t kMinMatch = 3;
constexpr std::size_t kMaxMatch = 258;
constexpr int kHashBits = 16;
constexpr int kMaxCandidates = 24;

// Bits go out from the least significant end; Huffman codes go out from their first bit.
class BitWriter {
 public:
  explicit BitWriter(std::string& out) : out_(out) {}
  void bits(std::uint32_t value, int count) {
    buffer_ |= static_cast<std::uint64_t>(value) << used_;
    used_ += count;
    while (used_ >= 8) {
      out_.push_back(static_cast<char>(buffer_ & 0xffu));
      buffer_ >>= 8;
      used_ -= 8;
    }
  }
  void code(std::uint32_t value, int count) {
    std::uint32_t reversed = 0;
    for (int i = 0; i < count; ++i) reversed |= ((value >> i) & 1u) << (count - 1 - i);
    bits(reversed, count);
  }
  void finish() {
    if (used_ > 0) out_.push_back(static_cast<char>(buffer_ & 0xffu));
    buffer_ = 0;
    used_ = 0;
  }

 private:
  std::string& out_;
  std::uint64_t buffer_ = 0;
  int used_ = 0;
};

// The fixed literal/length code of symbol (0 to 287).
void symbol(BitWriter& out, std::uint32_t value) {
  if (value < 144) {
    out.code(0x30 + value, 8);
  } else if (value < 256) {
    out.code(0x190 + value - 144, 9);
  } else if (value < 280) {
    out.code(value - 256, 7);
  } else {
    out.code(0xc0 + value - 280, 8);
  }
}

constexpr std::array<std::uint16_t, 29> kLengthBase = {3,  4,  5,  6,   7,   8,   9,   10,  11, 13,
                                                       15, 17, 19, 23,  27,  31,  35,  43,  51, 59,
                                                       67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::array<std::uint8_t, 29> kLengthExtra = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                                       2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr std::array<std::uint16_t, 30> kDistanceBase = {
    1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,   65,    97,    129,
    193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr std::array<std::uint8_t, 30> kDistanceExtra = {0, 0, 0,  0,  1,  1,  2,  2,  3,  3,
                                                         4, 4, 5,  5,  6,  6,  7,  7,  8,  8,
                                                         9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

void match(BitWriter& out, std::size_t length, std::size_t distance) {
  std::size_t l = kLengthBase.size() - 1;
  while (kLengthBase[l] > length) --l;
  symbol(out, static_cast<std::uint32_t>(257 + l));
  out.bits(static_cast<std::uint32_t>(length - kLengthBase[l]), kLengthExtra[l]);
  std::size_t d = kDistanceBase.size() - 1;
  while (kDistanceBase[d] > distance) --d;
  out.code(static_cast<std::uint32_t>(d), 5);
  out.bits(static_cast<std::uint32_t>(distance - kDistanceBase[d]), kDistanceExtra[d]);
}

std::uint32_t hashAt(std::string_view data, std::size_t at) {
  const auto byte = [&](std::size_t i) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(data[i]));
  };
  const std::uint32_t v = byte(at) | (byte(at + 1) << 8) | (byte(at + 2) << 16);
  return (v * 2654435761u) >> (32 - kHashBits);
}

}  // namespace

std::string deflateRaw(std::string_view data) {
  std::string out;
  out.reserve(data.size() / 4 + 16);
  BitWriter bits(out);
  bits.bits(1, 1);  // the last block
  bits.bits(1, 2);  // of fixed Huffman codes
  // head: the latest position of each hash, plus one (0: none); previous: the one before it.
  std::vector<std::uint32_t> head(std::size_t{1} << kHashBits, 0);
  std::vector<std::uint32_t> previous(kWindow, 0);
  const auto insert = [&](std::size_t at) {
    if (at + kMinMatch > data.size()) return;
    const std::uint32_t h = hashAt(data, at);
    previous[at % kWindow] = head[h];
    head[h] = static_cast<std::uint32_t>(at + 1);
  };
  std::size_t at = 0;
  while (at < data.size()) {
    std::size_t bestLength = 0;
    std::size_t bestDistance = 0;
    if (at + kMinMatch <= data.size()) {
      const std::size_t limit = std::min(kMaxMatch, data.size() - at);
      std::uint32_t candidate = head[hashAt(data, at)];
      for (int tries = 0; candidate != 0 && tries < kMaxCandidates; ++tries) {
        const std::size_t from = candidate - 1;
        if (at - from > kWindow - 1) break;
        std::size_t length = 0;
        while (length < limit && data[from + length] == data[at + length]) ++length;
        if (length > bestLength) {
          bestLength = length;
          bestDistance = at - from;
          if (length == limit) break;
        }
        const std::uint32_t next = previous[from % kWindow];
        if (next == 0 || next - 1 >= from) break;  // older than the window: overwritten
        candidate = next;
      }
    }
    if (bestLength >= kMinMatch) {
      match(bits, bestLength, bestDistance);
      for (std::size_t i = 0; i < bestLength; ++i) insert(at + i);
      at += bestLength;
    } else {
      symbol(bits, static_cast<unsigned char>(data[at]));
      insert(at);
      ++at;
    }
  }
  symbol(bits, 256);
  bits.finish();
  return out;
}

}  // namespace sim
