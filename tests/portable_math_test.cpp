// The plugin's own sin, cos and atan2 against the exact value rounded to the nearest double
// (worked out to 400 bits): arguments where C libraries round the other way, next to multiples
// of pi/2, small, tiny and subnormal ones, signed zeros, infinities, NaN and huge ratios. The same
// file also runs against a copy built with a consumer's flags (contraction into fused
// multiply-adds, fast-math), which must give the same bits.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>

#include "base/PortableMath.h"

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kMax = std::numeric_limits<double>::max();
constexpr double kSmallestSubnormal = 0x1p-1074;
constexpr double kPi = 0x1.921fb54442d18p+1;
constexpr double kHalfPi = 0x1.921fb54442d18p+0;

// The same double, the sign of zero included; any NaN matches NaN.
testing::AssertionResult sameDouble(double actual, double expected) {
  if (std::isnan(expected)
          ? std::isnan(actual)
          : std::bit_cast<std::uint64_t>(actual) == std::bit_cast<std::uint64_t>(expected)) {
    return testing::AssertionSuccess();
  }
  return testing::AssertionFailure() << std::hexfloat << actual << ", expected " << expected;
}

struct SinCosCase {
  double x;
  double sin;
  double cos;
};

TEST(PortableMath, SinAndCosAreCorrectlyRoundedOnTheHardCases) {
  const SinCosCase cases[] = {
      // glibc 2.36 and mingw-w64 round one of these a unit the other way.
      {-0x1.99d3da1d9b84fp+2, -0x1.ebd8a3e460259p-4, 0x1.fc4b98e1033a6p-1},
      {0x1.22fa592baa1e2p+3, 0x1.4d7bd6c23412dp-2, -0x1.e41684322a31fp-1},
      {-0x1.330426b220d6p+0, -0x1.dd12193be71c9p-1, 0x1.73bd4ac9f1f69p-2},
      // Within 2^-85 of their size from a halfway point, next to pi/4 (the cos below it, the
      // sin above it, both from the cos series), where terms of the series summed in plain
      // doubles would put them a unit off, one way or the other.
      {0x1.8581f09c48177p-1, 0x1.610234341d8a4p-1, 0x1.72d952dca8305p-1},
      {0x1.91ba17e02c382p-1, 0x1.69c2050858050p-1, 0x1.6a51b984eba72p-1},
      {0x1.8c908d123f3b3p-1, 0x1.661621f40b283p-1, 0x1.6df2bdb46272ap-1},
      {0x1.8f733557f0245p-1, 0x1.68249fbf07816p-1, 0x1.6beca5fb67159p-1},
      {0x1.93243adf34398p-1, 0x1.6ac1ef0203f08p-1, 0x1.69518011a452cp-1},
      {0x1.9583ef01aff2cp-1, 0x1.6c6dca55d555cp-1, 0x1.67a1f168fbf0bp-1},
      {0x1.9701ece43df33p-1, 0x1.6d79b5269d153p-1, 0x1.6691a9023c855p-1},
      // Next to multiples of pi/2, where the reduction cancels most bits; the first three are
      // the doubles nearest to a multiple of pi/2 within the limit (k = 204551, 409102, 554999).
      {0x1.39c6fd67805a7p+18, -1.0, -0x1.988efe18ff83fp-55},
      {0x1.39c6fd67805a7p+19, 0x1.988efe18ff83fp-54, -1.0},
      {0x1.a9adcc7f96cf0p+19, -1.0, -0x1.d2a4f27e8c119p-52},
      {0x1.921fb54442d18p+0, 1.0, 0x1.1a62633145c07p-54},
      {0x1.921fb54442d18p+1, 0x1.1a62633145c07p-53, -1.0},
      {0x1.2d97c7f3321d2p+2, -1.0, -0x1.a79394c9e8a0ap-53},
      {0x1.921fb54442d18p+2, -0x1.1a62633145c07p-52, 1.0},
      // Large arguments, up to the limit.
      {0x1.1d732d4c5e88p+16, 0x1.f9605332fa705p-1, -0x1.485c85bd78721p-3},
      {0x1.a6e6c500190ccp+18, 0x1.f6bf2dc7e8c83p-1, 0x1.8399e10c5d6f1p-3},
      {-kPortableTrigLimit, 0x1.6664b2568d867p-2, 0x1.df9df9906d32cp-1},
      // Small ones, summed from their first terms: this cos lies within 2^-54 units of a
      // halfway point, closer than a double-double holds it.
      {0x1.37b1311fb4936p-22, 0x1.37b1311fb48e9p-22, 0x1.ffffffffffe85p-1},
      {0x1.fffffffffffffp-21, 0x1.ffffffffffaaap-21, 0x1.ffffffffffp-1},
      {-0x1p-20, -0x1.ffffffffffaabp-21, 0x1.ffffffffffp-1},
      {0x1p-30, 0x1p-30, 1.0},
      {0x1.fffffffffffffp-31, 0x1.fffffffffffffp-31, 1.0},
      // Tiny, subnormal and zero: sin x is x, sign of zero included.
      {0x1p-600, 0x1p-600, 1.0},
      {-kSmallestSubnormal, -kSmallestSubnormal, 1.0},
      {0.0, 0.0, 1.0},
      {-0.0, -0.0, 1.0},
      // No value: infinities, NaN, and beyond the limit.
      {kInf, kNaN, kNaN},
      {-kInf, kNaN, kNaN},
      {kNaN, kNaN, kNaN},
      {std::nextafter(kPortableTrigLimit, kInf), kNaN, kNaN},
      {-1.0e9, kNaN, kNaN},
  };
  for (const SinCosCase& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hexfloat << c.x);
    EXPECT_TRUE(sameDouble(portableSin(c.x), c.sin));
    EXPECT_TRUE(sameDouble(portableCos(c.x), c.cos));
  }
}

struct Atan2Case {
  double y;
  double x;
  double angle;
};

TEST(PortableMath, Atan2IsCorrectlyRoundedOnTheHardCases) {
  const Atan2Case cases[] = {
      {-0x1.1ad1eep+9, 0x1.35a7cep+12, -0x1.d19ce9c00a4e4p-4},
      {0x1.22fa9cp+7, 0x1.9f5d8ap+10, 0x1.65c33413477e7p-4},
      {-0x1.54fc5b34a752p+9, 0x1.104eb2a5cca36p+12, -0x1.3dfc3d0404707p-3},
      {1.0, -1.0, 0x1.2d97c7f3321d2p+1},  // 3 pi / 4
      // Within 2^-54 units of a halfway point (C libraries differ on it), and its mirror.
      {0x1.2b6521d6d60e1p-22, 1.0, 0x1.2b6521d6d6059p-22},
      {-0x1.2b6521d6d60e1p-22, -1.0, -0x1.921fb2ed788ddp+1},
      // Where a build with contraction into fused multiply-adds is a unit off.
      {0x1.0602a575ced36p+11, 0x1.6eb775cc83fc8p+10, 0x1.eb9ec455d657ap-1},
      {-0x1.5959a10e3785ep+10, 0x1.f1778ee743264p+11, -0x1.561d6b21829cfp-2},
      {0x1.055b5dfb4f14p+12, -0x1.47eef64965304p+10, 0x1.dff0361c045abp+0},
      {-0x1.4e8abe1b51fep+9, 0x1.19c8306c44f7p+9, -0x1.bdd8bedfd68eep-1},
      {-0x1.c84a37b0efe0ep+11, -0x1.0bc0ef1a08bcp+11, -0x1.0cfc921e539fep+1},
      {0x1.82d76a5314c9p+10, -0x1.a8adf27a2572cp+10, 0x1.338e8486d4b17p+1},
      {0x1.32f76055e82eap+11, -0x1.d41dad8efe846p+11, 0x1.47d4f91fdf5cdp+1},
      {-0x1.2a667baa6c4eep+12, 0x1.ae94d61d78fe8p+11, -0x1.e43f8f28453f5p-1},
      // Next to the axes.
      {-0x1p-80, -1.0, -kPi},
      {0x1p-1022, -1.0, kPi},
      {0x1.8p+3, 0x1p-1000, kHalfPi},
      {-3.0, -0x1p-60, -kHalfPi},
      // Small and tiny ratios: t - t^3/3, then t itself; subnormal results rounded once.
      {0x1.5p-25, 0x1.3p-3, 0x1.1af286bca1a7fp-22},
      {0x1.0000000000003p+0, 0x1.8p+61, 0x1.5555555555559p-62},
      {0x1.8p-1000, 0x1p+60, 0x1.8p-1060},
      {1.0, 0x1p+1023, 0x1p-1023},
      {kSmallestSubnormal, 1.0, kSmallestSubnormal},
      {3 * kSmallestSubnormal, 2.0, kSmallestSubnormal},  // 1.5 units, and atan is below
      {kSmallestSubnormal, 2.0, 0.0},  // halfway to zero, and atan is just below: zero
      {-kSmallestSubnormal, 4.0, -0.0},
      {-1e-300, 1e300, -0.0},
      // Huge ratios.
      {kMax, kSmallestSubnormal, kHalfPi},
      {kSmallestSubnormal, kMax, 0.0},
      {-kSmallestSubnormal, -kMax, -kPi},
      {1e300, -1e-300, kHalfPi},
      // Signed zeros: the sign of y, and pi for a negative x (or -0).
      {0.0, 1.0, 0.0},
      {-0.0, 1.0, -0.0},
      {0.0, -1.0, kPi},
      {-0.0, -1.0, -kPi},
      {0.0, 0.0, 0.0},
      {-0.0, 0.0, -0.0},
      {0.0, -0.0, kPi},
      {-0.0, -0.0, -kPi},
      {1.0, 0.0, kHalfPi},
      {-1.0, -0.0, -kHalfPi},
      // Infinities.
      {kInf, kInf, 0x1.921fb54442d18p-1},
      {-kInf, kInf, -0x1.921fb54442d18p-1},
      {kInf, -kInf, 0x1.2d97c7f3321d2p+1},
      {-kInf, -kInf, -0x1.2d97c7f3321d2p+1},
      {kInf, -5.0, kHalfPi},
      {-kInf, 0.0, -kHalfPi},
      {5.0, kInf, 0.0},
      {-5.0, kInf, -0.0},
      {5.0, -kInf, kPi},
      {-5.0, -kInf, -kPi},
      // NaN.
      {kNaN, 1.0, kNaN},
      {1.0, kNaN, kNaN},
      {kInf, kNaN, kNaN},
  };
  for (const Atan2Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hexfloat << c.y << ", " << c.x);
    EXPECT_TRUE(sameDouble(portableAtan2(c.y, c.x), c.angle));
  }
}

// Across the range the plugin uses, never more than a few units from the C library's value
// (glibc's is within a unit of the exact one; Wine's msvcrt is two off next to 3 pi).
TEST(PortableMath, AgreesWithTheCLibraryWithinAFewUnits) {
  std::mt19937_64 random(20);
  std::uniform_real_distribution<double> angle(-10.0, 10.0);
  std::uniform_real_distribution<double> coordinate(-5000.0, 5000.0);
  constexpr int kUnits = 4;
  const auto withinAFewUnits = [](double a, double b) {
    for (int step = 0; step < kUnits && a != b; ++step) a = std::nextafter(a, b);
    return a == b;
  };
  for (int i = 0; i < 20000; ++i) {
    const double x = angle(random);
    ASSERT_TRUE(withinAFewUnits(portableSin(x), std::sin(x))) << x;
    ASSERT_TRUE(withinAFewUnits(portableCos(x), std::cos(x))) << x;
    const double dy = coordinate(random);
    const double dx = coordinate(random);
    ASSERT_TRUE(withinAFewUnits(portableAtan2(dy, dx), std::atan2(dy, dx))) << dy << ", " << dx;
  }
}

}  // namespace
