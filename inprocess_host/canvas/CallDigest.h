// A frame's calls folded into 64 bits as they are drawn, so that frames can be told apart
// without keeping them. Each call gives two 64-bit words and its kind; the call's place in the
// frame keys its words, and the keyed words are multiplied into 128 bits, folded and summed.
// No call waits for the one before (the only chain is the sum), so a frame of thousands of
// calls costs a few cycles a call; the place keeps the order of the calls in the value.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace Velkor {

class CallDigest {
 public:
  void clear() { *this = CallDigest(); }

  // One call: its kind's tag and its arguments in two words.
  void add(std::uint64_t tag, std::uint64_t first, std::uint64_t second) {
    key_ += kStep;
    const std::uint64_t a = first ^ key_;
    const std::uint64_t b = second ^ tag ^ std::rotl(key_, 31);
    // The words added as well: a product of zero would otherwise drop the other word.
    sum_ += fold(a, b) + first + std::rotl(second, 23);
  }
  // A text as one word, for add's second: its 8-byte pieces mixed one after the other (texts
  // are few and short beside a frame's lines).
  static std::uint64_t textWord(std::string_view text) {
    std::uint64_t hash = kStep ^ text.size();
    std::size_t at = 0;
    for (; at + 8 <= text.size(); at += 8) {
      std::uint64_t word = 0;
      std::memcpy(&word, text.data() + at, 8);
      hash = fold(hash ^ word, kMultiplier);
    }
    std::uint64_t rest = 0;
    if (at < text.size()) std::memcpy(&rest, text.data() + at, text.size() - at);
    return fold(hash ^ rest, kMultiplier);
  }
  static std::uint64_t pair(std::int32_t low, std::int32_t high) {
    return static_cast<std::uint32_t>(low) |
           (std::uint64_t{static_cast<std::uint32_t>(high)} << 32);
  }
  static std::uint64_t pair(float low, float high) {
    return pair(std::bit_cast<std::int32_t>(low), std::bit_cast<std::int32_t>(high));
  }

  // The digest of the calls so far (none: a value of its own, as for any other frame).
  std::uint64_t value() const {
    std::uint64_t h = sum_ ^ (key_ * kMultiplier);
    h = (h ^ (h >> 33)) * 0xFF51AFD7ED558CCDull;
    h = (h ^ (h >> 33)) * 0xC4CEB9FE1A85EC53ull;
    return h ^ (h >> 33);
  }

 private:
  static constexpr std::uint64_t kStep = 0x9E3779B97F4A7C15ull;  // golden ratio, odd
  static constexpr std::uint64_t kMultiplier = 0xC2B2AE3D27D4EB4Full;

  // The 128-bit product's halves combined.
  static std::uint64_t fold(std::uint64_t a, std::uint64_t b) {
    const unsigned __int128 product = static_cast<unsigned __int128>(a) * b;
    return static_cast<std::uint64_t>(product) ^ static_cast<std::uint64_t>(product >> 64);
  }

  std::uint64_t key_ = 0;  // kStep times the number of calls added
  std::uint64_t sum_ = 0;
};

}  // namespace Velkor
