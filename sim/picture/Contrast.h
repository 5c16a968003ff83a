// The contrast of colours, for the outlines that keep the plugin's drawing readable.
#pragma once

namespace sim {

// WCAG 2 relative luminance of an sRGB colour (channels 0 to 1), and the contrast ratio of two
// luminances (1 to 21).
double relativeLuminance(double red, double green, double blue);
double contrastRatio(double luminanceA, double luminanceB);

// The grey of the outline beneath a colour: black (0) behind light colours, white (1) behind
// dark ones (blue, black), whichever contrasts more.
double outlineShade(double red, double green, double blue);

}  // namespace sim
