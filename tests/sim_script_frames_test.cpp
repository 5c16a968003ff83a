// A script's frames: one that repeats the script frame before is "unchanged", whatever a
// window drew in between; a drawable that draws more calls a frame than the frame's list holds
// is said once in the log, each frame keeps its first calls, and the run goes on.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "inprocess_host/canvas/FrameCalls.h"
#include "sim/script/Simulator.h"
#include "support/Files.h"
#include "support/PluginFixture.h"

namespace {

// The drawable draws the text it is given; between the two script frames a window's frame
// draws another.
TEST(SimScriptFrames, AFrameIsComparedWithTheScriptFrameBeforeNotTheWindowsFrame) {
  for (const bool same : {true, false}) {
    SCOPED_TRACE(same ? "the same frame" : "another frame");
    Velkor::Host host;
    test::HostHandles handles(host);
    std::string text = "first";
    handles.gameWrapper->RegisterDrawable(
        [&text](CanvasWrapper canvas) { canvas.DrawString(text); });
    sim::TraceWriter trace;
    sim::Simulator simulator(host, &trace, sim::Options{});
    ASSERT_TRUE(simulator.runScript("sim_frame\n", "a.vsim").ok());
    text = "the window's";
    static_cast<void>(simulator.game().drawFrame(sim::Options{}.projection));
    text = same ? "first" : "second";
    ASSERT_TRUE(simulator.runScript("sim_frame\n", "b.vsim").ok());
    const std::vector<std::string> traced = test::lines(trace.text());
    ASSERT_GE(traced.size(), 2u);
    if (same) {
      EXPECT_EQ(traced.back(), "frame 2 unchanged");
    } else {
      EXPECT_EQ(traced[traced.size() - 2], "frame 2");
      EXPECT_EQ(traced.back(), "DrawString \"second\"");
    }
  }
}

TEST(SimScriptFrames, AFramePastTheLimitIsSaidOnceAndTheRunGoesOn) {
  Velkor::Host host;
  test::HostHandles handles(host);
  handles.gameWrapper->RegisterDrawable([](CanvasWrapper canvas) {
    for (std::size_t i = 0; i < Velkor::FrameCalls::kMaxCalls + 10; ++i)
      canvas.DrawLine({1, 1}, {2, 2});
  });
  sim::TraceWriter trace;
  sim::Simulator simulator(host, &trace, sim::Options{});
  const Velkor::Status status =
      simulator.runScript("sim_frame\nsim_frame\nsim_print\n", "limit.vsim");
  ASSERT_TRUE(status.ok()) << status.message();
  EXPECT_EQ(simulator.game().frames(), 2u);

  const std::vector<std::string> traced = test::lines(trace.text());
  const auto said = std::count_if(traced.begin(), traced.end(), [](const std::string& line) {
    return line.starts_with("log canvas: a frame drew more than 1048576 calls");
  });
  EXPECT_EQ(said, 1);
  const auto lines = std::count(traced.begin(), traced.end(), "DrawLine 1 1 2 2");
  EXPECT_EQ(static_cast<std::size_t>(lines), Velkor::FrameCalls::kMaxCalls);
  EXPECT_NE(std::find(traced.begin(), traced.end(), "frame 2 unchanged"), traced.end());
  EXPECT_TRUE(traced.back().starts_with("ball ")) << traced.back();  // sim_print ran after
}

}  // namespace
