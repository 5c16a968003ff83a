// sin, cos and atan2 that give the same bits on every platform: computed with +, -, * and /
// only (no C library), to within one unit in the last place, and correctly rounded except
// where the exact value lies within 2^-100 of its own size from halfway between two doubles
// (they sum in double-doubles, which come within 2^-104 of it on every argument tried).
//
// What holds needs the default floating-point environment: rounding to nearest, and subnormal
// numbers neither flushed to zero nor read as zero (a program linked with -ffast-math or -Ofast
// flushes them, and atan2 of small ratios then differs); portableMathEnvironmentHolds() in
// base/PortableMathEnvironment.h tells. It also needs the source compiled as written: the
// per-file options of base/CMakeLists.txt, last on the command line, see to that whatever
// contraction or fast-math flags come before them.
#pragma once

// |x| up to kPortableTrigLimit; NaN beyond it (far outside any angle the plugin uses), for
// infinities and for NaN.
double portableSin(double x);
double portableCos(double x);
// The angle of (x, y) in [-pi, pi], with the signed zeros and the special cases (zeros,
// infinities) of std::atan2.
double portableAtan2(double y, double x);

inline constexpr double kPortableTrigLimit = 1.0e6;
