// The cairo canvas of pictures and of the live window: lines gathered into one stroke keep
// their own colours, a repainted canvas starts clean and paints a frame exactly as a new canvas
// does (with the field and the texts it keeps), and texts are drawn whole.
#include "sim/picture/SceneRenderer.h"
#include "support/PictureCaches.h"

#include "exercise/Settings.h"
#include "exercise/TurnGraph.h"

#include <cairo.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using Rgb = std::array<int, 3>;

// Frees cairo's and fontconfig's caches (the texts load fonts) once all tests have run, so
// that the leak checker sees a clean exit.

Rgb pixel(const unsigned char* data, int stride, int x, int y) {
  std::uint32_t value = 0;
  std::memcpy(&value, data + y * stride + 4 * x, 4);
  return {static_cast<int>((value >> 16) & 0xff), static_cast<int>((value >> 8) & 0xff),
          static_cast<int>(value & 0xff)};
}

// Left of the field in a 200x100 picture: only the dark background is painted there.
constexpr int kLeft = 5;
constexpr int kRight = 50;

void drawThreeLines(sim::SceneRenderer& canvas) {
  canvas.setColor(255, 0, 0, 255);
  canvas.drawLine({kLeft, 10}, {kRight, 10});
  canvas.drawLine({kLeft, 12}, {kRight, 12});
  canvas.setColor(0, 255, 0, 255);
  canvas.drawLine({kLeft, 20}, {kRight, 20});
  canvas.setPosition({kLeft, 30});
  canvas.setColor(0, 0, 255, 255);
  canvas.fillBox({10, 4});
  canvas.setColor(255, 255, 0, 255);
  canvas.drawLine({kLeft, 40}, {kRight, 40});  // still waiting when the pixels are read
}

TEST(SceneRenderer, LinesKeepTheirColoursWhenStrokedTogether) {
  const auto projection = Velkor::ScreenProjection::forSize(200, 100);
  sim::SceneRenderer canvas(projection, sim::Scene{});
  drawThreeLines(canvas);
  const unsigned char* data = canvas.pixels();
  const int stride = canvas.stride();
  const Rgb background = pixel(data, stride, kLeft, 60);
  EXPECT_EQ(pixel(data, stride, 20, 10), (Rgb{255, 0, 0}));
  EXPECT_EQ(pixel(data, stride, 20, 12), (Rgb{255, 0, 0}));
  // Between the two red lines: their dark outline, painted beneath every line, not red.
  EXPECT_EQ(pixel(data, stride, 20, 11), (Rgb{0, 0, 0}));
  EXPECT_EQ(pixel(data, stride, 20, 20), (Rgb{0, 255, 0}));
  EXPECT_EQ(pixel(data, stride, kLeft + 2, 31), (Rgb{0, 0, 255}));
  EXPECT_EQ(pixel(data, stride, 20, 40), (Rgb{255, 255, 0}));

  // A repaint starts from the scene alone: nothing of the last frame, nothing waiting.
  canvas.setColor(255, 0, 255, 255);
  canvas.drawLine({kLeft, 50}, {kRight, 50});
  canvas.repaint(sim::Scene{});
  data = canvas.pixels();
  for (int y : {10, 20, 31, 40, 50}) EXPECT_EQ(pixel(data, stride, 20, y), background) << y;
}

// A run of one colour too long for one stroke is stroked in parts, and looks as one stroke
// does: where its translucent lines cross, the colour and the outline beneath are laid on
// once, as where one line lies alone; an opaque run keeps its colour.
TEST(SceneRenderer, ALongRunOfLinesIsLaidOnOnceWhereItsLinesCross) {
  const auto projection = Velkor::ScreenProjection::forSize(200, 100);
  for (const int alpha : {128, 255}) {
    SCOPED_TRACE(alpha);
    sim::SceneRenderer canvas(projection, sim::Scene{});
    // 300 lines through (30, 50), a fan of them from the left edge of the picture.
    canvas.setColor(255, 0, 0, static_cast<std::uint8_t>(alpha));
    for (int i = 0; i < 300; ++i) canvas.drawLine({10, i / 3}, {50, 100 - i / 3});
    // One line alone, far from the others.
    canvas.drawLine({kLeft, 99}, {kLeft + 3, 99});
    const unsigned char* data = canvas.pixels();
    const int stride = canvas.stride();
    EXPECT_EQ(pixel(data, stride, 30, 50), pixel(data, stride, kLeft + 1, 99));
    if (alpha == 255) {
      EXPECT_EQ(pixel(data, stride, 30, 50), (Rgb{255, 0, 0}));
    }
  }
}

TEST(SceneRenderer, WrittenPictureHasTheLinesStillWaiting) {
  const auto projection = Velkor::ScreenProjection::forSize(200, 100);
  sim::SceneRenderer canvas(projection, sim::Scene{});
  drawThreeLines(canvas);
  const std::filesystem::path path = std::filesystem::temp_directory_path() /
                                     ("scene_renderer_" + std::to_string(getpid()) + ".png");
  ASSERT_TRUE(canvas.writePng(path.string()).ok());
  cairo_surface_t* read = cairo_image_surface_create_from_png(path.c_str());
  ASSERT_EQ(cairo_surface_status(read), CAIRO_STATUS_SUCCESS);
  cairo_surface_flush(read);
  EXPECT_EQ(pixel(cairo_image_surface_get_data(read), cairo_image_surface_get_stride(read), 20, 40),
            (Rgb{255, 255, 0}));
  cairo_surface_destroy(read);
  std::filesystem::remove(path);
}

}  // namespace

namespace {

// A frame with a bit of everything: runs of lines with repeats, boxes, texts at two scales
// (one reaching past the picture's right edge), over a scene with a track and a turned car.
sim::Scene busyScene() {
  sim::Scene scene;
  scene.car.actor.location = {-1500.0f, 2000.0f, 17.0f};
  scene.car.actor.rotation.yaw = 9000;
  scene.ball.location = {800.0f, -1200.0f, 92.75f};
  for (int i = 0; i < 40; ++i) {
    scene.track.push_back({-3000.0f + 40.0f * static_cast<float>(i * i), 100.0f * i, 17.0f});
  }
  return scene;
}

void drawBusyFrame(sim::SceneRenderer& canvas, const std::string& caption) {
  for (int pass = 0; pass < 2; ++pass) {  // the second pass repeats every line
    canvas.setColor(0, 0, 255, 255);
    for (int i = 0; i < 30; ++i) canvas.drawLine({100 + 3 * i, 50 + i}, {103 + 3 * i, 52 + i});
    canvas.setColor(255, 0, 255, 255);
    canvas.drawLine({100, 150}, {300, 90});
  }
  canvas.setPosition({20, 20});
  canvas.setColor(255, 255, 0, 200);
  canvas.fillBox({30, 12});
  canvas.setColor(255, 255, 255, 255);
  canvas.setPosition({60, 20});
  canvas.drawString(caption);
  canvas.setColor(0, 0, 0, 255);
  canvas.setPosition({200, 250});
  canvas.drawString("boost + powerslide + steer", 2.0f, 1.5f);
}

std::vector<unsigned char> picture(sim::SceneRenderer& canvas) {
  const unsigned char* data = canvas.pixels();
  return {data, data + canvas.stride() * canvas.projection.height};
}

TEST(SceneRenderer, FramePaintedAgainEqualsTheFrameOnANewCanvas) {
  const auto projection = Velkor::ScreenProjection::forSize(320, 300);
  sim::SceneRenderer fresh(projection, busyScene());
  drawBusyFrame(fresh, "Total # ticks: 120");
  const std::vector<unsigned char> expected = picture(fresh);

  // A kept canvas, as the live window's: another frame first (other texts, lines left with
  // their own stroke settings), then the same frame twice.
  sim::SceneRenderer kept(projection, sim::Scene{});
  drawThreeLines(kept);
  kept.setPosition({10, 280});
  kept.drawString("another text", 3.0f, 1.0f);
  picture(kept);
  for (int frame = 0; frame < 2; ++frame) {
    kept.repaint(busyScene());
    drawBusyFrame(kept, "Total # ticks: 120");
    EXPECT_TRUE(picture(kept) == expected) << "frame " << frame;
  }
  // A changed text is drawn as itself, not as the one before.
  kept.repaint(busyScene());
  drawBusyFrame(kept, "Total # ticks: 121");
  EXPECT_FALSE(picture(kept) == expected);
}

TEST(SceneRenderer, TextIsDrawnWholeUpToThePicturesEdge) {
  const auto projection = Velkor::ScreenProjection::forSize(400, 60);
  sim::SceneRenderer canvas(projection, sim::Scene{});
  canvas.setColor(255, 0, 0, 255);
  canvas.setPosition({kLeft, 10});
  canvas.drawString(std::string(80, 'W'));  // far wider than the picture
  const unsigned char* data = canvas.pixels();
  // Red glyph pixels in every 40-pixel column band, the last one included.
  for (int band = 0; band < 400; band += 40) {
    int red = 0;
    for (int x = std::max(band, kLeft); x < band + 40; ++x) {
      for (int y = 10; y < 30; ++y) red += pixel(data, canvas.stride(), x, y) == Rgb{255, 0, 0};
    }
    EXPECT_GT(red, 5) << "no text from x = " << band;
  }
}

// The default of one of the plugin's settings, as a number.
int defaultSetting(std::string_view name) {
  for (const SettingDefinition& setting : kSettings) {
    if (setting.name == name) return std::stoi(std::string(setting.defaultValue));
  }
  ADD_FAILURE() << "no setting " << name;
  return 0;
}

TEST(SceneRenderer, TheLegendsLongestLabelEndsLeftOfTheGraphAtTheDefaults) {
  // The host's text size is the host's choice: at the plugin's default layout every legend
  // label, outline included, must end before the graph's square begins (turn_graph_x).
  GraphSettings graph;
  graph.x = defaultSetting(setting::kGraphX);
  graph.y = defaultSetting(setting::kGraphY);
  graph.scale = defaultSetting(setting::kGraphScale);
  graph.gates = {true, true, true};
  TurnRecord record;
  record.snapshots.resize(5);  // a record with no path: the legend and the caption only
  const auto projection = Velkor::ScreenProjection::forSize(1280, 720);
  sim::SceneRenderer blank(projection, sim::Scene{});
  sim::SceneRenderer drawn(projection, sim::Scene{});
  drawTurnGraph(CanvasWrapper(&drawn), record, graph);
  const unsigned char* before = blank.pixels();
  const unsigned char* after = drawn.pixels();
  // The legend's rows: from 30 pixels below the graph's top, eight rows of 20.
  int rightmost = -1;
  for (int y = graph.y + 20; y < graph.y + 30 + 8 * 20; ++y) {
    for (int x = 0; x < graph.x + graph.scale; ++x) {
      if (!(pixel(before, blank.stride(), x, y) == pixel(after, drawn.stride(), x, y))) {
        rightmost = std::max(rightmost, x);
      }
    }
  }
  EXPECT_GT(rightmost, graph.x - 60) << "no legend drawn";
  EXPECT_LT(rightmost, graph.x) << "a legend label reaches into the graph's square";
}

TEST(SceneRenderer, AKeptDrawingLayerShowsWhatPaintingDirectlyShows) {
  // A window's canvas lays the plugin's drawing over the scene from a layer kept while the
  // drawing stays the same; the scene beneath may change.
  const auto projection = Velkor::ScreenProjection::forSize(320, 300);
  sim::Scene moved = busyScene();
  moved.car.actor.location.x += 800.0f;
  sim::SceneRenderer kept(projection, busyScene());
  kept.keepDrawingLayer(true);
  // A frame that repeats the one before is not painted again; a frozen car (its ring and the
  // banner) and a way back are changes of the scene.
  sim::Scene frozen = moved;
  frozen.car.actor.movable = false;
  for (const sim::Scene& scene : {busyScene(), busyScene(), moved, moved, frozen, frozen, moved}) {
    sim::SceneRenderer direct(projection, scene);
    drawBusyFrame(direct, "Total # ticks: 120");
    kept.repaint(scene);
    drawBusyFrame(kept, "Total # ticks: 120");
    const std::vector<unsigned char> expected = picture(direct);
    const std::vector<unsigned char> shown = picture(kept);
    ASSERT_EQ(shown.size(), expected.size());
    // Laying a layer over the scene rounds differently from painting on it: a level or two.
    int worst = 0;
    for (std::size_t i = 0; i < shown.size(); ++i)
      worst = std::max(worst, std::abs(shown[i] - expected[i]));
    EXPECT_LE(worst, 2);
  }
  // Other drawing replaces the layer.
  kept.repaint(moved);
  drawBusyFrame(kept, "Total # ticks: 121");
  sim::SceneRenderer direct(projection, moved);
  drawBusyFrame(direct, "Total # ticks: 121");
  const std::vector<unsigned char> expected = picture(direct);
  const std::vector<unsigned char> shown = picture(kept);
  int worst = 0;
  for (std::size_t i = 0; i < shown.size(); ++i)
    worst = std::max(worst, std::abs(shown[i] - expected[i]));
  EXPECT_LE(worst, 2);
}

}  // namespace
