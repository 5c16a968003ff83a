// The check of the floating-point environment the portable math needs: it holds in a plain
// program and fails under each other rounding mode, under flush-to-zero and under
// denormals-are-zero, including modes set in the SSE unit alone, behind the C library's back.
#include <gtest/gtest.h>

#include <cfenv>

#include "base/PortableMath.h"
#include "base/PortableMathEnvironment.h"

#if defined(__SSE2__) || defined(_M_X64)
#include <xmmintrin.h>
#define CORVANE_TEST_MXCSR 1
#endif

namespace {

// Each case changes the environment; the fixture puts the one it found back.
class PortableMathEnvironment : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(std::fegetenv(&saved_), 0);
#if defined(CORVANE_TEST_MXCSR)
    savedCsr_ = _mm_getcsr();
#endif
  }
  void TearDown() override {
#if defined(CORVANE_TEST_MXCSR)
    _mm_setcsr(savedCsr_);
#endif
    ASSERT_EQ(std::fesetenv(&saved_), 0);
  }

 private:
  std::fenv_t saved_{};
#if defined(CORVANE_TEST_MXCSR)
  unsigned savedCsr_ = 0;
#endif
};

TEST_F(PortableMathEnvironment, HoldsInAPlainProgram) {
  EXPECT_TRUE(portableMathEnvironmentHolds());
}

TEST_F(PortableMathEnvironment, FailsUnderTheOtherRoundingModes) {
  for (const int mode : {FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO}) {
    SCOPED_TRACE(mode);
    ASSERT_EQ(std::fesetround(mode), 0);
    EXPECT_FALSE(portableMathEnvironmentHolds());
    ASSERT_EQ(std::fesetround(FE_TONEAREST), 0);
    EXPECT_TRUE(portableMathEnvironmentHolds());
  }
}

#if defined(CORVANE_TEST_MXCSR)
struct CsrCase {
  const char* name;
  unsigned bits;
};

// Set in the SSE unit's control register only, as a program linked with -ffast-math sets
// flush-to-zero and denormals-are-zero; the C library's rounding mode still says "nearest".
TEST_F(PortableMathEnvironment, FailsUnderFlushToZeroAndSseOnlyRounding) {
  const CsrCase cases[] = {
      {"flush to zero", 0x8000},
      {"denormals are zero", 0x0040},
      {"both, as -ffast-math sets them", 0x8040},
      {"rounding down", 0x2000},
      {"rounding up", 0x4000},
      {"rounding toward zero", 0x6000},
  };
  const unsigned plain = _mm_getcsr();
  for (const CsrCase& c : cases) {
    SCOPED_TRACE(c.name);
    _mm_setcsr(plain | c.bits);
    const bool holds = portableMathEnvironmentHolds();
    _mm_setcsr(plain);
    EXPECT_FALSE(holds);
  }
  EXPECT_TRUE(portableMathEnvironmentHolds());
}

// What the check guards against: under flush-to-zero a subnormal angle comes out as zero.
TEST_F(PortableMathEnvironment, FlushToZeroChangesTheResults) {
  const double y = 0x1p-1060;
  const double plain = portableAtan2(y, 1.0);
  _mm_setcsr(_mm_getcsr() | 0x8040);
  const double flushed = portableAtan2(y, 1.0);
  _mm_setcsr(_mm_getcsr() & ~0x8040U);
  EXPECT_EQ(plain, y);
  EXPECT_NE(flushed, y);
}
#endif

}  // namespace
