// sin, cos and atan2 that give the same bits on every platform: correctly rounded (the exact
// value rounded to the nearest double), computed with plain double arithmetic only, so that the
// plugin's paths and target lines do not depend on the C library's rounding.
#pragma once

// Correctly rounded for |x| up to kPortableTrigLimit; beyond that (far outside any angle the
// plugin uses) the C library's value. NaN and infinities give NaN.
double portableSin(double x);
double portableCos(double x);
// Correctly rounded angle of (x, y) in [-pi, pi], with the signed zeros and infinities of
// std::atan2.
double portableAtan2(double y, double x);

inline constexpr double kPortableTrigLimit = 1.0e6;
