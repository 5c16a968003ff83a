// Correctly rounded sin, cos and atan2 in double-double arithmetic (about 106 bits): reduction
// by pi/2 against a three-part pi/2, Taylor series on [-pi/4, pi/4], and for atan2 one Newton
// step from the C library's value. The result is the double-double value rounded once, which is
// the exact value rounded except when that lies within about 2^-100 of a halfway point.
#include "exercise/PortableMath.h"

#include <cmath>
#include <limits>

namespace {

// An unevaluated sum hi + lo with |lo| <= ulp(hi) / 2.
struct Double2 {
  double hi;
  double lo;
};

Double2 twoSum(double a, double b) {
  const double s = a + b;
  const double v = s - a;
  const double e = (a - (s - v)) + (b - v);
  return {s, e};
}

Double2 quickTwoSum(double a, double b) {  // |a| >= |b|
  const double s = a + b;
  return {s, b - (s - a)};
}

// Dekker's exact product, without relying on a fused multiply-add.
Double2 twoProduct(double a, double b) {
  constexpr double kSplitter = 134217729.0;  // 2^27 + 1
  const double p = a * b;
  const double ta = kSplitter * a;
  const double aHi = ta - (ta - a);
  const double aLo = a - aHi;
  const double tb = kSplitter * b;
  const double bHi = tb - (tb - b);
  const double bLo = b - bHi;
  const double e = ((aHi * bHi - p) + aHi * bLo + aLo * bHi) + aLo * bLo;
  return {p, e};
}

Double2 add(Double2 a, Double2 b) {
  const Double2 s = twoSum(a.hi, b.hi);
  const Double2 t = twoSum(a.lo, b.lo);
  Double2 r = quickTwoSum(s.hi, s.lo + t.hi);
  return quickTwoSum(r.hi, r.lo + t.lo);
}

Double2 multiply(Double2 a, Double2 b) {
  const Double2 p = twoProduct(a.hi, b.hi);
  return quickTwoSum(p.hi, p.lo + (a.hi * b.lo + a.lo * b.hi));
}

Double2 multiply(Double2 a, double b) {
  const Double2 p = twoProduct(a.hi, b);
  return quickTwoSum(p.hi, p.lo + a.lo * b);
}

Double2 negate(Double2 a) {
  return {-a.hi, -a.lo};
}

// x / d as a double-double, for a double d.
Double2 divide(Double2 a, double d) {
  const double q = a.hi / d;
  const Double2 back = twoProduct(q, d);  // q * d exactly
  const double remainder = ((a.hi - back.hi) - back.lo + a.lo) / d;
  return quickTwoSum(q, remainder);
}

// pi/2 in four parts; the first two have 33 significant bits, so that k times them is exact
// for every k of an argument within kPortableTrigLimit (k < 2^20).
constexpr double kHalfPi1 = 0x1.921fb54400000p+0;
constexpr double kHalfPi2 = 0x1.0b4611a600000p-34;
constexpr double kHalfPi3 = 0x1.3198a2e037073p-69;
constexpr double kHalfPi4 = 0x1.129024e088a68p-123;
constexpr double kPi = 0x1.921fb54442d18p+1;
constexpr double kHalfPi = 0x1.921fb54442d18p+0;

// x - k pi/2 as a double-double.
Double2 reduce(double x, double k) {
  Double2 r = twoSum(x, -k * kHalfPi1);
  r = add(r, Double2{-k * kHalfPi2, 0.0});
  r = add(r, negate(twoProduct(k, kHalfPi3)));
  return add(r, Double2{-k * kHalfPi4, 0.0});
}

// Taylor series for |r| <= pi/4 and a little: the terms left out are below 2^-110.
constexpr int kSeriesTerms = 15;

// sin r = r (1 - r^2/(2*3) (1 - r^2/(4*5) (1 - ...))), from the innermost factor out.
Double2 sinSeries(Double2 r) {
  const Double2 r2 = multiply(r, r);
  Double2 sum{1.0, 0.0};
  for (int n = kSeriesTerms; n >= 1; --n) {
    const double divisor = static_cast<double>((2 * n) * (2 * n + 1));
    sum = add(Double2{1.0, 0.0}, negate(divide(multiply(r2, sum), divisor)));
  }
  return multiply(r, sum);
}

// cos r = 1 - r^2/(1*2) (1 - r^2/(3*4) (1 - ...)).
Double2 cosSeries(Double2 r) {
  const Double2 r2 = multiply(r, r);
  Double2 sum{1.0, 0.0};
  for (int n = kSeriesTerms; n >= 1; --n) {
    const double divisor = static_cast<double>((2 * n - 1) * (2 * n));
    sum = add(Double2{1.0, 0.0}, negate(divide(multiply(r2, sum), divisor)));
  }
  return sum;
}

// sin (cosine false) or cos (cosine true) of x as a double-double.
Double2 sinOrCos(double x, bool cosine) {
  const double k = std::nearbyint(x / kHalfPi);
  const Double2 r = reduce(x, k);
  // Quadrant: sin(r + q pi/2) is sin r, cos r, -sin r, -cos r for q = 0..3; cos adds one.
  int quadrant = static_cast<int>(std::fmod(k, 4.0));
  if (quadrant < 0) quadrant += 4;
  if (cosine) quadrant = (quadrant + 1) % 4;
  switch (quadrant) {
    case 0:
      return sinSeries(r);
    case 1:
      return cosSeries(r);
    case 2:
      return negate(sinSeries(r));
    default:
      return negate(cosSeries(r));
  }
}

double rounded(Double2 value) {
  return value.hi + value.lo;
}

}  // namespace

double portableSin(double x) {
  if (!std::isfinite(x)) return std::numeric_limits<double>::quiet_NaN();
  if (std::fabs(x) > kPortableTrigLimit) return std::sin(x);
  if (x == 0.0) return x;  // keeps the sign of zero
  return rounded(sinOrCos(x, false));
}

double portableCos(double x) {
  if (!std::isfinite(x)) return std::numeric_limits<double>::quiet_NaN();
  if (std::fabs(x) > kPortableTrigLimit) return std::cos(x);
  return rounded(sinOrCos(x, true));
}

double portableAtan2(double y, double x) {
  // The special cases (zeros, infinities, NaN) and the exact axis angles, as the C library
  // gives them; they are exact and the same everywhere.
  if (!std::isfinite(x) || !std::isfinite(y) || x == 0.0 || y == 0.0) return std::atan2(y, x);
  // Scale both alike so that the Newton step below neither overflows nor underflows.
  int exponent = 0;
  std::frexp(std::fmax(std::fabs(x), std::fabs(y)), &exponent);
  const double sx = std::ldexp(x, -exponent);
  const double sy = std::ldexp(y, -exponent);
  // a0, within an ulp or two of the angle; one Newton step on f(a) = x sin a - y cos a
  // gives a0 + d with an error of the order of the square of a0's.
  const double a0 = std::atan2(sy, sx);
  const Double2 s = sinOrCos(a0, false);
  const Double2 c = sinOrCos(a0, true);
  const Double2 f = add(multiply(s, sx), negate(multiply(c, sy)));
  const Double2 slope = add(multiply(c, sx), multiply(s, sy));
  const double d = -(f.hi + f.lo) / (slope.hi + slope.lo);
  const Double2 angle = add(Double2{a0, 0.0}, Double2{d, 0.0});
  // Keep the result within [-pi, pi] as atan2 does.
  if (angle.hi > kPi) return kPi;
  if (angle.hi < -kPi) return -kPi;
  return rounded(angle);
}
