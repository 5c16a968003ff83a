// sin, cos and atan2 that give the same bits on every platform: computed with +, -, * and /
// only (no C library), to within one unit in the last place, and correctly rounded except
// where the exact value lies within about 2^-100 of it from halfway between two doubles.
#pragma once

// |x| up to kPortableTrigLimit; NaN beyond it (far outside any angle the plugin uses), for
// infinities and for NaN.
double portableSin(double x);
double portableCos(double x);
// The angle of (x, y) in [-pi, pi], with the signed zeros and the special cases (zeros,
// infinities) of std::atan2.
double portableAtan2(double y, double x);

inline constexpr double kPortableTrigLimit = 1.0e6;
