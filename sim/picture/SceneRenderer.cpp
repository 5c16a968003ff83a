// Painting the simulator's picture with cairo.
#include "sim/picture/SceneRenderer.h"

#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <numbers>

#include "sim/files/OutputFile.h"
#include "sim/game/CarModel.h"
#include "sim/picture/ScreenPoint.h"
#include "sim/picture/TextMasks.h"

namespace sim {
namespace {

using namespace style;

// Views at least this close (pixels per world unit; the whole field is about 0.06) show stripes
// of this width across the pitch and grid lines this far apart.
constexpr double kMarkingsScale = 0.15;
constexpr double kStripe = 256.0;
constexpr double kGrid = 1024.0;
// The lines of one colour stroked as one path.
constexpr std::size_t kLinesPerStroke = 64;

// Printable ASCII only, so that cairo always gets valid UTF-8; at most 256 characters. Written
// into out, whose room is reused.
void assignPrintable(std::string& out, std::string_view text) {
  out.clear();
  for (char c : text.substr(0, 256)) {
    const auto byte = static_cast<unsigned char>(c);
    out.push_back(byte >= 0x20 && byte < 0x7f ? c : '?');
  }
}

// The field: what every picture of one size shows beneath everything else.
void paintField(cairo_t* cr, const Velkor::ScreenProjection& p) {
  const double k = p.pixelsPerUnit;
  using C = CarModelConstants;

  cairo_set_source_rgb(cr, kBackground.red, kBackground.green, kBackground.blue);
  cairo_paint(cr);

  // Goals behind both ends (blue at -y, orange at +y), then the pitch with its lines.
  const ScreenPoint blue = toScreen(p, -kGoalHalfWidth, -C::kFieldHalfY - kGoalDepth);
  const ScreenPoint orange = toScreen(p, -kGoalHalfWidth, C::kFieldHalfY);
  cairo_set_source_rgb(cr, kBlueGoal.red, kBlueGoal.green, kBlueGoal.blue);
  cairo_rectangle(cr, blue.x, blue.y, 2 * kGoalHalfWidth * k, kGoalDepth * k);
  cairo_fill(cr);
  cairo_set_source_rgb(cr, kOrangeGoal.red, kOrangeGoal.green, kOrangeGoal.blue);
  cairo_rectangle(cr, orange.x, orange.y, 2 * kGoalHalfWidth * k, kGoalDepth * k);
  cairo_fill(cr);

  const ScreenPoint corner = toScreen(p, -C::kFieldHalfX, -C::kFieldHalfY);
  cairo_rectangle(cr, corner.x, corner.y, 2 * C::kFieldHalfX * k, 2 * C::kFieldHalfY * k);
  cairo_set_source_rgb(cr, kPitch.red, kPitch.green, kPitch.blue);
  cairo_fill_preserve(cr);
  if (k >= kMarkingsScale) {
    // A close view (one that follows the car) would be a plain green: mowing stripes across the
    // pitch and a faint grid move under the car and show it driving.
    cairo_save(cr);
    cairo_clip(cr);
    cairo_set_source_rgb(cr, 0.15, 0.32, 0.19);
    for (double y = -C::kFieldHalfY; y < C::kFieldHalfY; y += 2 * kStripe) {
      const ScreenPoint top = toScreen(p, -C::kFieldHalfX, y);
      if (top.y > p.height || top.y + kStripe * k < 0.0) continue;
      cairo_rectangle(cr, corner.x, top.y, 2 * C::kFieldHalfX * k, kStripe * k);
    }
    cairo_fill(cr);
    cairo_set_source_rgba(cr, 1.0, 1.0, 1.0, 0.12);
    cairo_set_line_width(cr, 1.0);
    for (double x = -C::kFieldHalfX + kGrid; x < C::kFieldHalfX; x += kGrid) {
      const ScreenPoint at = toScreen(p, x, -C::kFieldHalfY);
      if (at.x < 0.0 || at.x > p.width) continue;
      cairo_move_to(cr, std::round(at.x) + 0.5, corner.y);
      cairo_line_to(cr, std::round(at.x) + 0.5, corner.y + 2 * C::kFieldHalfY * k);
    }
    cairo_stroke(cr);
    cairo_restore(cr);
    cairo_rectangle(cr, corner.x, corner.y, 2 * C::kFieldHalfX * k, 2 * C::kFieldHalfY * k);
  }
  cairo_set_source_rgba(cr, 1.0, 1.0, 1.0, kBorderAlpha);
  cairo_set_line_width(cr, 2.0);
  cairo_stroke(cr);
  const ScreenPoint left = toScreen(p, -C::kFieldHalfX, 0.0);
  const ScreenPoint centre = toScreen(p, 0.0, 0.0);
  cairo_set_source_rgba(cr, 1.0, 1.0, 1.0, kLineAlpha);
  cairo_set_line_width(cr, 1.0);
  cairo_move_to(cr, left.x, left.y);
  cairo_line_to(cr, left.x + 2 * C::kFieldHalfX * k, left.y);
  cairo_stroke(cr);
  cairo_arc(cr, centre.x, centre.y, kCentreCircleRadius * k, 0.0, 2 * std::numbers::pi);
  cairo_stroke(cr);
}

// The ghost of an earlier try's path: a faint line, one stroke. It changes once a try at most,
// so it is painted with the field and copied with it.
bool samePath(const std::vector<Vector>& a, const std::vector<Vector>& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](const Vector& p, const Vector& q) { return p.x == q.x && p.y == q.y; });
}

void paintGhostPath(cairo_t* cr, const Velkor::ScreenProjection& p,
                    const std::vector<Vector>& path) {
  if (path.size() < 2) return;
  cairo_set_source_rgba(cr, kGhost.red, kGhost.green, kGhost.blue, kGhostAlpha);
  cairo_set_line_width(cr, 2.0);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_new_path(cr);
  bool joined = false;
  for (std::size_t i = 1; i < path.size(); ++i) {
    ScreenPoint a = toScreen(p, path[i - 1].x, path[i - 1].y);
    ScreenPoint b = toScreen(p, path[i].x, path[i].y);
    const ScreenPoint from = a;
    if (!clipSegment(a.x, a.y, b.x, b.y, -10.0, -10.0, p.width + 10.0, p.height + 10.0)) {
      joined = false;
      continue;
    }
    if (!joined || a.x != from.x || a.y != from.y) cairo_move_to(cr, a.x, a.y);
    cairo_line_to(cr, b.x, b.y);
    joined = true;
  }
  cairo_stroke(cr);
}

}  // namespace

bool picturesAvailable() {
  return true;
}

void releasePictureCaches() {
  cairo_debug_reset_static_data();
  FcFini();
}

void SceneRenderer::Release::operator()(cairo_surface_t* surface) const {
  cairo_surface_destroy(surface);
}
void SceneRenderer::Release::operator()(cairo_t* cr) const {
  cairo_destroy(cr);
}
void SceneRenderer::Release::operator()(TextMasks* masks) const {
  delete masks;
}

SceneRenderer::SceneRenderer(const Velkor::ScreenProjection& p, const Scene& scene) {
  projection = p;
  surface_.reset(
      cairo_image_surface_create(CAIRO_FORMAT_RGB24, std::max(1, p.width), std::max(1, p.height)));
  cr_.reset(cairo_create(surface_.get()));
  cairo_select_font_face(cr_.get(), kFontFamily, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  textMasks_.reset(new TextMasks(cairo_get_font_face(cr_.get()), kFontSize));
  repaint(scene);
}

void SceneRenderer::repaint(const Scene& scene) {
  for (Mark& mark : marks_) {
    if (mark.kind == Mark::Kind::Text) spareTexts_.push_back(std::move(mark.text));
  }
  marks_.clear();
  projectedLines_.clear();
  painted_ = false;
  cairo_new_path(cr_.get());
  position_ = {};
  color_ = {1.0, 1.0, 1.0, 1.0};  // until the plugin sets a colour
  cairo_set_antialias(cr_.get(), CAIRO_ANTIALIAS_DEFAULT);
  const std::uint64_t digest = sceneDigest(scene);
  if (keepLayer_ && complete_ && digest == shownDigest_) {
    // The surface shows this scene already; it is painted again only if the drawing changed.
    deferred_.car = scene.car;
    deferred_.ball = scene.ball;
    deferred_.track.assign(scene.track.begin(), scene.track.end());  // keeps its room
    deferredPending_ = true;
    return;
  }
  complete_ = false;
  deferredPending_ = false;
  shownDigest_ = digest;
  paintScene(scene);
  paintFrozen(scene);
}

std::uint64_t SceneRenderer::sceneDigest(const Scene& scene) const {
  // FNV-1a over the bytes of each value the scene's painting reads.
  std::uint64_t hash = 1469598103934665603ULL;
  const auto add = [&hash](const auto& value) {
    unsigned char bytes[sizeof value];
    std::memcpy(bytes, &value, sizeof value);
    for (unsigned char byte : bytes) {
      hash ^= byte;
      hash *= 1099511628211ULL;
    }
  };
  const auto actor = [&add](const Velkor::ActorState& a) {
    add(a.location.x), add(a.location.y), add(a.rotation.yaw), add(a.movable);
  };
  actor(scene.car.actor);
  actor(scene.ball);
  for (const Vector& point : scene.track) add(point.x), add(point.y);
  add(scene.track.size());
  for (const Vector& point : scene.ghostPath) add(point.x), add(point.y);
  add(scene.ghostPath.size());
  add(scene.ghostCar), add(scene.ghostCarAt.x), add(scene.ghostCarAt.y), add(scene.ghostCarYaw);
  add(projection.centreX), add(projection.centreY), add(projection.pixelsPerUnit);
  add(projection.width), add(projection.height), add(bannerTop_);
  return hash;
}

void SceneRenderer::repaint(const Scene& scene, const Velkor::ScreenProjection& view) {
  // The surface keeps its size; a view of another size would be cut or leave a border.
  projection = view;
  projection.width = cairo_image_surface_get_width(surface_.get());
  projection.height = cairo_image_surface_get_height(surface_.get());
  repaint(scene);
}

SceneRenderer::~SceneRenderer() = default;

void SceneRenderer::paintScene(const Scene& scene) {
  const Velkor::ScreenProjection& p = projection;
  const double k = p.pixelsPerUnit;
  using C = CarModelConstants;

  // The field is painted once for a view and copied at the start of every picture in it. A
  // view that moves every frame (one that follows the car) would only waste the copy: the field
  // is kept once a view is asked for twice in a row, and painted straight onto the picture
  // before that.
  const bool keep = field_ == nullptr || p == lastView_;
  lastView_ = p;
  if (field_ == nullptr || !(fieldView_ == p) || !samePath(fieldGhost_, scene.ghostPath)) {
    if (keep) {
      if (field_ == nullptr) {
        field_.reset(cairo_image_surface_create(CAIRO_FORMAT_RGB24,
                                                cairo_image_surface_get_width(surface_.get()),
                                                cairo_image_surface_get_height(surface_.get())));
      }
      fieldView_ = p;
      fieldGhost_ = scene.ghostPath;
      const std::unique_ptr<cairo_t, Release> cr(cairo_create(field_.get()));
      paintField(cr.get(), p);
      paintGhostPath(cr.get(), p, scene.ghostPath);
    } else {
      cairo_set_operator(cr_.get(), CAIRO_OPERATOR_OVER);
      paintField(cr_.get(), p);
      paintGhostPath(cr_.get(), p, scene.ghostPath);
    }
  }
  if (fieldView_ == p) {
    cairo_set_operator(cr_.get(), CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr_.get(), field_.get(), 0.0, 0.0);
    cairo_paint(cr_.get());
  }
  cairo_set_operator(cr_.get(), CAIRO_OPERATOR_OVER);

  // The car's recent track.
  cairo_set_source_rgba(cr_.get(), kTrack.red, kTrack.green, kTrack.blue, kTrackAlpha);
  cairo_set_line_width(cr_.get(), 2.0);
  cairo_set_line_join(cr_.get(), CAIRO_LINE_JOIN_ROUND);
  cairo_set_line_cap(cr_.get(),
                     CAIRO_LINE_CAP_BUTT);  // as on a new canvas, whatever the last frame set
  for (std::size_t i = 1; i < scene.track.size(); ++i) {
    ScreenPoint a = toScreen(p, scene.track[i - 1].x, scene.track[i - 1].y);
    ScreenPoint b = toScreen(p, scene.track[i].x, scene.track[i].y);
    if (!clipSegment(a.x, a.y, b.x, b.y, -10.0, -10.0, p.width + 10.0, p.height + 10.0)) continue;
    cairo_move_to(cr_.get(), a.x, a.y);
    cairo_line_to(cr_.get(), b.x, b.y);
  }
  cairo_stroke(cr_.get());

  // The ghost's car (its path is part of the kept field).
  if (scene.ghostCar) {
    const ScreenPoint at = toScreen(p, scene.ghostCarAt.x, scene.ghostCarAt.y);
    if (usable(at)) {
      const double grow = std::max(1.0, kMinCarLengthPixels / (kCarLength * k));
      const double halfLength = kCarLength * k * grow / 2.0;
      const double halfWidth = kCarWidth * k * grow / 2.0;
      cairo_save(cr_.get());
      cairo_translate(cr_.get(), at.x, at.y);
      cairo_rotate(cr_.get(), scene.ghostCarYaw / C::kYawUnitsPerRadian);
      cairo_rectangle(cr_.get(), -halfLength, -halfWidth, 2 * halfLength, 2 * halfWidth);
      cairo_set_source_rgba(cr_.get(), kGhost.red, kGhost.green, kGhost.blue, kGhostCarAlpha);
      cairo_fill_preserve(cr_.get());
      cairo_set_source_rgba(cr_.get(), kGhost.red, kGhost.green, kGhost.blue, kGhostAlpha);
      cairo_set_line_width(cr_.get(), 1.5);
      cairo_stroke(cr_.get());
      cairo_move_to(cr_.get(), halfLength * 1.3, 0.0);
      cairo_line_to(cr_.get(), halfLength * 0.4, -halfWidth * 0.8);
      cairo_line_to(cr_.get(), halfLength * 0.4, halfWidth * 0.8);
      cairo_close_path(cr_.get());
      cairo_fill(cr_.get());
      cairo_restore(cr_.get());
    }
  }

  // The ball.
  const ScreenPoint ball = toScreen(p, scene.ball.location.x, scene.ball.location.y);
  if (usable(ball)) {
    cairo_arc(cr_.get(), ball.x, ball.y, std::max(C::kBallRadius * k, kMinBallRadiusPixels), 0.0,
              2 * std::numbers::pi);
    cairo_set_source_rgb(cr_.get(), kBall.red, kBall.green, kBall.blue);
    cairo_fill_preserve(cr_.get());
    cairo_set_source_rgb(cr_.get(), kBallEdge.red, kBallEdge.green, kBallEdge.blue);
    cairo_set_line_width(cr_.get(), 1.0);
    cairo_stroke(cr_.get());
  }

  // The car: a box turned to its heading, with a white nose marking the front.
  const Velkor::ActorState& car = scene.car.actor;
  const ScreenPoint at = toScreen(p, car.location.x, car.location.y);
  if (usable(at)) {
    const double grow = std::max(1.0, kMinCarLengthPixels / (kCarLength * k));
    const double halfLength = kCarLength * k * grow / 2.0;
    const double halfWidth = kCarWidth * k * grow / 2.0;
    const double angle = car.rotation.yaw / C::kYawUnitsPerRadian;
    cairo_save(cr_.get());
    cairo_translate(cr_.get(), at.x, at.y);
    cairo_rotate(cr_.get(), angle);  // world and screen y both point down the picture
    cairo_rectangle(cr_.get(), -halfLength, -halfWidth, 2 * halfLength, 2 * halfWidth);
    cairo_set_source_rgb(cr_.get(), kCar.red, kCar.green, kCar.blue);
    cairo_fill_preserve(cr_.get());
    cairo_set_source_rgb(cr_.get(), 1.0, 1.0, 1.0);
    cairo_set_line_width(cr_.get(), 1.0);
    cairo_stroke(cr_.get());
    cairo_move_to(cr_.get(), halfLength + 0.3 * halfLength, 0.0);
    cairo_line_to(cr_.get(), halfLength * 0.4, -halfWidth * 0.8);
    cairo_line_to(cr_.get(), halfLength * 0.4, halfWidth * 0.8);
    cairo_close_path(cr_.get());
    cairo_fill(cr_.get());
    cairo_restore(cr_.get());
  }
}

void SceneRenderer::paintFrozen(const Scene& scene) {
  const Velkor::ScreenProjection& p = projection;
  const double k = p.pixelsPerUnit;
  using C = CarModelConstants;
  struct Frozen {
    const Velkor::ActorState* actor;
    double radius;  // pixels
  };
  const Frozen actors[] = {
      {&scene.car.actor, std::max(kCarLength * k, kMinCarLengthPixels) * 0.75},
      {&scene.ball, std::max(C::kBallRadius * k, kMinBallRadiusPixels)},
  };
  cairo_set_font_size(cr_.get(), kFontSize);
  bool any = false;
  for (const Frozen& frozen : actors) {
    if (frozen.actor->movable) continue;
    any = true;
    const ScreenPoint at = toScreen(p, frozen.actor->location.x, frozen.actor->location.y);
    if (!usable(at)) continue;
    const double radius = frozen.radius + kFrozenRingGap;
    // An ice-blue ring with dark edges, around the actor.
    cairo_new_sub_path(cr_.get());
    cairo_arc(cr_.get(), at.x, at.y, radius, 0.0, 2 * std::numbers::pi);
    cairo_set_source_rgb(cr_.get(), 0.0, 0.0, 0.0);
    cairo_set_line_width(cr_.get(), kFrozenRingWidth + 2 * kOutline);
    cairo_stroke_preserve(cr_.get());
    cairo_set_source_rgb(cr_.get(), kIce.red, kIce.green, kIce.blue);
    cairo_set_line_width(cr_.get(), kFrozenRingWidth);
    cairo_stroke(cr_.get());
  }
  if (!any) return;
  // A banner at the top, so that a frozen drill reads at a glance.
  const bool car = !scene.car.actor.movable;
  const bool ball = !scene.ball.movable;
  const std::string text = car && ball ? "FROZEN: car and ball"
                           : car       ? "FROZEN: car"
                                       : "FROZEN: ball";
  cairo_text_extents_t extents;
  cairo_text_extents(cr_.get(), text.c_str(), &extents);
  const double x = (p.width - extents.x_advance) / 2.0;
  const double y = bannerTop_;
  cairo_rectangle(cr_.get(), x - kBannerPadding, y - kBannerPadding,
                  extents.x_advance + 2 * kBannerPadding, kFontSize + 2 * kBannerPadding);
  cairo_set_source_rgb(cr_.get(), kIce.red, kIce.green, kIce.blue);
  cairo_fill(cr_.get());
  cairo_font_extents_t font;
  cairo_font_extents(cr_.get(), &font);
  cairo_move_to(cr_.get(), x, y + font.ascent);
  cairo_set_source_rgb(cr_.get(), 0.0, 0.0, 0.0);
  cairo_show_text(cr_.get(), text.c_str());
  cairo_new_path(cr_.get());
}

void SceneRenderer::setColor(std::uint8_t red, std::uint8_t green, std::uint8_t blue,
                             std::uint8_t alpha) {
  color_ = {red / 255.0, green / 255.0, blue / 255.0, alpha / 255.0};
}

Vector2 SceneRenderer::project(Vector location) {
  const Vector2 screen = CanvasSink::project(location);
  projectedLines_.projected(screen);
  return screen;
}

void SceneRenderer::drawLine(Vector2 start, Vector2 end) {
  double endX = end.x, endY = end.y;
  projectedLines_.stretch(start.x, start.y, endX, endY);
  // Through pixel centres, one pixel wide.
  double x0 = start.x + 0.5, y0 = start.y + 0.5, x1 = endX + 0.5, y1 = endY + 0.5;
  const double w = projection.width, h = projection.height;
  if (!clipSegment(x0, y0, x1, y1, -10.0, -10.0, w + 10.0, h + 10.0)) return;
  marks_.push_back({Mark::Kind::Line, color_, x0, y0, x1, y1, {}});
}

void SceneRenderer::fillBox(Vector2 size) {
  const double w = projection.width, h = projection.height;
  const double left = std::clamp(static_cast<double>(position_.x), -1.0, w + 1.0);
  const double top = std::clamp(static_cast<double>(position_.y), -1.0, h + 1.0);
  const double right =
      std::clamp(static_cast<double>(position_.x) + static_cast<double>(size.x), -1.0, w + 1.0);
  const double bottom =
      std::clamp(static_cast<double>(position_.y) + static_cast<double>(size.y), -1.0, h + 1.0);
  if (right <= left || bottom <= top) return;
  marks_.push_back({Mark::Kind::Box, color_, left, top, right, bottom, {}});
}

void SceneRenderer::drawString(std::string_view text, float xScale, float yScale) {
  if (!(xScale > 0.0f) || !(yScale > 0.0f)) return;
  const double xs = std::min(static_cast<double>(xScale), 20.0);
  const double ys = std::min(static_cast<double>(yScale), 20.0);
  const double x = position_.x, y = position_.y;
  if (std::fabs(x) > kFarOff || std::fabs(y) > kFarOff) return;
  // A text's string comes from an earlier frame's, so that a frame allocates none.
  std::string printed;
  if (!spareTexts_.empty()) {
    printed = std::move(spareTexts_.back());
    spareTexts_.pop_back();
  }
  assignPrintable(printed, text);
  marks_.push_back({Mark::Kind::Text, color_, x, y, xs, ys, std::move(printed)});
}

double SceneRenderer::textWidth(std::string_view text) const {
  std::string printed;
  assignPrintable(printed, text);
  cairo_matrix_t font;
  cairo_matrix_init_scale(&font, kFontSize, kFontSize);
  cairo_set_font_matrix(cr_.get(), &font);
  cairo_text_extents_t extents;
  cairo_text_extents(cr_.get(), printed.c_str(), &extents);
  return extents.x_advance;
}

void SceneRenderer::textPath(const Mark& mark) {
  cairo_matrix_t font;
  cairo_matrix_init_scale(&font, kFontSize * mark.x1, kFontSize * mark.y1);
  cairo_set_font_matrix(cr_.get(), &font);
  cairo_font_extents_t extents;
  cairo_font_extents(cr_.get(), &extents);
  // The position is the text's top-left corner; cairo places the baseline.
  cairo_move_to(cr_.get(), mark.x0, mark.y0 + extents.ascent);
  cairo_text_path(cr_.get(), mark.text.c_str());
}

// Paints the source through the text's kept mask (outlineWidth 0: its glyphs, else its
// outline); false when there is no mask for it, for the caller to draw the text itself.
bool SceneRenderer::paintText(const Mark& mark, double outlineWidth) {
  // Masks are placed by whole pixels; the plugin's positions always are whole.
  if (mark.x0 != std::floor(mark.x0) || mark.y0 != std::floor(mark.y0)) return false;
  const TextMasks::Mask* mask = textMasks_->find(mark.text, mark.x1, mark.y1, outlineWidth);
  if (mask == nullptr) return false;
  if (mask->surface != nullptr) {
    cairo_mask_surface(cr_.get(), mask->surface, mark.x0 + mask->left, mark.y0 + mask->top);
  }
  return true;
}

// The outline: black behind light colours, white behind dark ones (blue, black), whichever
// contrasts more.
void SceneRenderer::outline(const Mark& mark) {
  const double shade = outlineShade(mark.color[0], mark.color[1], mark.color[2]);
  cairo_set_source_rgba(cr_.get(), shade, shade, shade, mark.color[3]);
  switch (mark.kind) {
    case Mark::Kind::Line:  // stroked by runs (strokeRun)
      break;
    case Mark::Kind::Box:
      cairo_set_antialias(cr_.get(), CAIRO_ANTIALIAS_NONE);
      cairo_rectangle(cr_.get(), mark.x0 - kOutline, mark.y0 - kOutline,
                      mark.x1 - mark.x0 + 2 * kOutline, mark.y1 - mark.y0 + 2 * kOutline);
      cairo_fill(cr_.get());
      break;
    case Mark::Kind::Text:
      if (paintText(mark, 2 * kTextOutline)) break;
      cairo_set_antialias(cr_.get(), CAIRO_ANTIALIAS_DEFAULT);
      cairo_set_line_join(cr_.get(), CAIRO_LINE_JOIN_ROUND);
      cairo_set_line_width(cr_.get(), 2 * kTextOutline);
      textPath(mark);
      cairo_stroke(cr_.get());
      break;
  }
}

void SceneRenderer::paint(const Mark& mark) {
  cairo_set_source_rgba(cr_.get(), mark.color[0], mark.color[1], mark.color[2], mark.color[3]);
  switch (mark.kind) {
    case Mark::Kind::Line:  // stroked by runs (strokeRun)
      break;
    case Mark::Kind::Box:
      cairo_set_antialias(cr_.get(), CAIRO_ANTIALIAS_NONE);
      cairo_rectangle(cr_.get(), mark.x0, mark.y0, mark.x1 - mark.x0, mark.y1 - mark.y0);
      cairo_fill(cr_.get());
      break;
    case Mark::Kind::Text:
      if (paintText(mark, 0.0)) break;
      cairo_set_antialias(cr_.get(), CAIRO_ANTIALIAS_DEFAULT);
      textPath(mark);
      cairo_fill(cr_.get());
      break;
  }
}

// Strokes the segments gathered in the current path, aliased, so that a one-pixel line keeps
// its exact colour.
void SceneRenderer::strokeLines(double width) {
  cairo_set_antialias(cr_.get(), CAIRO_ANTIALIAS_NONE);
  cairo_set_line_cap(cr_.get(), CAIRO_LINE_CAP_SQUARE);
  cairo_set_line_width(cr_.get(), width);
  cairo_stroke(cr_.get());
}

// Strokes a run of lines of one colour (its outlines, or the lines themselves) a few lines at a
// time: cairo's time for one path grows with the square of its lines where they cross (100,000
// long lines in one path take 19 s), a few at a time it grows with their number. A translucent
// run of several strokes is stroked opaque into a group laid on with the colour's alpha, so that
// where its lines cross the colour is laid on once, as by one stroke.
void SceneRenderer::strokeRun(std::size_t begin, std::size_t end, bool outlines) {
  const Mark& mark = marks_[begin];
  std::array<double, 4> color = mark.color;
  if (outlines) {
    const double shade = outlineShade(mark.color[0], mark.color[1], mark.color[2]);
    color = {shade, shade, shade, mark.color[3]};
  }
  const double width = outlines ? 1.0 + 2 * kOutline : 1.0;
  std::size_t segments = 0;
  for (std::size_t i = begin; i < end; ++i) segments += marks_[i].repeated ? 0 : 1;
  const bool grouped = segments > kLinesPerStroke && color[3] < 1.0;
  if (grouped) cairo_push_group(cr_.get());
  cairo_set_source_rgba(cr_.get(), color[0], color[1], color[2], grouped ? 1.0 : color[3]);
  cairo_new_path(cr_.get());
  std::size_t inPath = 0;
  for (std::size_t i = begin; i < end; ++i) {
    if (marks_[i].repeated) continue;
    cairo_move_to(cr_.get(), marks_[i].x0, marks_[i].y0);
    cairo_line_to(cr_.get(), marks_[i].x1, marks_[i].y1);
    if (++inPath == kLinesPerStroke) {
      strokeLines(width);
      inPath = 0;
    }
  }
  if (inPath > 0) strokeLines(width);
  if (grouped) {
    cairo_pop_group_to_source(cr_.get());
    cairo_paint_with_alpha(cr_.get(), color[3]);
  }
}

// One layer (outlines or drawing) in the plugin's order. Consecutive lines of one colour are
// stroked together: a graph of a thousand points is a few strokes.
void SceneRenderer::paintLayer(bool outlines) {
  for (std::size_t i = 0; i < marks_.size();) {
    const Mark& mark = marks_[i];
    std::size_t next = i + 1;
    if (mark.kind == Mark::Kind::Line) {
      while (next < marks_.size() && marks_[next].kind == Mark::Kind::Line &&
             marks_[next].color == mark.color) {
        ++next;
      }
      strokeRun(i, next, outlines);
    } else if (outlines) {
      outline(mark);
    } else {
      paint(mark);
    }
    i = next;
  }
}

// A thick line drawn as parallel lines repeats many of them where the path stands still or
// doubles back (four in ten of a 1200-point turn graph). Within one stroke a repeat adds
// nothing (the stroke covers the union of its lines), so each run of lines of one colour
// strokes every segment once.
void SceneRenderer::markRepeatedLines() {
  for (std::size_t i = 0; i < marks_.size();) {
    if (marks_[i].kind != Mark::Kind::Line) {
      ++i;
      continue;
    }
    const std::array<double, 4>& color = marks_[i].color;
    std::size_t end = i;
    while (end < marks_.size() && marks_[end].kind == Mark::Kind::Line &&
           marks_[end].color == color) {
      ++end;
    }
    runSegments_.reset(end - i);
    for (; i < end; ++i) {
      Mark& line = marks_[i];
      line.repeated = !runSegments_.insert({line.x0, line.y0, line.x1, line.y1});
    }
  }
}

void SceneRenderer::paintMarksOnLayer() {
  // The caller said whether the drawing repeats the one the layer holds.
  const bool same = layer_ != nullptr && drawingRepeats_;
  repeatsFrameBefore_ = deferredPending_ && same;
  if (deferredPending_) {
    deferredPending_ = false;
    // The same scene and the same drawing: the surface shows this frame already.
    if (same) return;
    paintScene(deferred_);
    paintFrozen(deferred_);
  }
  if (!same) {
    if (layer_ == nullptr) {
      layer_.reset(cairo_image_surface_create(CAIRO_FORMAT_ARGB32,
                                              cairo_image_surface_get_width(surface_.get()),
                                              cairo_image_surface_get_height(surface_.get())));
      layerCr_.reset(cairo_create(layer_.get()));
      cairo_set_font_face(layerCr_.get(), cairo_get_font_face(cr_.get()));
    }
    // The layer's drawing goes through the same code as a picture's, on the layer's context.
    std::swap(cr_, layerCr_);
    cairo_set_operator(cr_.get(), CAIRO_OPERATOR_CLEAR);
    cairo_paint(cr_.get());
    cairo_set_operator(cr_.get(), CAIRO_OPERATOR_OVER);
    markRepeatedLines();
    paintLayer(true);
    paintLayer(false);
    cairo_new_path(cr_.get());
    cairo_set_antialias(cr_.get(), CAIRO_ANTIALIAS_DEFAULT);
    std::swap(cr_, layerCr_);
    textMasks_->keepOnlyUsed();
  }
  cairo_set_operator(cr_.get(), CAIRO_OPERATOR_OVER);
  cairo_set_source_surface(cr_.get(), layer_.get(), 0.0, 0.0);
  cairo_paint(cr_.get());
  cairo_new_path(cr_.get());
  complete_ = true;
}

void SceneRenderer::paintMarks() {
  if (painted_) return;
  painted_ = true;
  if (keepLayer_) {
    paintMarksOnLayer();
    return;
  }
  repeatsFrameBefore_ = false;
  markRepeatedLines();
  paintLayer(true);
  paintLayer(false);
  textMasks_->keepOnlyUsed();
  cairo_new_path(cr_.get());
  cairo_set_antialias(cr_.get(), CAIRO_ANTIALIAS_DEFAULT);
}

const unsigned char* SceneRenderer::pixels() {
  paintMarks();
  cairo_surface_flush(surface_.get());
  return cairo_image_surface_get_data(surface_.get());
}

int SceneRenderer::stride() const {
  return cairo_image_surface_get_stride(surface_.get());
}

Velkor::Status SceneRenderer::writePng(const std::string& path) {
  paintMarks();
  cairo_surface_flush(surface_.get());
  if (cairo_status(cr_.get()) != CAIRO_STATUS_SUCCESS) {
    return Velkor::fail(
        Velkor::ErrorKind::output,
        std::string("drawing failed: ") + cairo_status_to_string(cairo_status(cr_.get())));
  }
  Velkor::Result<std::unique_ptr<OutputFile>> file = OutputFile::create(path);
  if (!file) return file.status();
  // A failed write is found by the commit, which names the reason.
  const auto write = [](void* closure, const unsigned char* data, unsigned int length) {
    std::FILE* stream = static_cast<std::FILE*>(closure);
    return std::fwrite(data, 1, length, stream) == length ? CAIRO_STATUS_SUCCESS
                                                          : CAIRO_STATUS_WRITE_ERROR;
  };
  const cairo_status_t status =
      cairo_surface_write_to_png_stream(surface_.get(), write, (*file)->stream());
  if (status != CAIRO_STATUS_SUCCESS) {
    const int error = errno;
    const bool writeFailed = std::ferror((*file)->stream()) != 0 && error != 0;
    (*file)->discard();
    return Velkor::fail(Velkor::ErrorKind::output,
                        "cannot write " + path + ": " +
                            (writeFailed ? std::strerror(error) : cairo_status_to_string(status)));
  }
  return (*file)->commit();
}

}  // namespace sim
