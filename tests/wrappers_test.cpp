// The wrappers a module reaches the host through: empty wrappers are harmless and read zeros,
// full ones read and write the host's game state, the canvas reaches the host's sink, and the
// plugin base class shares and releases its two handles.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/VelkorPlugin.h"
#include "inprocess_host/canvas/RecordingCanvas.h"
#include "inprocess_host/core/Host.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// These tests drive the wrappers against an in-process host and compare what a wrapper reports
// with the host's own state, in both directions. Emptiness is produced in several ways: no game
// event, no car, an unknown console variable, and default construction. The same helper then
// performs reads and writes on the empty car and ball. Later tests use full wrappers, a recording
// canvas that turns calls into text, and shared handles whose deleters log their release.
void expectZero(Vector v) {
  EXPECT_EQ(v.x, 0.0f);
  EXPECT_EQ(v.y, 0.0f);
  EXPECT_EQ(v.z, 0.0f);
}

// Every operation the plugin uses, on a car and ball that may be empty.
void touchEverything(CarWrapper car, BallWrapper ball) {
  // Both are copied to their common base so that one loop covers the shared operations; what only
  // a car offers follows after it.
  for (ActorWrapper actor : {static_cast<ActorWrapper>(car), static_cast<ActorWrapper>(ball)}) {
    expectZero(actor.GetLocation());
    EXPECT_EQ(actor.GetRotation(), Rotator{});
    // The values written from here on are not zero, so the second location read can tell a dropped
    // write from one that was kept somewhere.
    actor.SetLocation({1, 2, 3});
    actor.SetRotation({0, 100, 0});
    actor.SetVelocity({4, 5, 6});
    actor.SetAngularVelocity({7, 8, 9}, false);
    actor.SetbMovable(0);
    actor.Stop();
    expectZero(actor.GetLocation());
  }
  const ControllerInput input = car.GetInput();
  EXPECT_EQ(input.Throttle, 0.0f);
  EXPECT_EQ(input.Steer, 0.0f);
  EXPECT_EQ(input.Flags, 0u);
  car.GetBoostComponent().SetBoostAmount(1.0f);
  // The component is fetched again for the read, so a zero shows that the amount set just before
  // was not stored behind the empty car.
  EXPECT_EQ(car.GetBoostComponent().GetCurrentBoostAmount(), 0.0f);
  car.GetDodgeComponent().SetActive(0);
}

TEST(EmptyWrappers, WithoutGameEventEverythingIsHarmless) {
  Velkor::Host host;
  host.game().serverPresent = false;
  // The car data is filled in although there is no game event. A wrapper that still reached it
  // would read 50 instead of zero, or overwrite it with the helper's 1, 2, 3.
  host.game().car.actor.location = {50, 60, 70};
  auto game = host.makeGameWrapper(host.addModule());
  ServerWrapper server = game->GetGameEventAsServer();
  EXPECT_TRUE(server.IsNull());
  EXPECT_TRUE(server.GetGameCar().IsNull());
  EXPECT_TRUE(server.GetBall().IsNull());
  touchEverything(server.GetGameCar(), server.GetBall());
  EXPECT_EQ(host.game().car.actor.location.x, 50.0f);  // nothing reached the game
  // Default-constructed wrappers, which never came from a host, must behave the same way.
  touchEverything(CarWrapper(), BallWrapper());
}

TEST(EmptyWrappers, WithoutCarTheBallIsStillThere) {
  Velkor::Host host;
  host.game().carPresent = false;
  host.game().ball.location = {1, 2, 3};
  auto game = host.makeGameWrapper(host.addModule());
  ServerWrapper server = game->GetGameEventAsServer();
  EXPECT_TRUE(server.GetGameCar().IsNull());
  // An empty ball is passed here because the real one is still present and would fail the helper's
  // zero checks with its 1, 2, 3.
  touchEverything(server.GetGameCar(), BallWrapper());
  EXPECT_EQ(server.GetBall().GetLocation().y, 2.0f);
}

TEST(EmptyWrappers, UnknownConsoleVariableReadsZeros) {
  Velkor::Host host;
  std::vector<std::string> log;
  host.setLogSink([&](std::string_view line) { log.emplace_back(line); });
  auto cvars = host.makeCVarManager(host.addModule());
  CVarWrapper missing = cvars->getCvar("turn_nothing");
  EXPECT_TRUE(missing.IsNull());
  EXPECT_EQ(missing.getIntValue(), 0);
  EXPECT_EQ(missing.getFloatValue(), 0.0f);
  EXPECT_FALSE(missing.getBoolValue());
  EXPECT_EQ(missing.getStringValue(), "");
  bool called = false;
  missing.addOnValueChanged([&](std::string, CVarWrapper) { called = true; });
  // Setting a missing variable must neither create it nor run the callback; the second lookup and
  // the flag check these separately. The log must stay empty too, so the attempt is not reported.
  missing.setValue("5");
  EXPECT_FALSE(called);
  EXPECT_TRUE(cvars->getCvar("turn_nothing").IsNull());
  EXPECT_THAT(log, IsEmpty());
}

TEST(EmptyWrappers, EmptyCanvasDrawsNothingAndProjectsToOrigin) {
  CanvasWrapper canvas;
  canvas.SetColor(255, 0, 0, 255);
  canvas.SetPosition({1, 2});
  canvas.DrawLine({0, 0}, {5, 5});
  canvas.FillBox({3, 3});
  canvas.DrawString("x");
  canvas.DrawString("x", 2.0f, 2.0f);
  // With a sink this point would land away from the origin, so the zero result comes from the
  // missing sink and not from the input.
  EXPECT_EQ(canvas.Project({1000, 1000, 0}), Vector2{});
}

TEST(ActorWrappers, ReadAndWriteTheHostsGameState) {
  Velkor::Host host;
  auto game = host.makeGameWrapper(host.addModule());
  // A reference to the host's own car, not a copy: writes through the wrapper show up here, and
  // the input set here is read back through the wrapper.
  Velkor::CarState& carState = host.game().car;
  carState.input.Steer = -1.0f;
  carState.input.Flags = ControllerInput::Boost;
  carState.dodgeActive = true;
  CarWrapper car = game->GetGameEventAsServer().GetGameCar();
  BallWrapper ball = game->GetGameEventAsServer().GetBall();

  car.SetLocation({-1000, -500, 40});
  car.SetRotation({0, 16384, 0});
  car.SetVelocity({1, 2, 3});
  car.SetAngularVelocity({4, 5, 6}, false);
  EXPECT_EQ(car.GetLocation().x, -1000.0f);
  EXPECT_EQ(carState.actor.rotation.yaw, 16384);
  EXPECT_EQ(carState.actor.angularVelocity.z, 6.0f);
  EXPECT_EQ(car.GetInput().Steer, -1.0f);
  EXPECT_EQ(car.GetInput().Flags, ControllerInput::Boost);

  car.Stop();
  expectZero(carState.actor.velocity);
  expectZero(carState.actor.angularVelocity);
  EXPECT_EQ(carState.actor.location.y, -500.0f);  // Stop does not move the car

  car.GetBoostComponent().SetBoostAmount(0.33f);
  // Exact comparison works because the same float is stored without arithmetic.
  EXPECT_EQ(carState.boostAmount, 0.33f);
  car.GetDodgeComponent().SetActive(0);
  EXPECT_FALSE(carState.dodgeActive);

  ball.SetbMovable(0);
  EXPECT_FALSE(host.game().ball.movable);
  // The car's flag is checked as well, since both wrappers share the actor interface and a write
  // to the ball must not reach the car.
  EXPECT_TRUE(carState.actor.movable);
  ball.SetbMovable(1);
  EXPECT_TRUE(ball.GetbMovable());
}

TEST(CanvasWrapper, EveryCallReachesTheSinkInOrder) {
  Velkor::RecordingCanvas sink;
  CanvasWrapper canvas(&sink);
  CanvasWrapper copy = canvas;  // copies draw on the same sink
  canvas.SetColor(255, 0, 128, 255);
  canvas.SetPosition({300, 380});
  // Drawn through the copy in the middle of the sequence; its entry has to appear between those of
  // the original.
  copy.DrawLine({0, 0}, {-5, 7});
  canvas.FillBox({10, 20});
  canvas.DrawString("say \"hi\"");
  canvas.DrawString("x", 1.5f, 2.0f);
  // The field's origin maps to the middle of the canvas. For the second point the scale is 720 /
  // 10752, about 0.06696, so 1000 units are 66.96 pixels: 640 + 66.96 and 360 + 66.96 are cut, not
  // rounded, to 706 and 426.
  EXPECT_EQ(canvas.Project({0, 0, 0}), (Vector2{640, 360}));
  // 1280x720: the field's height decides, 720 / (2 * 5120 * 1.05) pixels per unit.
  EXPECT_EQ(canvas.Project({1000, 1000, 50}), (Vector2{706, 426}));
  // Project is logged with its input followed by its result. Quotes inside a drawn string are
  // escaped, which keeps the end of the text recognisable in the log.
  EXPECT_THAT(sink.calls, ElementsAre("SetColor 255 0 128 255", "SetPosition 300 380",
                                      "DrawLine 0 0 -5 7", "FillBox 10 20",
                                      "DrawString \"say \\\"hi\\\"\"", "DrawString \"x\" 1.5 2",
                                      "Project 0 0 0 640 360", "Project 1000 1000 50 706 426"));
}

TEST(CVarWrapper, TypedReadsFollowTheText) {
  Velkor::Host host;
  auto cvars = host.makeCVarManager(host.addModule());
  CVarWrapper v = cvars->registerCvar("turn_x", "-1000", "X", true, false, 0.0f, false, 0.0f, true);
  EXPECT_EQ(v.getIntValue(), -1000);
  EXPECT_EQ(v.getFloatValue(), -1000.0f);
  EXPECT_TRUE(v.getBoolValue());
  v.setValue("2.5");
  // A new lookup after the change shows that the value lives in the host and not in the wrapper
  // that set it. The int read truncates 2.5 to 2, and the default stays at the registered text.
  CVarWrapper fresh = cvars->getCvar("turn_x");
  EXPECT_EQ(fresh.getStringValue(), "2.5");
  EXPECT_EQ(fresh.getIntValue(), 2);
  EXPECT_EQ(fresh.getFloatValue(), 2.5f);
  EXPECT_TRUE(fresh.getBoolValue());
  EXPECT_EQ(fresh.getDefaultValue(), "-1000");
}

TEST(VelkorPlugin, CopiesShareHandlesAndDestructionReleasesGameWrapperFirst) {
  Velkor::Host host;
  const int module = host.addModule();
  // Declared outside the block because the deleters append to it while the plugin is being
  // destroyed.
  std::vector<std::string> released;
  {
    Velkor::Plugin::VelkorPlugin plugin;
    // The custom deleter logs the moment the last owner lets go, which makes the release order
    // visible.
    plugin.gameWrapper =
        std::shared_ptr<GameWrapper>(new GameWrapper(&host, module), [&](GameWrapper* g) {
          released.push_back("gameWrapper");
          delete g;
        });
    plugin.cvarManager = std::shared_ptr<CVarManagerWrapper>(new CVarManagerWrapper(&host, module),
                                                             [&](CVarManagerWrapper* c) {
                                                               released.push_back("cvarManager");
                                                               delete c;
                                                             });
    {
      Velkor::Plugin::VelkorPlugin copy(plugin);
      EXPECT_EQ(copy.gameWrapper, plugin.gameWrapper);
      // The plugin and its copy make two owners; the assigned plugin below becomes the third.
      EXPECT_EQ(plugin.cvarManager.use_count(), 2);
      Velkor::Plugin::VelkorPlugin assigned;
      assigned = copy;
      EXPECT_EQ(plugin.gameWrapper.use_count(), 3);
    }
    // The copy and the assigned plugin are gone, but the first plugin still owns both handles, so
    // no deleter may have run yet.
    EXPECT_THAT(released, IsEmpty());
  }
  EXPECT_THAT(released, ElementsAre("gameWrapper", "cvarManager"));
}

}  // namespace
