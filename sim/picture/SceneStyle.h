// The look of the simulator's picture, shared by its two painters (cairo's PNG and the SVG
// writer): sizes of what the scene shows, its colours, and the outlines of the plugin's
// drawing. One place, so that both pictures show the same scene.
#pragma once

namespace sim::style {

struct Rgb {
  double red;
  double green;
  double blue;
};

constexpr double kCarLength = 118.0;  // world units
constexpr double kCarWidth = 84.0;
constexpr double kMinCarLengthPixels = 18.0;  // a smaller car is drawn at this length
constexpr double kMinBallRadiusPixels = 4.0;
constexpr double kGoalHalfWidth = 893.0;
constexpr double kGoalDepth = 880.0;
constexpr double kCentreCircleRadius = 915.0;

constexpr Rgb kBackground{0.08, 0.09, 0.11};
constexpr Rgb kBlueGoal{0.16, 0.33, 0.62};
constexpr Rgb kOrangeGoal{0.75, 0.42, 0.12};
constexpr Rgb kPitch{0.13, 0.29, 0.17};
constexpr double kBorderAlpha = 0.6;  // white, 2 pixels wide
constexpr double kLineAlpha = 0.3;    // the halfway line and centre circle: white, 1 pixel
constexpr Rgb kTrack{1.0, 0.78, 0.25};
constexpr double kTrackAlpha = 0.85;
// The ghost of an earlier try: a pale blue, see-through, beside the orange track.
constexpr Rgb kGhost{0.75, 0.85, 1.0};
constexpr double kGhostAlpha = 0.6;
constexpr double kGhostCarAlpha = 0.3;
constexpr Rgb kBall{0.9, 0.9, 0.9};
constexpr Rgb kBallEdge{0.2, 0.2, 0.2};
constexpr Rgb kCar{0.29, 0.64, 1.0};

// The cue of a frozen actor: a ring this far outside it and this wide, an ice-blue colour, and
// a banner at the top of the picture.
constexpr double kFrozenRingGap = 6.0;
constexpr double kFrozenRingWidth = 3.0;
constexpr Rgb kIce{0.62, 0.88, 1.0};
constexpr double kBannerMargin = 12.0;
constexpr double kBannerPadding = 5.0;

// In the live window a line the plugin draws between two points of the world is drawn at least
// this long (a view of the whole field makes a mark of a few car lengths a few pixels);
// pictures draw it as the plugin drew it.
constexpr double kMinProjectedLinePixels = 48.0;

// The host's text size in pixels: a plugin's text of two dozen letters is about 160 pixels
// wide.
constexpr double kFontSize = 12.0;
constexpr const char* kFontFamily = "DejaVu Sans";
// Width of the outline around lines and boxes, and around text, in pixels.
constexpr double kOutline = 2.0;
constexpr double kTextOutline = 2.0;

}  // namespace sim::style
