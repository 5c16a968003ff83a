// The drive report's data packing: raw DEFLATE read back by a small inflater of fixed-code
// blocks (what the encoder writes), and Base64 against the standard's examples.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "sim/report/Base64.h"
#include "sim/report/Deflate.h"

namespace {

// Inflates a stream of fixed-Huffman blocks; nothing when it is not one.
std::optional<std::string> inflateFixed(const std::string& packed) {
  std::size_t bit = 0;
  const auto read = [&](int count) -> std::optional<std::uint32_t> {
    std::uint32_t v = 0;
    for (int i = 0; i < count; ++i, ++bit) {
      if (bit / 8 >= packed.size()) return std::nullopt;
      v |= static_cast<std::uint32_t>((static_cast<unsigned char>(packed[bit / 8]) >> (bit % 8)) &
                                      1u)
           << i;
    }
    return v;
  };
  const auto code = [&](int count, std::uint32_t start) -> std::optional<std::uint32_t> {
    std::uint32_t v = start;
    for (int i = 0; i < count; ++i) {
      const auto b = read(1);
      if (!b) return std::nullopt;
      v = (v << 1) | *b;
    }
    return v;
  };
  static constexpr std::array<std::uint32_t, 29> lengthBase = {
      3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
      31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
  static constexpr std::array<int, 29> lengthExtra = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                                      2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
  std::string out;
  for (bool last = false; !last;) {
    const auto header = read(3);
    if (!header || ((*header >> 1) != 1)) return std::nullopt;
    last = (*header & 1u) != 0;
    for (;;) {
      auto c = code(7, 0);
      if (!c) return std::nullopt;
      std::uint32_t symbol = 0;
      if (*c <= 23) {
        symbol = 256 + *c;
      } else {
        c = code(1, *c);
        if (!c) return std::nullopt;
        if (*c >= 0x30 && *c <= 0xbf) {
          symbol = *c - 0x30;
        } else if (*c >= 0xc0 && *c <= 0xc7) {
          symbol = 280 + *c - 0xc0;
        } else {
          c = code(1, *c);
          if (!c || *c < 0x190) return std::nullopt;
          symbol = 144 + *c - 0x190;
        }
      }
      if (symbol < 256) {
        out.push_back(static_cast<char>(symbol));
        continue;
      }
      if (symbol == 256) break;
      if (symbol > 285) return std::nullopt;
      const auto extra = read(lengthExtra[symbol - 257]);
      const auto d = code(5, 0);
      if (!extra || !d || *d > 29) return std::nullopt;
      const std::uint32_t length = lengthBase[symbol - 257] + *extra;
      const std::uint32_t half = *d / 2;
      const int dExtra = *d < 4 ? 0 : static_cast<int>(half) - 1;
      const std::uint32_t dBase = *d < 4 ? *d + 1 : (((2 + (*d & 1u)) << dExtra) + 1);
      const auto dMore = read(dExtra);
      if (!dMore) return std::nullopt;
      const std::uint32_t distance = dBase + *dMore;
      if (distance == 0 || distance > out.size()) return std::nullopt;
      for (std::uint32_t i = 0; i < length; ++i) out.push_back(out[out.size() - distance]);
    }
  }
  return out;
}

std::string drivelike(std::size_t ticks) {
  // Long runs of zeros with changes now and then, as second differences are, and some noise.
  std::string text = "{\"x\":[";
  std::uint32_t seed = 7;
  for (std::size_t i = 0; i < ticks; ++i) {
    seed = seed * 1103515245u + 12345u;
    text +=
        (seed >> 16) % 23 == 0 ? std::to_string(static_cast<int>((seed >> 8) % 2000) - 1000) : "0";
    text.push_back(',');
  }
  for (int c = 0; c < 256; ++c) text.push_back(static_cast<char>(c));  // every byte value
  return text;
}

TEST(Deflate, InflatesBackToTheSameBytes) {
  const struct {
    const char* name;
    std::string data;
  } cases[] = {
      {"empty", ""},
      {"one byte", "a"},
      {"shorter than a match", "ab"},
      {"a run longer than the longest match", std::string(1000, '0')},
      {"the longest distance and beyond", drivelike(40000)},
  };
  for (const auto& c : cases) {
    const std::string packed = sim::deflateRaw(c.data);
    const std::optional<std::string> back = inflateFixed(packed);
    ASSERT_TRUE(back.has_value()) << c.name;
    EXPECT_EQ(*back, c.data) << c.name;
  }
  // Repetitive data shrinks many times over.
  const std::string drive = drivelike(40000);
  EXPECT_LT(sim::deflateRaw(drive).size() * 4, drive.size());
}

TEST(Base64, MatchesTheStandardsExamples) {
  const std::pair<std::string, std::string> cases[] = {
      {"", ""},
      {"f", "Zg=="},
      {"fo", "Zm8="},
      {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="},
      {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"},
      {"\xff\xfe", "//4="},
  };
  for (const auto& [data, text] : cases) {
    std::string out = "x";
    sim::appendBase64(data, out);
    EXPECT_EQ(out, "x" + text) << data;
  }
}

}  // namespace
