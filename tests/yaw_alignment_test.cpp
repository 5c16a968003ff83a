// alignYaws: comparing two yaws across the wrap at half a turn.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "exercises/YawAlignment.h"

namespace {

constexpr std::int64_t kIntMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t kIntMax = std::numeric_limits<std::int32_t>::max();

// The rule as stated, one turn at a time; only usable for small differences.
void alignStepByStep(std::int64_t& first, std::int64_t& second) {
  while (first - second > 32768 || second - first > 32768) {
    if (first < second) {
      first += 65536;
    } else {
      second += 65536;
    }
  }
}

struct AlignCase {
  std::int64_t first;
  std::int64_t second;
  std::int64_t alignedFirst;
  std::int64_t alignedSecond;
};

TEST(AlignYaws, KnownPairs) {
  const AlignCase cases[] = {
      {32760, -32760, 32760, 32776},  // the wrap: 16 units apart
      {-32760, 32760, 32776, 32760},  // same pair, other order: the smaller one moves
      {0, 32768, 0, 32768},           // exactly half a turn: left as it is
      {32768, 0, 32768, 0},
      {0, 32769, 65536, 32769},       // one more: aligned
      {49152, -16384, 49152, 49152},  // a full turn apart: equal
      {-32768, 32767, 32768, 32767},  // extremes of a 16-bit yaw: 1 apart
      {5, 5, 5, 5},
      {0, 300000, 327680, 300000},                             // several turns added at once
      {kIntMin, kIntMax, kIntMin + 65536LL * 65536, kIntMax},  // no overflow: 1 apart
      {kIntMax, kIntMin, kIntMax, kIntMin + 65536LL * 65536},
      {kIntMin, kIntMin, kIntMin, kIntMin},
      {kIntMin, 0, kIntMin + 32768LL * 65536, 0},
  };
  for (const AlignCase& c : cases) {
    std::int64_t first = c.first;
    std::int64_t second = c.second;
    alignYaws(first, second);
    EXPECT_EQ(first, c.alignedFirst) << c.first << " vs " << c.second;
    EXPECT_EQ(second, c.alignedSecond) << c.first << " vs " << c.second;
  }
}

void expectSameAsStepByStep(std::int64_t a, std::int64_t b) {
  std::int64_t expectedFirst = a;
  std::int64_t expectedSecond = b;
  alignStepByStep(expectedFirst, expectedSecond);
  std::int64_t first = a;
  std::int64_t second = b;
  alignYaws(first, second);
  EXPECT_EQ(first, expectedFirst) << a << " vs " << b;
  EXPECT_EQ(second, expectedSecond) << a << " vs " << b;
}

TEST(AlignYaws, MatchesTheStepByStepRule) {
  // A spread of pairs up to several turns apart, on both sides of zero.
  for (std::int64_t a = -400000; a <= 400000; a += 7919) {
    for (std::int64_t b = -400000; b <= 400000; b += 6007) expectSameAsStepByStep(a, b);
  }
  // Differences on and next to each point where one more turn is needed.
  for (const std::int64_t base : {-100000LL, -1LL, 0LL, 12345LL}) {
    for (std::int64_t turns = 0; turns < 5; ++turns) {
      for (const std::int64_t nudge : {-1LL, 0LL, 1LL}) {
        const std::int64_t difference = 32768 + turns * 65536 + nudge;
        expectSameAsStepByStep(base, base + difference);
        expectSameAsStepByStep(base + difference, base);
      }
    }
  }
}

}  // namespace
