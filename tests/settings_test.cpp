// The nineteen console variables the plugin registers, and the two value-changed handlers that
// turn a change of turn_mode or turn_customtraining into a command.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "exercise/Settings.h"
#include "exercises/CustomTrainingTurnExercise.h"
#include "exercises/FixedTurnExercise.h"
#include "exercises/FreeTurnExercise.h"
#include "support/PluginFixture.h"

namespace {

using ::testing::ElementsAre;

// The plugin registers each variable of its one table (exercise/Settings.h) as the table gives
// it, and no other; the players' guide's table is held to the registered names and defaults by
// readme_reference_test.
TEST(Settings, NineteenVariablesAsTabled) {
  test::PluginFixture f;
  // The count is pinned apart from the loop below, which would still pass if a row were dropped
  // from the table.
  ASSERT_EQ(kSettings.size(), 19u);
  std::vector<std::string> expectedNames;
  for (const SettingDefinition& v : kSettings) {
    SCOPED_TRACE(v.name);
    expectedNames.emplace_back(v.name);
    const Velkor::CVarEntry* entry = f.host.console().findCvar(std::string(v.name));
    // This has to be an ASSERT, since the lines after it read through the pointer; a missing
    // variable ends the test here.
    ASSERT_NE(entry, nullptr);
    const Velkor::CVarRegistration& r = entry->registration;
    EXPECT_EQ(r.defaultValue, v.defaultValue);
    EXPECT_EQ(entry->value, v.defaultValue);
    EXPECT_EQ(r.description, v.description);
    EXPECT_TRUE(r.searchable);
    EXPECT_FALSE(r.hasMin);
    EXPECT_EQ(r.min, 0.0f);
    EXPECT_FALSE(r.hasMax);
    EXPECT_EQ(r.max, 0.0f);
    EXPECT_TRUE(r.saveToConfig);
  }
  // cvarNames() is compared element by element, so the table's names are put in sorted order
  // first; one name too many, too few or repeated makes the vectors differ.
  std::sort(expectedNames.begin(), expectedNames.end());
  EXPECT_EQ(f.host.console().cvarNames(), expectedNames);  // these and no others
}

TEST(Settings, OnlyModeAndCustomTrainingHaveHandlers) {
  test::PluginFixture f;
  for (const SettingDefinition& v : kSettings) {
    SCOPED_TRACE(v.name);
    const std::string name(v.name);
    const bool handled = name == "turn_mode" || name == "turn_customtraining";
    // Checking for exactly 1 also catches a handler attached twice, which would run a command
    // twice for one change.
    EXPECT_EQ(f.host.console().findCvar(name)->listeners.size(), handled ? 1u : 0u);
  }
}

// Names an exercise without a pointer to it, because the case table is built before the fixture
// whose plugin owns the pointers.
enum class Kind { none, free, fixed };

// Reads the plugin's pointers at the moment of the call, so call it after the variable has been
// set, not before.
TurnExercise* exerciseOf(const Corvane& plugin, Kind kind) {
  switch (kind) {
    case Kind::free:
      return plugin.freeExercise;
    case Kind::fixed:
      return plugin.fixedExercise;
    case Kind::none:
      break;
  }
  return nullptr;
}

// From idle, "off" and an unknown word look alike: nothing is active afterwards. The second start,
// with the fixed exercise running, tells them apart: "off" clears it, while "offf" or " off"
// leaves it running. Matching is exact in case, blanks and length.
TEST(Settings, ModeValuesStartClearOrDoNothing) {
  const struct {
    const char* value;
    Kind fromIdle;
    Kind fromFixed;
  } cases[] = {
      {"free", Kind::free, Kind::free},   {"fixed", Kind::fixed, Kind::fixed},
      {"off", Kind::none, Kind::none},    {"Free", Kind::none, Kind::fixed},
      {"FIXED", Kind::none, Kind::fixed}, {"free ", Kind::none, Kind::fixed},
      {" off", Kind::none, Kind::fixed},  {"", Kind::none, Kind::fixed},
      {"fre", Kind::none, Kind::fixed},   {"freefree", Kind::none, Kind::fixed},
      {"offf", Kind::none, Kind::fixed},  {"customtraining", Kind::none, Kind::fixed},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("turn_mode \"") + c.value + "\"");
    {
      test::PluginFixture f;
      f.set("turn_mode", c.value);
      EXPECT_EQ(f.plugin->activeExercise, exerciseOf(*f.plugin, c.fromIdle));
      EXPECT_EQ(f.plugin->activeExercise == nullptr ? 0u : 1u, f.host.drawables().count());
      // The variable keeps the text it was given even when no exercise answers to it, so
      // "freefree" can be read back although it changed nothing.
      EXPECT_EQ(f.host.console().findCvar("turn_mode")->value, c.value);
      // The load line stays alone in the log: an unknown value is ignored without a message.
      EXPECT_THAT(f.log, ElementsAre("Corvane loaded."));
    }
    {
      test::PluginFixture f;
      f.run("turn_start_fixed");
      f.set("turn_mode", c.value);
      EXPECT_EQ(f.plugin->activeExercise, exerciseOf(*f.plugin, c.fromFixed));
      EXPECT_EQ(f.plugin->activeExercise == nullptr ? 0u : 1u, f.host.drawables().count());
      EXPECT_THAT(f.log, ElementsAre("Corvane loaded."));
    }
  }
}

TEST(Settings, ModeWalksThroughTheExercises) {
  test::PluginFixture f;
  f.set("turn_mode", "free");
  // Kept for the last line of the test, where the second "free" must bring back this same object:
  // "off" deactivates an exercise but does not replace it.
  FreeTurnExercise* const free = f.plugin->freeExercise;
  ASSERT_NE(free, nullptr);
  EXPECT_TRUE(free->active);
  f.set("turn_mode", "fixed");
  EXPECT_FALSE(free->active);
  EXPECT_EQ(f.plugin->activeExercise, f.plugin->fixedExercise);
  EXPECT_TRUE(f.plugin->fixedExercise->active);
  f.set("turn_mode", "off");
  EXPECT_EQ(f.plugin->activeExercise, nullptr);
  EXPECT_FALSE(f.plugin->fixedExercise->active);
  EXPECT_EQ(f.host.drawables().count(), 0u);
  f.set("turn_mode", "free");
  EXPECT_EQ(f.plugin->freeExercise, free);
}

TEST(Settings, CustomTrainingSwitch) {
  test::PluginFixture f;
  f.run("turn_start_fixed");
  f.set("turn_customtraining", "1");  // starts nothing by itself
  EXPECT_EQ(f.plugin->activeExercise, f.plugin->fixedExercise);
  EXPECT_EQ(f.plugin->customTrainingExercise, nullptr);
  // The countdown is what reads the switch: it creates the exercise the first time and takes over
  // from the fixed one.
  f.fire(test::kCountdown);
  ASSERT_NE(f.plugin->customTrainingExercise, nullptr);
  EXPECT_EQ(f.plugin->activeExercise, f.plugin->customTrainingExercise);
  EXPECT_FALSE(f.plugin->fixedExercise->active);
  f.set("turn_customtraining", "0");  // clears whatever is active
  EXPECT_EQ(f.plugin->activeExercise, nullptr);
  EXPECT_FALSE(f.plugin->customTrainingExercise->active);
  // The exercise object still exists from the earlier countdown, so this shows that the switch,
  // not the pointer, decides whether a countdown starts it.
  f.fire(test::kCountdown);
  EXPECT_EQ(f.plugin->activeExercise, nullptr);
  // Any text the host reads as true switches it on.
  f.set("turn_customtraining", "true");
  f.fire(test::kCountdown);
  EXPECT_EQ(f.plugin->activeExercise, f.plugin->customTrainingExercise);
  f.set("turn_customtraining", "no");  // reads as false: clears
  EXPECT_EQ(f.plugin->activeExercise, nullptr);
}

TEST(Settings, ReadersSeeAChangeAtTheirNextRead) {
  test::PluginFixture f;
  f.set("turn_fixed_x", "-250");
  f.run("turn_start_fixed");
  EXPECT_EQ(f.car().actor.location.x, -250.0f);
  f.set("turn_fixed_x", "400.5");
  EXPECT_EQ(f.car().actor.location.x, -250.0f);  // nothing happens until the next read
  // The reset places the car again and so reads the variable anew. Both -250 and 400.5 are exact
  // in a float, which allows comparison without a tolerance.
  f.run("turn_reset");
  EXPECT_EQ(f.car().actor.location.x, 400.5f);
}

}  // namespace
