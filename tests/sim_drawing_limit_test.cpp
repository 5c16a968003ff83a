// The most of a frame a picture paints: the limit passes colours, positions and the first
// marks on and counts the rest, and a script's pictures of a frame beyond it are written, hold
// the marks within it only, and the run says so once.
#include "sim/picture/DrawingLimit.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "inprocess_host/canvas/RecordingCanvas.h"
#include "sim/picture/SceneRenderer.h"
#include "sim/script/Simulator.h"
#include "support/Files.h"

namespace {

using ::testing::ElementsAre;

TEST(DrawingLimit, PassesTheFirstMarksAndCountsTheRest) {
  Velkor::RecordingCanvas picture;
  picture.projection = Velkor::ScreenProjection::forSize(1280, 720);
  sim::DrawingLimit limited(picture, 3);
  EXPECT_EQ(limited.projection.width, 1280);
  limited.setColor(1, 2, 3, 4);
  limited.drawLine({0, 0}, {1, 1});
  limited.setPosition({5, 6});
  limited.fillBox({2, 2});
  limited.drawString("three");
  // Beyond the limit: marks left out, colours, positions and projections still passed on.
  limited.drawString("four", 2.0f, 2.0f);
  limited.setColor(9, 9, 9, 9);
  limited.drawLine({2, 2}, {3, 3});
  limited.setPosition({7, 8});
  EXPECT_EQ(limited.project({0, 0, 0}), (Vector2{640, 360}));
  EXPECT_THAT(picture.calls, ElementsAre("SetColor 1 2 3 4", "DrawLine 0 0 1 1", "SetPosition 5 6",
                                         "FillBox 2 2", "DrawString \"three\"", "SetColor 9 9 9 9",
                                         "SetPosition 7 8", "Project 0 0 0 640 360"));
  EXPECT_EQ(limited.drawn(), 5u);
  EXPECT_EQ(limited.leftOut(), 2u);
  EXPECT_EQ(limited.leftOutNotice("a picture"),
            "a frame drew 5 lines, boxes and texts: a picture paints the first 3 of a frame (the "
            "trace keeps them all)");
}

// A plugin's frame of more marks than a picture paints: kMaxPictureMarks short lines in
// yellow, then one more in magenta. Each picture of it is written with the yellow lines and
// without the magenta one, the trace's counter has every call, and the run says so once.
TEST(DrawingLimit, APictureOfAHugeFrameIsWrittenAndSaidOnce) {
  test::ScratchFolder scratch{"velkor_drawing_limit_"};
  Velkor::Host host;
  sim::Options options;
  options.projection = Velkor::ScreenProjection::forSize(320, 180);
  sim::Simulator simulator(host, nullptr, options);
  host.drawables().add(host.addModule(), [](CanvasWrapper canvas) {
    canvas.SetColor(255, 255, 0, 255);
    for (std::uint64_t i = 0; i < sim::kMaxPictureMarks; ++i) {
      const int x = static_cast<int>(i % 300);
      canvas.DrawLine({x, 20}, {x + 1, 20});
    }
    canvas.SetColor(255, 0, 255, 255);
    canvas.DrawLine({10, 60}, {200, 60});
  });
  const std::string script = (scratch.path() / "huge.vsim").string();
  std::vector<std::string> pictures = {"a.svg", "b.svg"};
  if (sim::picturesAvailable()) pictures.emplace_back("c.png");
  std::string lines;
  for (const std::string& picture : pictures) lines += "sim_png " + picture + "\n";
  ::testing::internal::CaptureStderr();
  const Velkor::Status run = simulator.runScript(lines, script);
  const std::string said = ::testing::internal::GetCapturedStderr();
  ASSERT_TRUE(run.ok()) << run.message();
  EXPECT_EQ(said,
            "velkor-sim: a frame drew 100001 lines, boxes and texts: a picture paints the "
            "first 100000 of a frame (the trace keeps them all)\n");
  EXPECT_EQ(simulator.game().counted().lines, pictures.size() * (sim::kMaxPictureMarks + 1));
  for (const char* svg : {"a.svg", "b.svg"}) {
    const std::string document = test::readText(scratch.path() / svg);
    EXPECT_NE(document.find("stroke=\"rgb(255,255,0)\""), std::string::npos) << svg;
    EXPECT_EQ(document.find("rgb(255,0,255)"), std::string::npos) << svg;
  }
}

}  // namespace
