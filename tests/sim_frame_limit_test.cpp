// A drawable that draws more calls a frame than the frame's list holds: the run says so once in
// the log, keeps each frame's first calls and goes on.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "inprocess_host/canvas/FrameCalls.h"
#include "sim/script/Simulator.h"
#include "support/Files.h"
#include "support/PluginFixture.h"

namespace {

TEST(SimFrameLimit, AFramePastTheLimitIsSaidOnceAndTheRunGoesOn) {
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
  EXPECT_EQ(simulator.frames(), 2u);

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
