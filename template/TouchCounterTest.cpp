// TouchCounter's library test: the module loaded into an in-process host (Velkor::test), driven
// and asserted on call by call. Beside the golden trace (touches.trace), which pins every call
// of a whole scenario, this checks chosen facts and names each one that breaks.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "host/GameEvents.h"
#include "kit_test/PluginSession.h"

namespace {

using Velkor::test::DrawCall;
using Velkor::test::PluginSession;

class TouchCounterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto loaded = PluginSession::load(TOUCH_COUNTER_MODULE);
    ASSERT_TRUE(loaded.ok()) << loaded.status().message();
    session = std::move(loaded).value();
  }

  std::unique_ptr<PluginSession> session;
};

TEST_F(TouchCounterTest, CountsTouchesAndResets) {
  EXPECT_EQ(Velkor::test::texts(session->frame()), std::vector<std::string>{"Touches: 0"});
  session->fireEvent(Velkor::kBallImpactEvent);
  session->fireEvent(Velkor::kBallImpactEvent);
  EXPECT_EQ(Velkor::test::texts(session->frame()), std::vector<std::string>{"Touches: 2"});
  EXPECT_EQ(session->log().back().rfind("Touch 2 at ", 0), 0u) << session->log().back();

  // A tick gives the car its place, heading, velocity and input; the touch reads the velocity.
  Velkor::test::TickInput moving;
  moving.velocity = {1200.0f, -300.0f, 0.0f};
  session->tick(moving);
  session->fireEvent(Velkor::kBallImpactEvent);
  EXPECT_EQ(session->log().back(), "Touch 3 at 1200 -300 uu/s");

  ASSERT_TRUE(session->run("touches_reset").ok());
  EXPECT_EQ(session->log().back(), "Touches reset.");
  EXPECT_EQ(Velkor::test::texts(session->frame()), std::vector<std::string>{"Touches: 0"});
}

TEST_F(TouchCounterTest, PanelFollowsItsVariableAndTheLineNeedsAGame) {
  ASSERT_TRUE(session->set("touches_x", "300").ok());
  const auto boxes = only(session->frame(), DrawCall::Kind::Box);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].start.x, 300);
  EXPECT_EQ(boxes[0].end.x, 480);
  EXPECT_EQ(boxes[0].color.alpha, 160);
  EXPECT_TRUE(session->set("no_such_variable", "1").is(Velkor::ErrorKind::unknown));

  session->setServer(false);
  EXPECT_TRUE(only(session->frame(), DrawCall::Kind::Line).empty());  // no game: no line
  session->setServer(true);
  const auto lines = only(session->frame(), DrawCall::Kind::Line);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].color, (Velkor::test::Rgba{255, 200, 0, 255}));
}

}  // namespace
