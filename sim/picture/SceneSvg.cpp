// Writing the simulator's picture as SVG.
#include "sim/picture/SceneSvg.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <set>
#include <utility>

#include "sim/files/OutputFile.h"
#include "sim/game/CarModel.h"
#include "sim/picture/ClipSegment.h"
#include "sim/picture/Contrast.h"
#include "sim/picture/SceneStyle.h"
#include "sim/picture/ScreenPoint.h"
#include "sim/picture/SvgWriter.h"

namespace sim {
namespace {

using Color = SvgWriter::Color;
using Style = SvgWriter::Style;
using C = CarModelConstants;

// DejaVu Sans: the ascent, and a mean advance of its letters, as parts of the font size. A text's
// position is its top-left corner; SVG places the baseline.
constexpr double kAscent = 0.928;
constexpr double kMeanAdvance = 0.6;

Color color(const style::Rgb& rgb, double alpha = 1.0) {
  return {rgb.red, rgb.green, rgb.blue, alpha};
}

constexpr Color kWhite{1.0, 1.0, 1.0, 1.0};
constexpr Color kBlack{0.0, 0.0, 0.0, 1.0};

// Sets the fill and leaves the other fields at SvgWriter's defaults. A shape that needs both an
// edge and an inside starts from stroke() and then sets fill, as the pitch, the ball and the car
// do.
Style fill(Color c) {
  Style s;
  s.fill = c;
  return s;
}

Style stroke(Color c, double width) {
  Style s;
  s.stroke = c;
  s.strokeWidth = width;
  return s;
}

}  // namespace

// The scene is taken by value and moved in, so the picture does not depend on the caller's scene
// living on. Nothing is painted here: the drawing calls just collect marks, and document() turns
// them into SVG.
SceneSvg::SceneSvg(const Velkor::ScreenProjection& p, Scene scene) : scene_(std::move(scene)) {
  projection = p;
}

// Scales bytes to 0..1, so 255 gives 1.0 and 51 gives 0.2. Each mark copies the colour when it is
// made, so a later call leaves earlier marks as they were.
void SceneSvg::setColor(std::uint8_t red, std::uint8_t green, std::uint8_t blue,
                        std::uint8_t alpha) {
  color_ = {red / 255.0, green / 255.0, blue / 255.0, alpha / 255.0};
}

void SceneSvg::drawLine(Vector2 start, Vector2 end) {
  // Through pixel centres, one pixel wide, as the cairo picture draws it.
  double x0 = start.x + 0.5, y0 = start.y + 0.5, x1 = end.x + 0.5, y1 = end.y + 0.5;
  const double w = projection.width, h = projection.height;
  // The margin of 10 pixels keeps cut ends out of sight: the outline is 5 pixels wide, so it and
  // its square cap reach 2.5 pixels past an end.
  if (!clipSegment(x0, y0, x1, y1, -10.0, -10.0, w + 10.0, h + 10.0)) return;
  marks_.push_back({Mark::Kind::Line, color_, x0, y0, x1, y1, {}});
}

void SceneSvg::fillBox(Vector2 size) {
  const double w = projection.width, h = projection.height;
  const auto x = static_cast<double>(position_.x), y = static_cast<double>(position_.y);
  // Edges are held to one pixel beyond the picture, so a huge box keeps small coordinates: in a
  // picture 800 wide, x = -500 with width 600 becomes -1 to 100. The sum is made in double, after
  // the casts.
  const double left = std::clamp(x, -1.0, w + 1.0);
  const double top = std::clamp(y, -1.0, h + 1.0);
  const double right = std::clamp(x + static_cast<double>(size.x), -1.0, w + 1.0);
  const double bottom = std::clamp(y + static_cast<double>(size.y), -1.0, h + 1.0);
  // A box wholly off one side has both edges clamped to the same value and is dropped here, as is
  // one of zero or negative size. The negated comparisons also reject NaN.
  if (!(right > left) || !(bottom > top)) return;
  marks_.push_back({Mark::Kind::Box, color_, left, top, right, bottom, {}});
}

void SceneSvg::drawString(std::string_view text, float xScale, float yScale) {
  // Written as negations so that a NaN scale is refused together with zero and negative ones; the
  // position check below works the same way.
  if (!(xScale > 0.0f) || !(yScale > 0.0f)) return;
  const double xs = std::min(static_cast<double>(xScale), 20.0);
  const double ys = std::min(static_cast<double>(yScale), 20.0);
  const double x = position_.x, y = position_.y;
  if (!(std::fabs(x) <= kFarOff) || !(std::fabs(y) <= kFarOff)) return;
  // For a text, x1 and y1 hold the scales, not a corner. The string is copied, so the caller's
  // view may end after the call, and is cut to 256 bytes.
  marks_.push_back({Mark::Kind::Text, color_, x, y, xs, ys, std::string(text.substr(0, 256))});
}

// Paints from back to front, as later SVG shapes cover earlier ones: background, goals, pitch,
// track, ball, car.
void SceneSvg::paintScene(SvgWriter& svg) const {
  const Velkor::ScreenProjection& p = projection;
  const double k = p.pixelsPerUnit;

  // The field: goals behind both ends (blue at -y, orange at +y), the pitch and its lines.
  svg.rect(0.0, 0.0, p.width, p.height, fill(color(style::kBackground)));
  // The top-left corner of the goal. Screen y grows with world y, so this one starts a goal's
  // depth before the field's edge, while the orange one starts at the edge itself.
  const ScreenPoint blue = toScreen(p, -style::kGoalHalfWidth, -C::kFieldHalfY - style::kGoalDepth);
  const ScreenPoint orange = toScreen(p, -style::kGoalHalfWidth, C::kFieldHalfY);
  svg.rect(blue.x, blue.y, 2 * style::kGoalHalfWidth * k, style::kGoalDepth * k,
           fill(color(style::kBlueGoal)));
  svg.rect(orange.x, orange.y, 2 * style::kGoalHalfWidth * k, style::kGoalDepth * k,
           fill(color(style::kOrangeGoal)));
  const ScreenPoint corner = toScreen(p, -C::kFieldHalfX, -C::kFieldHalfY);
  Style pitch = stroke({1.0, 1.0, 1.0, style::kBorderAlpha}, 2.0);
  pitch.fill = color(style::kPitch);
  svg.rect(corner.x, corner.y, 2 * C::kFieldHalfX * k, 2 * C::kFieldHalfY * k, pitch);
  const ScreenPoint left = toScreen(p, -C::kFieldHalfX, 0.0);
  const ScreenPoint centre = toScreen(p, 0.0, 0.0);
  const Style markings = stroke({1.0, 1.0, 1.0, style::kLineAlpha}, 1.0);
  svg.line(left.x, left.y, left.x + 2 * C::kFieldHalfX * k, left.y, markings);
  svg.circle(centre.x, centre.y, style::kCentreCircleRadius * k, markings);

  // The car's recent track.
  Style track = stroke(color(style::kTrack, style::kTrackAlpha), 2.0);
  track.roundJoins = true;
  std::vector<SvgWriter::Point> ends;
  // Starts at 1, so a track of no points or one point gives no segments. Each segment adds its own
  // pair of ends, so one that is clipped away leaves a gap instead of a false line joining its
  // neighbours.
  for (std::size_t i = 1; i < scene_.track.size(); ++i) {
    ScreenPoint a = toScreen(p, scene_.track[i - 1].x, scene_.track[i - 1].y);
    ScreenPoint b = toScreen(p, scene_.track[i].x, scene_.track[i].y);
    if (!clipSegment(a.x, a.y, b.x, b.y, -10.0, -10.0, p.width + 10.0, p.height + 10.0)) continue;
    ends.push_back({a.x, a.y});
    ends.push_back({b.x, b.y});
  }
  svg.lines(ends, track);

  // The ball.
  const ScreenPoint ball = toScreen(p, scene_.ball.location.x, scene_.ball.location.y);
  if (usable(ball)) {
    Style edge = stroke(color(style::kBallEdge), 1.0);
    edge.fill = color(style::kBall);
    svg.circle(ball.x, ball.y, std::max(C::kBallRadius * k, style::kMinBallRadiusPixels), edge);
  }

  // The car: a box turned to its heading, with a white nose marking the front.
  const Velkor::ActorState& car = scene_.car.actor;
  const ScreenPoint at = toScreen(p, car.location.x, car.location.y);
  if (usable(at)) {
    // Length and width grow by the same factor, so a small car keeps its shape. At 0.1 pixels per
    // unit the car would be 11.8 pixels long; grow is then about 1.53, giving 18 by 12.8.
    const double grow = std::max(1.0, style::kMinCarLengthPixels / (style::kCarLength * k));
    const double halfLength = style::kCarLength * k * grow / 2.0;
    const double halfWidth = style::kCarWidth * k * grow / 2.0;
    // World and screen y both point down the picture.
    svg.beginGroup(at.x, at.y, car.rotation.yaw / C::kYawUnitsPerRadian);
    Style body = stroke(kWhite, 1.0);
    body.fill = color(style::kCar);
    svg.rect(-halfLength, -halfWidth, 2 * halfLength, 2 * halfWidth, body);
    // Inside the group the car's centre is the origin and +x points forward. With a half length of
    // 9 the nose runs from 3.6 to 11.7, so its tip stands out past the body.
    svg.polygon({{halfLength * 1.3, 0.0},
                 {halfLength * 0.4, -halfWidth * 0.8},
                 {halfLength * 0.4, halfWidth * 0.8}},
                fill(kWhite));
    svg.endGroup();
  }
}

void SceneSvg::paintFrozen(SvgWriter& svg) const {
  const Velkor::ScreenProjection& p = projection;
  const double k = p.pixelsPerUnit;
  struct Frozen {
    const Velkor::ActorState* actor;
    double radius;  // pixels
  };
  // The minimum sizes must match those in paintScene, or a ring would not fit its actor. Three
  // quarters of the car's length clears it at any heading: for 18 pixels that is 13.5, while the
  // nose tip reaches 11.7.
  const Frozen actors[] = {
      {&scene_.car.actor, std::max(style::kCarLength * k, style::kMinCarLengthPixels) * 0.75},
      {&scene_.ball, std::max(C::kBallRadius * k, style::kMinBallRadiusPixels)},
  };
  bool any = false;
  for (const Frozen& frozen : actors) {
    if (frozen.actor->movable) continue;
    // Set before the position is checked, so the banner still tells of a frozen actor whose ring
    // cannot be drawn.
    any = true;
    const ScreenPoint at = toScreen(p, frozen.actor->location.x, frozen.actor->location.y);
    if (!usable(at)) continue;
    // An ice-blue ring with dark edges, around the actor.
    const double radius = frozen.radius + style::kFrozenRingGap;
    // The black circle is 7 pixels wide and the ice-blue one over it 3, which leaves a dark edge
    // of 2 pixels on both sides.
    svg.circle(at.x, at.y, radius, stroke(kBlack, style::kFrozenRingWidth + 2 * style::kOutline));
    svg.circle(at.x, at.y, radius, stroke(color(style::kIce), style::kFrozenRingWidth));
  }
  if (!any) return;
  // A banner at the top, so that a frozen drill reads at a glance.
  const bool car = !scene_.car.actor.movable;
  const bool ball = !scene_.ball.movable;
  const std::string text = car && ball ? "FROZEN: car and ball"
                           : car       ? "FROZEN: car"
                                       : "FROZEN: ball";
  // An estimate that sizes the box alone: "FROZEN: car" has 11 letters, so 79.2 pixels, and 89.2
  // with the padding.
  const double width = kMeanAdvance * style::kFontSize * static_cast<double>(text.size());
  const double top = style::kBannerMargin;
  svg.rect((p.width - width) / 2.0 - style::kBannerPadding, top - style::kBannerPadding,
           width + 2 * style::kBannerPadding, style::kFontSize + 2 * style::kBannerPadding,
           fill(color(style::kIce)));
  svg.text(p.width / 2.0, top + kAscent * style::kFontSize, text, style::kFontFamily,
           style::kFontSize, fill(kBlack), 1.0, 1.0, true);
}

// A mark's own colour, or that of its outline: black or white, whichever contrasts more.
SvgWriter::Color SceneSvg::paintOf(const Mark& mark, bool outline) {
  // The outline keeps the mark's own alpha, so a see-through mark gets an equally see-through
  // outline.
  if (!outline) return {mark.color[0], mark.color[1], mark.color[2], mark.color[3]};
  const double shade = outlineShade(mark.color[0], mark.color[1], mark.color[2]);
  return {shade, shade, shade, mark.color[3]};
}

// One pixel wide, aliased and with square ends, as the cairo picture strokes it.
SvgWriter::Style SceneSvg::lineStyle(const Mark& mark, bool outline) {
  Style line = stroke(paintOf(mark, outline), outline ? 1.0 + 2 * style::kOutline : 1.0);
  line.crisp = true;
  line.squareCaps = true;
  return line;
}

void SceneSvg::paintMark(SvgWriter& svg, const Mark& mark, bool outline) const {
  const Color own = paintOf(mark, outline);
  switch (mark.kind) {
    case Mark::Kind::Line:
      svg.line(mark.x0, mark.y0, mark.x1, mark.y1, lineStyle(mark, outline));
      break;
    case Mark::Kind::Box: {
      const double grow = outline ? style::kOutline : 0.0;
      Style box = fill(own);
      box.crisp = true;
      svg.rect(mark.x0 - grow, mark.y0 - grow, mark.x1 - mark.x0 + 2 * grow,
               mark.y1 - mark.y0 + 2 * grow, box);
      break;
    }
    case Mark::Kind::Text: {
      // A stroke is centred on the letter's edge, so it is made twice as wide as the outline
      // should show; the inner half lies under the fill painted in the later pass.
      Style text = outline ? stroke(own, 2 * style::kTextOutline) : fill(own);
      text.roundJoins = outline;
      svg.text(mark.x0, mark.y0 + kAscent * style::kFontSize * mark.y1, mark.text,
               style::kFontFamily, style::kFontSize, text, mark.x1, mark.y1);
      break;
    }
  }
}

std::string SceneSvg::document() const {
  SvgWriter svg(projection.width, projection.height);
  paintScene(svg);
  paintFrozen(svg);
  // Every outline beneath all of the plugin's drawing, then the drawing, in the plugin's order.
  // Consecutive lines of one colour make one path (a graph of a thousand points is a few
  // paths), each segment once.
  for (const bool outline : {true, false}) {
    // Has no step of its own: each branch must move i on. The run loop below takes at least the
    // mark it starts at, so it always advances.
    for (std::size_t i = 0; i < marks_.size();) {
      const Mark& mark = marks_[i];
      if (mark.kind != Mark::Kind::Line) {
        paintMark(svg, mark, outline);
        ++i;
        continue;
      }
      std::vector<SvgWriter::Point> ends;
      // Lives for one run, so a line drawn again after a box, a text or another colour is kept,
      // since it may have to cover what came between. Ends are compared exactly and in order: the
      // same line drawn backwards counts as another.
      std::set<std::array<double, 4>> seen;
      for (;
           i < marks_.size() && marks_[i].kind == Mark::Kind::Line && marks_[i].color == mark.color;
           ++i) {
        const Mark& line = marks_[i];
        if (!seen.insert({line.x0, line.y0, line.x1, line.y1}).second) continue;
        ends.push_back({line.x0, line.y0});
        ends.push_back({line.x1, line.y1});
      }
      svg.lines(ends, lineStyle(mark, outline));
    }
  }
  return svg.finish();
}

// The document is complete in memory before writeWhole is called, and its status goes back to the
// caller unchanged.
Velkor::Status SceneSvg::write(const std::string& path) const {
  return OutputFile::writeWhole(path, document());
}

}  // namespace sim
