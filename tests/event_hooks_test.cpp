// Named event hooks and per-frame drawables: order of calls, unhooking by name and module,
// and changes made while the host is calling them.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/GameEvents.h"
#include "inprocess_host/canvas/RecordingCanvas.h"
#include "inprocess_host/core/Host.h"
#include "support/ConsoleLines.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Checks the in-process host's registries of event hooks and drawables through two GameWrapper
// handles that belong to different modules. The helpers register callbacks that append a tag to
// the shared calls vector, so its contents show both who was called and in what order. Tests then
// drive the host with fireEvent or drawFrame and compare that vector, the recorded canvas calls or
// the registry counts. The drawable tests extend the event fixture and reuse its modules and its
// vector.
constexpr const char* kEvent = Velkor::kVehicleInputEvent;
constexpr const char* kOther = Velkor::kBallImpactEvent;

class EventHooksTest : public ::testing::Test {
 protected:
  // Members are initialised in declaration order, so host has to stay first: the module ids come
  // from it, and the wrappers need both.
  Velkor::Host host;
  int moduleA = host.addModule();
  int moduleB = host.addModule();
  std::shared_ptr<GameWrapper> a = host.makeGameWrapper(moduleA);
  std::shared_ptr<GameWrapper> b = host.makeGameWrapper(moduleB);
  std::vector<std::string> calls;

  void hookPlain(GameWrapper& game, const std::string& event, const std::string& tag) {
    game.HookEvent(event,
                   [this, tag](const std::string& name) { calls.push_back(tag + " " + name); });
  }
  void hookCaller(GameWrapper& game, const std::string& event, const std::string& tag) {
    // The car is read even when it is null. The test without a car relies on GetLocation giving
    // zeros then, which is where its "x=0" comes from.
    game.HookEventWithCaller<CarWrapper>(
        event, [this, tag](CarWrapper car, void* params, std::string name) {
          calls.push_back(tag + " " + name + " car=" + (car.IsNull() ? "none" : "yes") +
                          " x=" + std::to_string(static_cast<int>(car.GetLocation().x)) +
                          " params=" + (params ? "set" : "null"));
        });
  }
};

TEST_F(EventHooksTest, BothKindsAreCalledInRegistrationOrder) {
  host.game().car.actor.location.x = 7.0f;
  hookPlain(*a, kEvent, "p1");
  hookCaller(*a, kEvent, "c1");
  hookPlain(*b, kEvent, "p2");
  hookPlain(*a, kOther, "other");
  int params = 0;
  host.fireEvent(kEvent, &params);
  EXPECT_THAT(calls, ElementsAre(std::string("p1 ") + kEvent,
                                 std::string("c1 ") + kEvent + " car=yes x=7 params=set",
                                 std::string("p2 ") + kEvent));
  EXPECT_EQ(host.hooks().count(kEvent), 3u);
  EXPECT_EQ(host.hooks().count(kOther), 1u);
  EXPECT_EQ(host.hooks().count("never hooked"), 0u);
}

TEST_F(EventHooksTest, CallerIsEmptyWithoutACarOrGameEvent) {
  hookCaller(*a, kEvent, "c");
  host.game().carPresent = false;
  host.fireEvent(kEvent);
  // The car is put back before the game event is taken away, so the second fire shows that a
  // missing game event alone is enough to empty the caller.
  host.game().carPresent = true;
  host.game().serverPresent = false;
  host.fireEvent(kEvent);
  EXPECT_THAT(calls, ElementsAre(std::string("c ") + kEvent + " car=none x=0 params=null",
                                 std::string("c ") + kEvent + " car=none x=0 params=null"));
}

TEST_F(EventHooksTest, UnhookDropsBothKindsOfTheNameForThatModuleOnly) {
  hookPlain(*a, kEvent, "a-plain");
  hookCaller(*a, kEvent, "a-caller");
  hookPlain(*a, kOther, "a-other");
  hookPlain(*b, kEvent, "b-plain");
  a->UnhookEvent(kEvent);
  a->UnhookEvent("never hooked");
  host.fireEvent(kEvent);
  host.fireEvent(kOther);
  EXPECT_THAT(calls,
              ElementsAre(std::string("b-plain ") + kEvent, std::string("a-other ") + kOther));
}

TEST_F(EventHooksTest, UnhookWhileFiringSkipsTheRestAndKeepsTheRunningCallbackAlive) {
  auto state = std::make_shared<std::string>("alive");
  a->HookEvent(kEvent, [this, state](const std::string&) {
    a->UnhookEvent(kEvent);
    calls.push_back("first " + *state);  // reads its own capture after being unhooked
  });
  hookPlain(*a, kEvent, "second");
  hookPlain(*b, kEvent, "b");
  // Leaves the lambda's capture as the only owner of the string. Reading "alive" after the unhook
  // therefore shows that the host keeps the running callback until it returns.
  state.reset();
  host.fireEvent(kEvent);
  host.fireEvent(kEvent);
  EXPECT_THAT(calls,
              ElementsAre("first alive", std::string("b ") + kEvent, std::string("b ") + kEvent));
  EXPECT_EQ(host.hooks().count(kEvent), 1u);
}

TEST_F(EventHooksTest, HookAddedWhileFiringWaitsForTheNextFire) {
  a->HookEvent(kEvent, [this](const std::string&) {
    calls.push_back("adder");
    // The tag is pushed before this check, so the size is 1 on the first fire and 2 on the second,
    // and the extra hook is added just once.
    if (calls.size() == 1) hookPlain(*a, kEvent, "added");
  });
  host.fireEvent(kEvent);
  EXPECT_THAT(calls, ElementsAre("adder"));
  host.fireEvent(kEvent);
  EXPECT_THAT(calls, ElementsAre("adder", "adder", std::string("added ") + kEvent));
}

TEST_F(EventHooksTest, NestedFireOfTheSameEvent) {
  int depth = 0;
  a->HookEvent(kEvent, [&](const std::string&) {
    // The outer call fires depth 2, which fires depth 3, so the innermost call is the first to
    // unhook. The two outer calls must still finish after that.
    if (++depth < 3) host.fireEvent(kEvent);
    a->UnhookEvent(kEvent);  // removal inside nested calls is applied once they all return
    a->HookEvent(kOther, [](const std::string&) {});
  });
  host.fireEvent(kEvent);
  EXPECT_EQ(depth, 3);
  EXPECT_EQ(host.hooks().count(kEvent), 0u);
  host.fireEvent(kEvent);
  EXPECT_EQ(depth, 3);
}

class DrawablesTest : public EventHooksTest {
 protected:
  void draw(GameWrapper& game, const std::string& tag) {
    // The wrapper arrives by value, yet its text must land in the canvas passed to drawFrame,
    // because frame() reads it from there.
    game.RegisterDrawable([this, tag](CanvasWrapper canvas) {
      calls.push_back(tag);
      canvas.DrawString(tag);
    });
  }
  std::vector<std::string> frame() {
    // A new canvas for each frame keeps the calls of earlier frames out of the result.
    Velkor::RecordingCanvas canvas;
    host.drawFrame(canvas);
    return canvas.calls;
  }
};

TEST_F(DrawablesTest, CalledOncePerFrameInOrderOnTheHostsCanvas) {
  draw(*a, "a1");
  draw(*b, "b1");
  draw(*a, "a2");
  EXPECT_THAT(frame(), ElementsAre("DrawString \"a1\"", "DrawString \"b1\"", "DrawString \"a2\""));
  EXPECT_THAT(frame(), ElementsAre("DrawString \"a1\"", "DrawString \"b1\"", "DrawString \"a2\""));
  EXPECT_EQ(host.drawables().count(), 3u);
}

TEST_F(DrawablesTest, UnregisterDropsOnlyTheModulesDrawables) {
  draw(*a, "a1");
  draw(*b, "b1");
  a->UnregisterDrawables();
  EXPECT_THAT(frame(), ElementsAre("DrawString \"b1\""));
  EXPECT_EQ(host.drawables().count(), 1u);
}

TEST_F(DrawablesTest, UnregisterWhileDrawingIsDeferred) {
  a->RegisterDrawable([this](CanvasWrapper canvas) {
    a->UnregisterDrawables();
    canvas.DrawString("first");
  });
  draw(*a, "a2");
  draw(*b, "b1");
  // The running drawable still draws after unregistering itself, while "a2" of the same module is
  // already skipped in this frame.
  EXPECT_THAT(frame(), ElementsAre("DrawString \"first\"", "DrawString \"b1\""));
  EXPECT_THAT(frame(), ElementsAre("DrawString \"b1\""));
}

TEST_F(DrawablesTest, DroppingAModuleRemovesEverythingItRegistered) {
  draw(*a, "a");
  hookPlain(*a, kEvent, "a");
  hookCaller(*a, kOther, "a");
  auto cvars = host.makeCVarManager(moduleA);
  cvars->registerNotifier(
      "a_cmd", [this](std::vector<std::string>) { calls.push_back("cmd"); }, "", 0);
  draw(*b, "b");
  host.dropModule(moduleA);
  host.fireEvent(kEvent);
  host.fireEvent(kOther);
  test::expectRefused(host, "a_cmd");
  EXPECT_THAT(frame(), ElementsAre("DrawString \"b\""));
  // The single entry comes from module b's drawable in the frame just drawn, so the two fired
  // events added nothing.
  EXPECT_THAT(calls, ElementsAre("b"));
  EXPECT_EQ(host.hooks().count(kEvent) + host.hooks().count(kOther), 0u);
}

}  // namespace
