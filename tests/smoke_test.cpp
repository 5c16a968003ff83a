// The whole loop in one test: free mode, a turn, and its graph in the next frame.
#include <gtest/gtest.h>

#include "support/PluginFixture.h"

TEST(Smoke, FreeTurnIsDrawn) {
  test::PluginFixture f;
  EXPECT_EQ(f.log.front(), "Corvane loaded.");
  f.set("turn_mode", "free");
  f.set("turn_free_straight_treshold", "3");
  int yaw = 0;
  for (int i = 0; i < 20; ++i)
    f.tick({.x = 10.0f * i, .y = 1.0f * i * i, .yaw = yaw += 300, .steer = 1.0f});
  for (int i = 0; i < 4; ++i) f.tick({.x = 200.0f + i, .y = 400.0f, .yaw = yaw});
  const auto calls = f.frame();
  EXPECT_NE(std::find(calls.begin(), calls.end(), "DrawString \"Total # ticks: 24\""), calls.end());
}
