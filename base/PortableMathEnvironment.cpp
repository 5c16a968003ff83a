// The environment tested by doing arithmetic in it: the rounding mode the C library reports can
// differ from the one the arithmetic uses (x86 has two units), and flush-to-zero has no standard
// name at all.
#include "base/PortableMathEnvironment.h"

#include <bit>
#include <cfenv>
#include <cstdint>

// As in PortableMath.cpp: the sums below are meant as written (the build also turns fast-math
// off for this file).
#if defined(__clang__)
#pragma float_control(precise, on)
#endif

namespace {

// Read at run time, so that the compiler cannot work the sums out in its own environment.
volatile double gOne = 1.0;
volatile double gSmallNormal = 0x1p-1000;
volatile double gSmallestSubnormal = 0x1p-1074;

bool sameBits(double a, double b) {
  return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

bool roundsToNearestEven() {
  const double one = gOne;
  const double nextUp = 1.0 + 0x1p-52;
  // Three quarters of a unit up, a quarter down, on both sides of zero; halfway to the even
  // neighbour, whether that is below or above.
  const bool nearest = one + 0x1.8p-53 == nextUp && one + 0x1p-54 == 1.0 &&
                       -one - 0x1.8p-53 == -nextUp && -one - 0x1p-54 == -1.0;
  const bool tiesToEven = one + 0x1p-53 == 1.0 && one * nextUp + 0x1p-53 == 1.0 + 0x1p-51;
  return nearest && tiesToEven;
}

bool keepsSubnormals() {
  // A subnormal result (flush-to-zero makes it 0) and a subnormal operand (denormals-are-zero
  // reads it as 0), compared bit for bit: a comparison would read it as zero too.
  return sameBits(gSmallNormal * 0x1p-60, 0x1p-1060) &&
         sameBits(gSmallestSubnormal * gOne, 0x1p-1074) &&
         sameBits(gSmallestSubnormal + gSmallestSubnormal, 0x1p-1073);
}

}  // namespace

bool portableMathEnvironmentHolds() {
#if defined(FE_TONEAREST)
  if (std::fegetround() != FE_TONEAREST) return false;
#endif
  return roundsToNearestEven() && keepsSubnormals();
}
