// The drive report's data packing: raw DEFLATE that inflates back whole, and Base64 against
// the standard's examples.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "sim/report/Base64.h"
#include "sim/report/Deflate.h"
#include "support/InflateRaw.h"

namespace {

using test::inflateRaw;

// The data deflated; a failure fails the test and gives nothing.
std::string deflated(std::string_view data, sim::DeflateBlocks blocks = sim::DeflateBlocks::any) {
  Velkor::Result<std::string> packed = sim::deflateRaw(data, blocks);
  EXPECT_TRUE(packed.ok()) << packed.message();
  return packed ? *packed : std::string();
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
      {"past the longest distance", drivelike(40000)},
      {"a long drive", drivelike(400000)},
  };
  for (const auto& c : cases) {
    for (const sim::DeflateBlocks blocks :
         {sim::DeflateBlocks::any, sim::DeflateBlocks::fixedOrStored}) {
      const std::string packed = deflated(c.data, blocks);
      const std::optional<std::string> back = inflateRaw(packed);
      ASSERT_TRUE(back.has_value()) << c.name;
      EXPECT_EQ(*back, c.data) << c.name;
    }
  }
  // Repetitive data shrinks many times over.
  const std::string drive = drivelike(40000);
  EXPECT_LT(deflated(drive).size() * 4, drive.size());
}

// A frame's stream holds only what the page's small inflater reads: a block of the fixed codes,
// or a stored block when the codes would not shrink it (its type is bits 1 and 2 of the first
// byte: 1 fixed, 2 dynamic, 0 stored).
TEST(Deflate, AFramesStreamHasOnlyFixedOrStoredBlocks) {
  std::string noise;
  std::uint32_t seed = 1;
  for (int i = 0; i < 2000; ++i) {
    seed = seed * 1103515245u + 12345u;
    noise.push_back(static_cast<char>(seed >> 24));
  }
  const std::string frame = drivelike(3000);
  const auto firstBlock = [](const std::string& packed) {
    return packed.empty() ? -1 : (static_cast<unsigned char>(packed[0]) >> 1) & 3;
  };
  EXPECT_EQ(firstBlock(deflated(frame, sim::DeflateBlocks::fixedOrStored)), 1);
  EXPECT_EQ(firstBlock(deflated(noise, sim::DeflateBlocks::fixedOrStored)), 0);
  // Left free, zlib takes dynamic codes for the same frame: the choice is what keeps them out.
  EXPECT_EQ(firstBlock(deflated(frame)), 2);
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
