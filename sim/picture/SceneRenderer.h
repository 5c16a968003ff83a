// A canvas sink that paints with cairo: a top-down picture of the field with the car, the ball
// and the car's recent track, with the plugin's drawing calls of one frame on top, written out
// as a PNG file. As game HUDs do, every line, box and text of the plugin gets a thin outline in
// black or white, whichever contrasts more with its colour, painted beneath all of the
// plugin's drawing: so each colour stands out (contrast of at least 4.5:1 against its outline)
// wherever it falls. Frozen (immovable) actors are ringed and labelled.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "inprocess_host/canvas/CanvasSink.h"
#include "inprocess_host/game/GameState.h"
#include "inprocess_host/support/Result.h"
#include "sim/picture/ClipSegment.h"
#include "sim/picture/Contrast.h"
#include "sim/picture/ProjectedLines.h"
#include "sim/picture/Scene.h"
#include "sim/picture/SceneStyle.h"
#include "sim/picture/SegmentSet.h"

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;

namespace sim {

class TextMasks;

class SceneRenderer : public Velkor::CanvasSink {
 public:
  // Paints the scene at once, in the given projection (which the canvas's Project also uses).
  SceneRenderer(const Velkor::ScreenProjection& projection, const Scene& scene);
  ~SceneRenderer() override;
  SceneRenderer(const SceneRenderer&) = delete;
  SceneRenderer& operator=(const SceneRenderer&) = delete;

  void setColor(std::uint8_t red, std::uint8_t green, std::uint8_t blue,
                std::uint8_t alpha) override;
  void setPosition(Vector2 position) override { position_ = position; }
  void drawLine(Vector2 start, Vector2 end) override;
  Vector2 project(Vector location) override;
  void fillBox(Vector2 size) override;
  void drawString(std::string_view text) override { drawString(text, 1.0f, 1.0f); }
  void drawString(std::string_view text, float xScale, float yScale) override;

  // Paints the plugin's drawing (outlines first, then the drawing) and writes the picture. It
  // is written beside path and put in its place when whole, so a picture that cannot be
  // written (a full disk) leaves an earlier file there as it was.
  Velkor::Status writePng(const std::string& path);
  // Starts the picture again on the same surface with another scene, as for the next frame of
  // a window: cheaper than a new canvas, as the field and the texts' masks are kept.
  void repaint(const Scene& scene);
  // The same in another view of the same size (a window's view that follows the car): the
  // projection, which the canvas's Project uses too, becomes that one.
  void repaint(const Scene& scene, const Velkor::ScreenProjection& view);
  // The picture's pixels (the plugin's drawing painted first), for showing it on screen:
  // 32-bit 0xXXRRGGBB in native byte order, rows stride() bytes apart.
  const unsigned char* pixels();
  int stride() const;
  // Whether the last pixels() are those of the frame before, unchanged: a window that still
  // shows them need not be sent them again. Only a canvas that keeps its drawing layer knows.
  bool repeatsFrameBefore() const { return repeatsFrameBefore_; }
  // For a window that shows frame after frame: the plugin's drawing is painted into a layer of
  // its own, kept while the next frame draws the same (a drawing that stays for many frames),
  // and laid over the scene. Pictures of scripts do not use it.
  void keepDrawingLayer(bool keep) { keepLayer_ = keep; }
  // Says, before the frame's drawing, whether the plugin's calls are those of the frame before
  // (the frame's list of calls knows: FrameCalls::sameCalls). Then a kept layer is shown again
  // and the calls need not be made on this canvas at all (needsDrawing() is false).
  void setDrawingRepeats(bool repeats) { drawingRepeats_ = repeats; }
  bool needsDrawing() const { return !(keepLayer_ && drawingRepeats_ && layer_ != nullptr); }
  // How wide the host's text is drawn at scale 1, in pixels (a window lines up its own text).
  double textWidth(std::string_view text) const;
  // Draws each line between two projected points at least that long on screen (0: as drawn),
  // so that a live window's view of the whole field keeps a short mark in the world readable.
  void setMinimumProjectedLine(double pixels) { projectedLines_ = ProjectedLines(pixels); }
  // The top of the FROZEN banner, in pixels (a window puts it below its own text rows).
  void setBannerTop(double top) { bannerTop_ = top; }

  // The host's text size and the outlines' widths, in pixels (sim/picture/SceneStyle.h).
  static constexpr double kFontSize = style::kFontSize;
  static constexpr double kOutline = style::kOutline;
  static constexpr double kTextOutline = style::kTextOutline;

 private:
  // One call of the plugin's drawing, kept until the picture is painted.
  struct Mark {
    enum class Kind { Line, Box, Text } kind;
    std::array<double, 4> color;  // red, green, blue, alpha; 0 to 1
    double x0, y0, x1, y1;        // line ends; box corners; text position and scales
    std::string text;
    // A line drawn before in the same run of lines of its colour: stroking it again would
    // change no pixel, so it is left out.
    bool repeated = false;
  };

  void paintScene(const Scene& scene);
  // A digest of what the scene paints in the canvas's view (actors, track, banner, view).
  std::uint64_t sceneDigest(const Scene& scene) const;
  void paintFrozen(const Scene& scene);
  void paintMarks();
  void paintMarksOnLayer();
  void markRepeatedLines();
  void paintLayer(bool outlines);
  void strokeLines(double width);
  void strokeRun(std::size_t begin, std::size_t end, bool outlines);
  void outline(const Mark& mark);
  void paint(const Mark& mark);
  void textPath(const Mark& mark);
  bool paintText(const Mark& mark, double outlineWidth);

  // Deleters for what the canvas owns, defined where cairo is (a build without it has none).
  struct Release {
    void operator()(cairo_surface_t* surface) const;
    void operator()(cairo_t* cr) const;
    void operator()(TextMasks* masks) const;
  };

  // Declared in the order they are made, so that they go in the reverse order.
  std::unique_ptr<cairo_surface_t, Release> surface_;
  std::unique_ptr<cairo_t, Release> cr_;
  // Texts rasterised once, kept while they are drawn.
  std::unique_ptr<TextMasks, Release> textMasks_;
  // The field, painted once for the view it was painted in (fieldView_).
  std::unique_ptr<cairo_surface_t, Release> field_;
  Velkor::ScreenProjection fieldView_;
  std::vector<Vector> fieldGhost_;     // the ghost's path painted on the field
  Velkor::ScreenProjection lastView_;  // the view of the picture before
  Vector2 position_;
  std::array<double, 4> color_{1.0, 1.0, 1.0, 1.0};  // until the plugin sets a colour
  std::vector<Mark> marks_;
  ProjectedLines projectedLines_{0.0};   // off: a picture shows the lines as drawn
  std::vector<std::string> spareTexts_;  // the strings of texts no longer drawn, for reuse
  std::unique_ptr<cairo_surface_t, Release> layer_;
  std::unique_ptr<cairo_t, Release> layerCr_;
  bool keepLayer_ = false;
  bool drawingRepeats_ = false;
  SegmentSet runSegments_;  // the segments of one run of lines, kept for its room
  bool painted_ = false;
  double bannerTop_ = 12.0;
  // A window's frame that repeats the one before is not painted again. complete_: the surface
  // shows the scene of shownDigest_ with the kept layer over it. A scene equal to it is kept in
  // deferred_ and painted only when the drawing changed (deferredPending_).
  bool complete_ = false;
  std::uint64_t shownDigest_ = 0;
  Scene deferred_;
  bool deferredPending_ = false;
  bool repeatsFrameBefore_ = false;
};

// Whether this build paints pictures: it does when built with cairo. Without, a SceneRenderer
// draws nothing and writePng fails.
bool picturesAvailable();
// The message for a picture asked of a build without pictures.
inline constexpr const char* kNoPicturesMessage =
    "this build of velkor-sim has no pictures (it was built without cairo)";
// Frees what cairo and fontconfig keep for the whole process (font caches); for the end of a
// program, after the last picture, so that leak checkers see a clean exit.
void releasePictureCaches();

}  // namespace sim
