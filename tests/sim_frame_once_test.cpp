// The host asks each drawable for a frame once, whatever reads the frame: a drawable that keeps
// state (here a count of its own calls, which it draws) draws the same frames with a trace,
// without one, and with a picture written; and a script's trace is the same whichever of
// those the run has. The live window's frames are checked in sim_live_loop_test.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "sim/script/Simulator.h"
#include "support/Files.h"
#include "support/PictureCaches.h"
#include "support/PluginFixture.h"

namespace {

// A host with one in-process drawable that counts the times it is asked to draw, draws its
// count, and projects a point (so that every kind of call that carries an answer is there).
class CountingDrawable {
 public:
  CountingDrawable() : handles(host) {
    handles.gameWrapper->RegisterDrawable([this](CanvasWrapper canvas) {
      ++calls;
      canvas.SetColor(255, 255, 255, 255);
      const Vector2 at = canvas.Project({100.0f * static_cast<float>(calls), 0.0f, 0.0f});
      canvas.SetPosition(at);
      canvas.DrawString("call " + std::to_string(calls));
    });
  }

  Velkor::Host host;
  test::HostHandles handles;
  int calls = 0;
};

struct Outcome {
  std::string trace;  // empty without a trace
  int calls = 0;
  std::uint64_t frames = 0;
};

Outcome runScript(const std::string& script, bool traced) {
  CountingDrawable drawable;
  sim::TraceWriter trace;
  sim::Simulator simulator(drawable.host, traced ? &trace : nullptr, sim::Options{});
  const Velkor::Status status = simulator.runScript(script, "once.vsim");
  EXPECT_TRUE(status.ok()) << status.message();
  return {trace.text(), drawable.calls, simulator.game().frames()};
}

TEST(SimFrameOnce, EachFrameAsksTheDrawableOnceWithOrWithoutTraceOrPicture) {
  test::ScratchFolder scratch{"velkor_frame_once_"};
  const std::string png = (scratch.path() / "frame.png").string();
  const std::string picture = CORVANE_HAS_PICTURES ? "sim_png " + png + "\n" : "sim_frame\n";
  struct Case {
    const char* name;
    std::string script;
  };
  const Case cases[] = {
      {"frames", "sim_frame 3\n"},
      {"frames after ticks", "sim_autoframe 2\nsim_drive 6 throttle=1\n"},
      {"a picture among frames", "sim_frame\n" + picture + "sim_frame\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome traced = runScript(c.script, true);
    const Outcome untraced = runScript(c.script, false);
    EXPECT_EQ(traced.frames, 3u);
    EXPECT_EQ(traced.calls, 3);
    EXPECT_EQ(untraced.calls, 3);
    // Each frame's calls are the drawable's one drawing of it, numbered as the frames are.
    std::string expected;
    for (int n = 1; n <= 3; ++n) {
      const auto x = static_cast<float>(100 * n);
      const Vector2 at = sim::Options{}.projection.project({x, 0.0f, 0.0f});
      const std::string screen = std::to_string(at.x) + " " + std::to_string(at.y);
      expected += "frame " + std::to_string(n) + "\nSetColor 255 255 255 255\nProject " +
                  std::to_string(100 * n) + " 0 0 " + screen + "\nSetPosition " + screen +
                  "\nDrawString \"call " + std::to_string(n) + "\"\n";
    }
    EXPECT_EQ(traced.trace, expected);
  }
}

// A frame that draws the same as the frame before is "unchanged", judged on the frame's own
// list: a drawable that draws a fixed picture gives one full frame, then short lines.
TEST(SimFrameOnce, AFrameLikeTheOneBeforeIsOneLine) {
  Velkor::Host host;
  test::HostHandles handles(host);
  int calls = 0;
  handles.gameWrapper->RegisterDrawable([&calls](CanvasWrapper canvas) {
    ++calls;
    canvas.FillBox({4, 4});
  });
  sim::TraceWriter trace;
  sim::Simulator simulator(host, &trace, sim::Options{});
  ASSERT_TRUE(simulator.runScript("sim_frame 3\n", "same.vsim").ok());
  EXPECT_EQ(trace.text(), "frame 1\nFillBox 4 4\nframe 2 unchanged\nframe 3 unchanged\n");
  EXPECT_EQ(calls, 3);
  EXPECT_EQ(simulator.game().unchangedFrames(), 2u);
}

}  // namespace
