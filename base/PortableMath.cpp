// Correctly rounded sin, cos and atan2 in double-double arithmetic: reduction by pi/2 against a
// four-part pi/2, Taylor series on [-pi/4, pi/4], and for atan2 one Newton step from the C
// library's value. The result is the double-double value (good to about 2^-85) rounded once,
// which is the exact value rounded except when that lies that close to a halfway point.
#include "base/PortableMath.h"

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

// Taylor coefficients, (-1)^n / (2n + 1)! for sin and (-1)^n / (2n)! for cos, as
// double-doubles. On |r| <= pi/4 and a little, the terms left out are below 2^-110.
constexpr int kSeriesTerms = 16;
constexpr Double2 kSinCoefficients[kSeriesTerms] = {
    {0x1.0000000000000p+0, 0x0.0p+0},
    {-0x1.5555555555555p-3, -0x1.5555555555555p-57},
    {0x1.1111111111111p-7, 0x1.1111111111111p-63},
    {-0x1.a01a01a01a01ap-13, -0x1.a01a01a01a01ap-73},
    {0x1.71de3a556c734p-19, -0x1.c154f8ddc6c00p-73},
    {-0x1.ae64567f544e4p-26, 0x1.c062e06d1f209p-80},
    {0x1.6124613a86d09p-33, 0x1.f28e0cc748ebep-87},
    {-0x1.ae7f3e733b81fp-41, -0x1.1d8656b0ee8cbp-97},
    {0x1.952c77030ad4ap-49, 0x1.ac981465ddc6cp-103},
    {-0x1.2f49b46814157p-57, -0x1.2650f61dbdcb4p-112},
    {0x1.71b8ef6dcf572p-66, -0x1.d043ae40c4647p-120},
    {-0x1.761b41316381ap-75, 0x1.3423c7d91404fp-130},
    {0x1.3f3ccdd165fa9p-84, -0x1.58ddadf344487p-139},
    {-0x1.d1ab1c2dccea3p-94, -0x1.054d0c78aea14p-149},
    {0x1.259f98b4358adp-103, 0x1.eaf8c39dd9bc5p-157},
    {-0x1.434d2e783f5bcp-113, -0x1.0b87b91be9affp-167},
};
constexpr Double2 kCosCoefficients[kSeriesTerms] = {
    {0x1.0000000000000p+0, 0x0.0p+0},
    {-0x1.0000000000000p-1, 0x0.0p+0},
    {0x1.5555555555555p-5, 0x1.5555555555555p-59},
    {-0x1.6c16c16c16c17p-10, 0x1.f49f49f49f49fp-65},
    {0x1.a01a01a01a01ap-16, 0x1.a01a01a01a01ap-76},
    {-0x1.27e4fb7789f5cp-22, -0x1.cbbc05b4fa99ap-76},
    {0x1.1eed8eff8d898p-29, -0x1.2aec959e14c06p-83},
    {-0x1.93974a8c07c9dp-37, -0x1.05d6f8a2efd1fp-92},
    {0x1.ae7f3e733b81fp-45, 0x1.1d8656b0ee8cbp-101},
    {-0x1.6827863b97d97p-53, -0x1.eec01221a8b0bp-107},
    {0x1.e542ba4020225p-62, 0x1.ea72b4afe3c2fp-120},
    {-0x1.0ce396db7f853p-70, 0x1.aebcdbd20331cp-124},
    {0x1.f2cf01972f578p-80, -0x1.9ada5fcc1ab14p-135},
    {-0x1.88e85fc6a4e5ap-89, 0x1.71c37ebd16540p-143},
    {0x1.0a18a2635085dp-98, 0x1.b9e2e28e1aa54p-153},
    {-0x1.3932c5047d60ep-108, -0x1.832b7b530a627p-162},
};
// The terms from this one on are below 2^-36 of the sum: plain doubles carry them well enough.
constexpr int kFirstPlainTerm = 6;

// The polynomial sum of c[n] z^n by Horner's rule: the small terms in doubles, the large ones in
// double-doubles.
Double2 series(const Double2 (&c)[kSeriesTerms], Double2 z) {
  double tail = c[kSeriesTerms - 1].hi;
  for (int n = kSeriesTerms - 2; n >= kFirstPlainTerm; --n) tail = tail * z.hi + c[n].hi;
  Double2 sum{tail, 0.0};
  for (int n = kFirstPlainTerm - 1; n >= 0; --n) sum = add(multiply(sum, z), c[n]);
  return sum;
}

Double2 sinSeries(Double2 r) {
  return multiply(r, series(kSinCoefficients, multiply(r, r)));
}

Double2 cosSeries(Double2 r) {
  return series(kCosCoefficients, multiply(r, r));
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
