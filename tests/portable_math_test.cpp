// The plugin's own sin, cos and atan2: the exact value rounded to the nearest double (values
// worked out to 400 bits), including arguments where C libraries round the other way, and the
// special cases of the C functions.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "base/PortableMath.h"

namespace {

struct SinCosCase {
  double x;
  double sin;
  double cos;
};

TEST(PortableMath, SinAndCosAreCorrectlyRounded) {
  const SinCosCase cases[] = {
      // glibc 2.36 and mingw-w64 round one of these a unit the other way.
      {-0x1.99d3da1d9b84fp+2, -0x1.ebd8a3e460259p-4, 0x1.fc4b98e1033a6p-1},
      {0x1.22fa592baa1e2p+3, 0x1.4d7bd6c23412dp-2, -0x1.e41684322a31fp-1},
      {-0x1.330426b220d6p+0, -0x1.dd12193be71c9p-1, 0x1.73bd4ac9f1f69p-2},
      // Next to multiples of pi/2, where the reduction cancels most bits.
      {0x1.921fb54442d18p+0, 1.0, 0x1.1a62633145c07p-54},
      {0x1.921fb54442d18p+1, 0x1.1a62633145c07p-53, -1.0},
      // Large arguments, up to the limit.
      {0x1.1d732d4c5e88p+16, 0x1.f9605332fa705p-1, -0x1.485c85bd78721p-3},
      {0x1.a6e6c500190ccp+18, 0x1.f6bf2dc7e8c83p-1, 0x1.8399e10c5d6f1p-3},
      {-kPortableTrigLimit, 0x1.6664b2568d867p-2, 0x1.df9df9906d32cp-1},
      // Tiny ones.
      {0x1p-30, 0x1p-30, 1.0},
      {0.0, 0.0, 1.0},
  };
  for (const SinCosCase& c : cases) {
    SCOPED_TRACE(c.x);
    EXPECT_EQ(portableSin(c.x), c.sin);
    EXPECT_EQ(portableCos(c.x), c.cos);
  }
  EXPECT_TRUE(std::signbit(portableSin(-0.0)));
  for (double bad :
       {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
        std::numeric_limits<double>::quiet_NaN()}) {
    EXPECT_TRUE(std::isnan(portableSin(bad)));
    EXPECT_TRUE(std::isnan(portableCos(bad)));
  }
  // Beyond the limit: the C library's value (volatile: not folded at compile time), which is
  // only close: Wine's is 1e-12 off here.
  volatile double far = 1.0e9;
  EXPECT_NEAR(portableSin(far), 0.5458434494486996, 1e-9);
}

struct Atan2Case {
  double y;
  double x;
  double angle;
};

TEST(PortableMath, Atan2IsCorrectlyRoundedWithTheCLibrarysSpecialCases) {
  constexpr double kPi = 0x1.921fb54442d18p+1;
  constexpr double kInf = std::numeric_limits<double>::infinity();
  const Atan2Case cases[] = {
      {-0x1.1ad1eep+9, 0x1.35a7cep+12, -0x1.d19ce9c00a4e4p-4},
      {0x1.22fa9cp+7, 0x1.9f5d8ap+10, 0x1.65c33413477e7p-4},
      {-0x1.54fc5b34a752p+9, 0x1.104eb2a5cca36p+12, -0x1.3dfc3d0404707p-3},
      {1.0, -1.0, 0x1.2d97c7f3321d2p+1},  // 3 pi / 4
      {-0x1p-80, -1.0, -kPi},             // just below the negative x axis
      {0x1.8p+3, 0x1p-1000, kPi / 2},     // just right of the positive y axis
      {0.0, -1.0, kPi},                   // on the axes: exact
      {-0.0, -1.0, -kPi},
      {1.0, 0.0, kPi / 2},
      {-1.0, 0.0, -kPi / 2},
      {kInf, kInf, kPi / 4},
      {1.0e300, 1.0e-300, kPi / 2},  // far apart magnitudes
  };
  for (const Atan2Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.y << ", " << c.x);
    EXPECT_EQ(portableAtan2(c.y, c.x), c.angle);
  }
  EXPECT_TRUE(std::signbit(portableAtan2(-0.0, 1.0)));
  EXPECT_TRUE(std::isnan(portableAtan2(std::numeric_limits<double>::quiet_NaN(), 1.0)));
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
