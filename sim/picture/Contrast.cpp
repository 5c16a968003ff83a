// WCAG 2 luminance and contrast.
#include "sim/picture/Contrast.h"

#include <algorithm>
#include <cmath>

namespace sim {

double relativeLuminance(double red, double green, double blue) {
  const auto linear = [](double c) {
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * linear(red) + 0.7152 * linear(green) + 0.0722 * linear(blue);
}

double contrastRatio(double a, double b) {
  // Sorting the two makes argument order irrelevant, and the added 0.05 keeps the divisor above
  // zero for black.
  return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

double outlineShade(double red, double green, double blue) {
  const double luminance = relativeLuminance(red, green, blue);
  // Black wins from a luminance of about 0.179 up; pure blue, at 0.0722, gives 2.44 against 8.59,
  // so white.
  return contrastRatio(luminance, 0.0) >= contrastRatio(luminance, 1.0) ? 0.0 : 1.0;
}

}  // namespace sim
