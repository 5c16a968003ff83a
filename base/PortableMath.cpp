// sin, cos and atan2 in double-double arithmetic (+, -, *, / only): reduction by pi/2 against a
// four-part pi/2, Taylor series on [-pi/4, pi/4], atan from a table of atan(i/8) and a series;
// small arguments through their leading terms, summed exactly and rounded once.
#include "base/PortableMath.h"

#include <bit>
#include <cstdint>
#include <limits>

// Every operation below must round as written: a fused multiply-add would change the error terms
// the exact products and sums depend on, and fast-math would drop them. The build also compiles
// this file with -ffp-contract=off (and -fno-fast-math for g++); these say the same to compilers
// that read pragmas. For clang the order matters: float_control(precise, on) turns contraction
// back on, so contract(off) comes after it. (clang's -ffp-contract=fast fuses in the code
// generator whatever the pragmas say; only the build's -ffp-contract=off, last on the command
// line, undoes it.)
#if defined(__clang__)
#pragma float_control(precise, on)
#pragma clang fp contract(off)
#elif defined(__GNUC__)
#pragma GCC optimize("fp-contract=off")
#elif defined(_MSC_VER)
#pragma fp_contract(off)
#endif

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

bool isFinite(double x) {
  return x - x == 0.0;  // NaN for infinities and NaN
}

double magnitude(double x) {
  return std::bit_cast<double>(std::bit_cast<std::uint64_t>(x) & ~(std::uint64_t{1} << 63));
}

double withSignOf(double value, double sign) {
  return (std::bit_cast<std::uint64_t>(sign) >> 63) != 0 ? -value : value;
}

// 2^e for -1022 <= e <= 1023.
double powerOfTwo(int e) {
  return std::bit_cast<double>(static_cast<std::uint64_t>(e + 1023) << 52);
}

// x 2^e, exact whenever the result is representable.
double scaled(double x, int e) {
  while (e > 1000) {
    x *= powerOfTwo(1000);
    e -= 1000;
  }
  while (e < -1000) {
    x *= powerOfTwo(-1000);
    e += 1000;
  }
  return x * powerOfTwo(e);
}

// For finite x > 0: x = m 2^e with 1 <= m < 2.
double mantissa(double x, int& e) {
  int bias = 0;
  if (x < powerOfTwo(-1022)) {  // subnormal
    x *= powerOfTwo(60);
    bias = 60;
  }
  const std::uint64_t bits = std::bit_cast<std::uint64_t>(x);
  e = static_cast<int>(bits >> 52) - 1023 - bias;
  return std::bit_cast<double>((bits & ((std::uint64_t{1} << 52) - 1)) |
                               (std::uint64_t{1023} << 52));
}

// The integer nearest to v (ties to even), for |v| < 2^51.
double nearestInteger(double v) {
  constexpr double kShift = 0x1.8p52;
  return v >= 0.0 ? (v + kShift) - kShift : (v - kShift) + kShift;
}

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

Double2 divide(Double2 a, Double2 b) {
  const double q1 = a.hi / b.hi;
  const Double2 r = add(a, multiply(b, -q1));
  const double q2 = r.hi / b.hi;
  const Double2 r2 = add(r, multiply(b, -q2));
  return add(quickTwoSum(q1, q2), Double2{r2.hi / b.hi, 0.0});
}

Double2 negate(Double2 a) {
  return {-a.hi, -a.lo};
}

// The double nearest to a + b + c, where |c| is far below ulp(a + b): a + b rounded, moved one
// step when c carries the sum across the halfway point.
double roundedSum(double a, double b, double c) {
  const Double2 s = twoSum(a, b);
  const double rest = s.lo + c;  // rounded, but its sign and its distance from a halfway
  if (rest == 0.0 || s.lo == 0.0) return s.hi;  // point are decided below exactly
  const double towards = rest > 0.0 ? 1.0 : -1.0;
  // The neighbour of s.hi on the side of the rest, and half the gap to it.
  std::uint64_t bits = std::bit_cast<std::uint64_t>(s.hi);
  bits = (s.hi > 0.0) == (towards > 0.0) ? bits + 1 : bits - 1;
  const double neighbour = std::bit_cast<double>(bits);
  const double half = (neighbour - s.hi) * 0.5;
  if ((s.lo > 0.0) != (towards > 0.0)) return s.hi;  // c turned the rest round: no crossing
  // Beyond the halfway point: past it when s.lo - half + c > 0 (in the direction of the rest).
  const Double2 beyond = twoSum(s.lo - half, c);  // s.lo - half is exact near the halfway point
  const double over = (beyond.hi + beyond.lo) * towards;
  if (over > 0.0) return neighbour;
  if (over < 0.0) return s.hi;
  // Exactly halfway: to even.
  return (std::bit_cast<std::uint64_t>(s.hi) & 1) == 0 ? s.hi : neighbour;
}

// pi/2 in four parts; the first two have 33 significant bits, so that k times them is exact
// for every k of an argument within kPortableTrigLimit (k < 2^20).
constexpr double kHalfPi1 = 0x1.921fb54400000p+0;
constexpr double kHalfPi2 = 0x1.0b4611a600000p-34;
constexpr double kHalfPi3 = 0x1.3198a2e037073p-69;
constexpr double kHalfPi4 = 0x1.129024e088a68p-123;
constexpr Double2 kPi{0x1.921fb54442d18p+1, 0x1.1a62633145c07p-53};
constexpr Double2 kHalfPi{0x1.921fb54442d18p+0, 0x1.1a62633145c07p-54};
constexpr double kQuarterPi = 0x1.921fb54442d18p-1;
constexpr double kThreeQuarterPi = 0x1.2d97c7f3321d2p+1;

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
// (-1)^n / (2n + 1), for atan u on |u| <= 1/16 (the terms left out are below 2^-130).
constexpr Double2 kAtanCoefficients[kSeriesTerms] = {
    {0x1.0000000000000p+0, 0x0.0p+0},
    {-0x1.5555555555555p-2, -0x1.5555555555555p-56},
    {0x1.999999999999ap-3, -0x1.999999999999ap-57},
    {-0x1.2492492492492p-3, -0x1.2492492492492p-57},
    {0x1.c71c71c71c71cp-4, 0x1.c71c71c71c71cp-58},
    {-0x1.745d1745d1746p-4, 0x1.745d1745d1746p-59},
    {0x1.3b13b13b13b14p-4, -0x1.3b13b13b13b14p-58},
    {-0x1.1111111111111p-4, -0x1.1111111111111p-60},
    {0x1.e1e1e1e1e1e1ep-5, 0x1.e1e1e1e1e1e1ep-61},
    {-0x1.af286bca1af28p-5, -0x1.af286bca1af28p-59},
    {0x1.8618618618618p-5, 0x1.8618618618618p-59},
    {-0x1.642c8590b2164p-5, -0x1.642c8590b2164p-60},
    {0x1.47ae147ae147bp-5, -0x1.eb851eb851eb8p-61},
    {-0x1.2f684bda12f68p-5, -0x1.2f684bda12f68p-59},
    {0x1.1a7b9611a7b96p-5, 0x1.1a7b9611a7b96p-61},
    {-0x1.0842108421084p-5, -0x1.0842108421084p-60},
};
// atan(i / 8) for i = 1..8.
constexpr Double2 kAtanOfEighths[8] = {
    {0x1.fd5ba9aac2f6ep-4, -0x1.cd37686760c17p-59}, {0x1.f5b75f92c80ddp-3, 0x1.8ab6e3cf7afbdp-57},
    {0x1.6f61941e4def1p-2, -0x1.c63aae6f6e918p-56}, {0x1.dac670561bb4fp-2, 0x1.a2b7f222f65e2p-56},
    {0x1.1e00babdefeb4p-1, -0x1.928df287a668fp-58}, {0x1.4978fa3269ee1p-1, 0x1.2419a87f2a458p-56},
    {0x1.700a7c5784634p-1, -0x1.8c34d25aadef6p-56}, {0x1.921fb54442d18p-1, 0x1.1a62633145c07p-55},
};
// The polynomial sum of c[n] z^n by Horner's rule: the terms from firstPlain on, small enough
// that a plain double's rounding (2^-53 of them) stays far below 2^-100 of the sum, in doubles,
// the larger ones in double-doubles.
Double2 series(const Double2 (&c)[kSeriesTerms], Double2 z, int firstPlain) {
  double tail = c[kSeriesTerms - 1].hi;
  for (int n = kSeriesTerms - 2; n >= firstPlain; --n) tail = tail * z.hi + c[n].hi;
  Double2 sum{tail, 0.0};
  for (int n = firstPlain - 1; n >= 0; --n) sum = add(multiply(sum, z), c[n]);
  return sum;
}

// On |r| <= pi/4 the terms c[n] z^n of sin and cos are below 2^-58 of the sum for n >= 9 (for
// n = 8, cos's is 2^-49: in a double its rounding would cost the 2^-100 the header promises).
constexpr int kFirstPlainTrigTerm = 9;
// On |u| <= 1/16 the terms of atan u are below 2^-51 of the sum for n >= 6.
constexpr int kFirstPlainAtanTerm = 6;

Double2 sinSeries(Double2 r) {
  return multiply(r, series(kSinCoefficients, multiply(r, r), kFirstPlainTrigTerm));
}

Double2 cosSeries(Double2 r) {
  return series(kCosCoefficients, multiply(r, r), kFirstPlainTrigTerm);
}

// sin (cosine false) or cos (cosine true) of x as a double-double.
Double2 sinOrCos(double x, bool cosine) {
  const double k = nearestInteger(x / kHalfPi.hi);
  const Double2 r = reduce(x, k);
  // Quadrant: sin(r + q pi/2) is sin r, cos r, -sin r, -cos r for q = 0..3; cos adds one.
  int quadrant = static_cast<int>(static_cast<std::int64_t>(k) & 3);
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

// Below this, sin, cos and atan are their first terms, summed closer than a double-double can.
constexpr double kSmall = 0x1p-20;
// Below this, sin x and atan x round as x does and cos x to 1.
constexpr double kTiny = 0x1p-30;

// sin x for kTiny <= |x| < kSmall: x - x^3/6 + x^5/120, the x^3 term to 2^-104 of itself.
double smallSin(double x) {
  const Double2 square = twoProduct(x, x);
  const Double2 cube = multiply(square, x);
  const Double2 third = divide(cube, Double2{6.0, 0.0});
  return roundedSum(x, -third.hi, -third.lo + cube.hi * square.hi / 120.0);
}

// cos x for kTiny <= |x| < kSmall: 1 - x^2/2 + x^4/24, with x^2 exact.
double smallCos(double x) {
  const Double2 square = twoProduct(x, x);
  return roundedSum(1.0, -0.5 * square.hi, -0.5 * square.lo + square.hi * square.hi / 24.0);
}

// A ratio q 2^e (0.5 < q < 2) held as three doubles: q = hi + lo + lo2 to 2^-150.
struct Ratio {
  double hi;
  double lo;
  double lo2;
  int e;
};

// a / b for finite a, b > 0.
Ratio ratio(double a, double b) {
  int ea = 0;
  int eb = 0;
  const double ma = mantissa(a, ea);
  const double mb = mantissa(b, eb);
  // Each remainder ma - q mb is exact: Dekker's product, then cancellation within a factor 2.
  const double hi = ma / mb;
  Double2 p = twoProduct(hi, mb);
  const double r1 = (ma - p.hi) - p.lo;
  const double lo = r1 / mb;
  p = twoProduct(lo, mb);
  const double r2 = (r1 - p.hi) - p.lo;
  return {hi, lo, r2 / mb, ea - eb};
}

// atan of a ratio t = q 2^e in [0, 1] as a double-double.
Double2 atanOfRatio(const Ratio& t) {
  const Double2 q = quickTwoSum(t.hi, t.lo);
  if (t.e < -20) {  // t - t^3/3 (the t^5 term is below 2^-100 of t)
    const Double2 v{scaled(q.hi, t.e), scaled(q.lo, t.e)};
    return add(v, multiply(multiply(multiply(v, v), v), -1.0 / 3.0));
  }
  const Double2 v{q.hi * powerOfTwo(t.e), q.lo * powerOfTwo(t.e)};
  // atan t = atan c + atan u, u = (t - c) / (1 + t c), c the nearest eighth: |u| <= 1/16.
  const double eighths = nearestInteger(v.hi * 8.0);
  Double2 base{0.0, 0.0};
  Double2 u = v;
  if (eighths > 0.0) {
    const double c = eighths / 8.0;
    base = kAtanOfEighths[static_cast<int>(eighths) - 1];
    u = divide(add(v, Double2{-c, 0.0}), add(Double2{1.0, 0.0}, multiply(v, c)));
  }
  return add(base, multiply(u, series(kAtanCoefficients, multiply(u, u), kFirstPlainAtanTerm)));
}

// atan of a ratio t = q 2^e < 2^-20, rounded once: t - t^3/3 + t^5/5 for the larger ones; below
// 2^-60 t itself, rounded toward zero when it lies exactly halfway (atan t is just below t).
double smallAtan(const Ratio& t) {
  if (t.e >= -60) {
    // In units of 2^e: q - q^3 2^2e / 3 + q^5 2^4e / 5, then scaled exactly.
    const Double2 q = quickTwoSum(t.hi, t.lo);
    const double e2 = powerOfTwo(2 * t.e);
    const Double2 cube = multiply(multiply(multiply(q, q), q), e2);
    const Double2 third = divide(cube, Double2{3.0, 0.0});
    const double fifth = cube.hi * q.hi * q.hi * e2 / 5.0;
    const Double2 rest = add(negate(third), twoSum(t.lo, t.lo2 + fifth));
    return scaled(roundedSum(t.hi, rest.hi, rest.lo), t.e);
  }
  if (t.e < -1077) return 0.0;  // below half the smallest subnormal
  // The nearest result, q 2^e rounded once (to the subnormal grid when that small), back in
  // units of 2^e, and the spacing of results around it in those units.
  int qe = 0;
  mantissa(t.hi, qe);
  const bool subnormal = qe + t.e < -1022;
  const double grid = scaled(1.0, subnormal ? -1074 - t.e : qe - 52);
  const double nearest = scaled(scaled(t.hi, t.e), -t.e);
  // The distance of q from that result, and whether it reaches a neighbour's halfway point.
  const Double2 off = twoSum(t.hi - nearest, t.lo);
  const double rest = off.lo + t.lo2;
  // Below a power of two the normal grid is twice as fine.
  const bool finerBelow = !subnormal && nearest == scaled(1.0, qe) && qe + t.e > -1022;
  const double stepDown = finerBelow ? grid * 0.5 : grid;
  double result = nearest;
  if ((off.hi - grid * 0.5) + rest > 0.0) result = nearest + grid;
  if ((off.hi + stepDown * 0.5) + rest <= 0.0) result = nearest - stepDown;
  return scaled(result, t.e);
}

}  // namespace

double portableSin(double x) {
  if (!isFinite(x) || magnitude(x) > kPortableTrigLimit) return kNaN;
  const double size = magnitude(x);
  if (size < kTiny) return x;  // keeps the sign of zero
  if (size < kSmall) return smallSin(x);
  const Double2 value = sinOrCos(x, false);
  return value.hi + value.lo;
}

double portableCos(double x) {
  if (!isFinite(x) || magnitude(x) > kPortableTrigLimit) return kNaN;
  const double size = magnitude(x);
  if (size < kTiny) return 1.0;
  if (size < kSmall) return smallCos(x);
  const Double2 value = sinOrCos(x, true);
  return value.hi + value.lo;
}

double portableAtan2(double y, double x) {
  if (x != x || y != y) return x + y;  // NaN
  // The special cases of atan2: zeros and infinities give exact multiples of pi/4, with the sign
  // of y.
  const bool left = x < 0.0 || (x == 0.0 && std::bit_cast<std::uint64_t>(x) >> 63);
  if (y == 0.0) return withSignOf(left ? kPi.hi : 0.0, y);
  if (!isFinite(y)) {
    if (!isFinite(x)) return withSignOf(left ? kThreeQuarterPi : kQuarterPi, y);
    return withSignOf(kHalfPi.hi, y);
  }
  if (x == 0.0) return withSignOf(kHalfPi.hi, y);
  if (!isFinite(x)) return withSignOf(left ? kPi.hi : 0.0, y);
  // The angle of (|x|, |y|) from the nearer axis, atan t with t = the smaller over the larger.
  const double ax = magnitude(x);
  const double ay = magnitude(y);
  const bool steep = ay > ax;
  const Ratio t = steep ? ratio(ax, ay) : ratio(ay, ax);
  if (!steep && !left && t.e < -20) return withSignOf(smallAtan(t), y);
  const Double2 a = atanOfRatio(t);
  // Steep: pi/2 - a on the right, pi/2 + a on the left; otherwise a, or pi - a on the left.
  const Double2 angle = steep ? add(kHalfPi, left ? a : negate(a)) : left ? add(kPi, negate(a)) : a;
  return withSignOf(angle.hi + angle.lo, y);
}
