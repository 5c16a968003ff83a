// The plugin class: what onLoad registers, and the exercise state machine driven by the five
// commands, the training countdown and the end of a game event, observed through the real
// exercises (their active flags, records and what they registered with the host).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "exercises/CustomTrainingTurnExercise.h"
#include "exercises/FixedTurnExercise.h"
#include "exercises/FreeTurnExercise.h"
#include "support/PluginFixture.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// A second module's notifier stands in for the refresh command and records the console and log as
// they are at the moment of the call. That makes the order inside onLoad testable: by the time the
// refresh arrives, the variables must be registered and the load line logged.
TEST(PluginLoad, RegistersCommandsHooksAndVariablesThenRefreshes) {
  Velkor::Host host;
  std::vector<std::string> log;
  host.setLogSink([&](std::string_view line) { log.emplace_back(line); });
  // Stand in for the host built-in to see what exists when the plugin asks for a refresh.
  int refreshes = 0;
  std::size_t variablesAtRefresh = 0;
  std::size_t logLinesAtRefresh = 0;
  // Registered before onLoad, on a module of its own, because the refresh is expected while onLoad
  // is still running.
  host.makeCVarManager(host.addModule())
      ->registerNotifier(
          "cl_settings_refreshplugins",
          [&](std::vector<std::string> words) {
            ++refreshes;
            EXPECT_THAT(words, ElementsAre("cl_settings_refreshplugins"));
            variablesAtRefresh = host.console().cvarNames().size();
            logLinesAtRefresh = log.size();
          },
          "", 0);

  const int module = host.addModule();
  auto plugin = std::make_shared<Corvane>();
  EXPECT_EQ(plugin->freeExercise, nullptr);
  EXPECT_EQ(plugin->fixedExercise, nullptr);
  EXPECT_EQ(plugin->customTrainingExercise, nullptr);
  EXPECT_EQ(plugin->activeExercise, nullptr);
  // Both handles have to be in place before onLoad, which registers through them under this
  // module's id.
  plugin->gameWrapper = host.makeGameWrapper(module);
  plugin->cvarManager = host.makeCVarManager(module);
  plugin->onLoad();

  EXPECT_THAT(log, ElementsAre("Corvane loaded."));
  EXPECT_EQ(refreshes, 1);
  EXPECT_EQ(variablesAtRefresh, 19u);
  EXPECT_EQ(logLinesAtRefresh, 1u);

  const struct {
    const char* name;
    std::uint8_t permissions;
  } commands[] = {{"turn_start_free", 4},
                  {"turn_start_fixed", 4},
                  {"turn_start_customtraining", 8},
                  {"turn_reset", 4},
                  {"turn_clear_exercise", 0}};
  for (const auto& expected : commands) {
    SCOPED_TRACE(expected.name);
    const Velkor::CommandEntry* command = host.console().findCommand(expected.name);
    // A fatal assertion, since the lines below dereference the pointer.
    ASSERT_NE(command, nullptr);
    EXPECT_EQ(command->module, module);
    EXPECT_EQ(command->permissions, expected.permissions);
    EXPECT_EQ(command->description, "");
  }
  // These two hooks exist from load on. Vehicle input and the drawable appear only once an
  // exercise runs, hence the zeros that follow.
  EXPECT_EQ(host.hooks().count(test::kCountdown), 1u);
  EXPECT_EQ(host.hooks().count(test::kGameEventDestroyed), 1u);
  EXPECT_EQ(host.hooks().count(test::kVehicleInput), 0u);
  EXPECT_EQ(host.drawables().count(), 0u);
  host.dropModule(module);
}

// Custom deleters note when the last copy of each handle goes. ElementsAre checks order and count,
// so the idle case also proves that nothing else still held a copy after the module was dropped.
TEST(PluginLoad, DestroyingThePluginReleasesGameWrapperThenCvarManagerOnly) {
  Velkor::Host host;
  const int module = host.addModule();
  // Shared with the deleters: an exercise may release its copies only at program exit.
  auto released = std::make_shared<std::vector<std::string>>();
  // Each call loads a new plugin on the same module, so the caller must unload and drop the module
  // before making the next one.
  const auto makePlugin = [&] {
    auto plugin = std::make_shared<Corvane>();
    plugin->gameWrapper =
        std::shared_ptr<GameWrapper>(new GameWrapper(&host, module), [released](GameWrapper* g) {
          released->push_back("gameWrapper");
          delete g;
        });
    plugin->cvarManager = std::shared_ptr<CVarManagerWrapper>(new CVarManagerWrapper(&host, module),
                                                              [released](CVarManagerWrapper* c) {
                                                                released->push_back("cvarManager");
                                                                delete c;
                                                              });
    plugin->onLoad();
    return plugin;
  };

  auto idle = makePlugin();
  idle->onUnload();
  host.dropModule(module);
  idle.reset();
  EXPECT_THAT(*released, ElementsAre("gameWrapper", "cvarManager"));

  // An exercise keeps its own copies of the handles and outlives the plugin object.
  released->clear();
  auto busy = makePlugin();
  test::runLine(host, "turn_start_free");
  // Fetched while the plugin lives; after busy.reset() there is no plugin left to ask for it.
  FreeTurnExercise* exercise = busy->freeExercise;
  busy->onUnload();
  host.dropModule(module);
  busy.reset();
  EXPECT_THAT(*released, IsEmpty());
  EXPECT_TRUE(exercise->active);
  // One owner left: the copies held by the plugin and by the test are gone, and only the
  // exercise's own keeps the wrapper alive.
  EXPECT_EQ(exercise->gameWrapper.use_count(), 1);
}

// The values index the expected[] array in CommandSequences, so a new or moved enumerator needs
// the same change there.
enum class Kind { none, free, fixed, custom };

// Rows fill this by position, so reordering the fields would shift every row of the table.
struct Sequence {
  // Only the exact words "countdown" and "destroyed" fire hooks; any other text goes to the
  // console as typed, arguments included.
  std::vector<std::string> steps;  // console lines, or "countdown" / "destroyed" events
  Kind active;
  // Always listed in the order free, fixed, custom, whatever the order of creation. Cleared
  // exercises stay in the list, because clearing stops an exercise without deleting it.
  std::string created;  // the exercises that exist, e.g. "free fixed"
  // Only turn_reset with nothing active logs this. In "turn_reset, turn_clear_exercise,
  // turn_reset" the count is 2, as the clear in the middle stays silent.
  int noActiveLines;    // "No active exercise." in the log
  std::string mode;     // turn_mode afterwards
};

// Some rows pin less obvious rules. Setting turn_customtraining to 0 clears whatever is active,
// even a fixed exercise, while setting it to 1 starts nothing by itself. "turn_mode fixed,
// turn_start_free" creates both exercises and leaves the mode at "fixed" although free is running.
// In "turn_start_fixed, destroyed" the mode already reads "off", yet the exercise must still stop,
// so clearing can't depend on the value changing.
const Sequence kSequences[] = {
    {{}, Kind::none, "", 0, "off"},
    {{"turn_start_free"}, Kind::free, "free", 0, "off"},
    {{"turn_start_free", "turn_start_free"}, Kind::free, "free", 0, "off"},
    {{"turn_start_free", "turn_start_fixed"}, Kind::fixed, "free fixed", 0, "off"},
    {{"turn_start_free", "turn_start_fixed", "turn_start_free"},
     Kind::free,
     "free fixed",
     0,
     "off"},
    {{"turn_start_customtraining"}, Kind::custom, "custom", 0, "off"},
    {{"turn_start_fixed", "turn_start_customtraining"}, Kind::custom, "fixed custom", 0, "off"},
    {{"turn_start_free", "turn_reset"}, Kind::free, "free", 0, "off"},
    {{"turn_reset"}, Kind::none, "", 1, "off"},
    {{"turn_reset", "turn_clear_exercise", "turn_reset"}, Kind::none, "", 2, "off"},
    {{"turn_start_free", "turn_clear_exercise", "turn_reset"}, Kind::none, "free", 1, "off"},
    {{"turn_start_fixed", "turn_clear_exercise", "turn_clear_exercise"},
     Kind::none,
     "fixed",
     0,
     "off"},
    {{"turn_clear_exercise"}, Kind::none, "", 0, "off"},
    {{"turn_start_free extra \"words here\" 1"}, Kind::free, "free", 0, "off"},
    {{"turn_start_fixed", "turn_reset now", "turn_clear_exercise x"},
     Kind::none,
     "fixed",
     0,
     "off"},
    // Commands leave turn_mode alone.
    {{"turn_mode fixed", "turn_start_free"}, Kind::free, "free fixed", 0, "fixed"},
    {{"turn_mode free", "turn_clear_exercise"}, Kind::none, "free", 0, "free"},
    // The training editor's countdown starts custom training only while the setting is on.
    {{"turn_start_free", "countdown"}, Kind::free, "free", 0, "off"},
    {{"countdown"}, Kind::none, "", 0, "off"},
    {{"turn_customtraining 1"}, Kind::none, "", 0, "off"},
    {{"turn_customtraining 1", "countdown"}, Kind::custom, "custom", 0, "off"},
    {{"turn_customtraining 1", "turn_start_free", "countdown"},
     Kind::custom,
     "free custom",
     0,
     "off"},
    {{"turn_customtraining 1", "countdown", "countdown"}, Kind::custom, "custom", 0, "off"},
    {{"turn_customtraining 1", "countdown", "turn_customtraining 0", "countdown"},
     Kind::none,
     "custom",
     0,
     "off"},
    {{"turn_start_fixed", "turn_customtraining 0"}, Kind::none, "fixed", 0, "off"},
    // The end of a game event clears through turn_mode.
    {{"turn_start_fixed", "destroyed"}, Kind::none, "fixed", 0, "off"},
    {{"turn_mode free", "destroyed"}, Kind::none, "free", 0, "off"},
    {{"destroyed", "turn_reset"}, Kind::none, "", 1, "off"},
};

// Labels a failing row, for example "[turn_start_free] [countdown] "; the row without steps gives
// an empty label.
std::string describe(const std::vector<std::string>& steps) {
  std::string text;
  for (const std::string& step : steps) text += "[" + step + "] ";
  return text;
}

TEST(PluginStateMachine, CommandSequences) {
  for (const Sequence& sequence : kSequences) {
    SCOPED_TRACE(describe(sequence.steps));
    // A new fixture for each row, so exercises, hooks and log lines never carry over from the row
    // before.
    test::PluginFixture f;
    for (const std::string& step : sequence.steps) {
      if (step == "countdown") {
        f.fire(test::kCountdown);
      } else if (step == "destroyed") {
        f.fire(test::kGameEventDestroyed);
      } else {
        f.run(step);
      }
    }
    const Corvane& plugin = *f.plugin;
    std::string created;
    for (const auto& [name, exists] :
         {std::pair{"free", plugin.freeExercise != nullptr},
          std::pair{"fixed", plugin.fixedExercise != nullptr},
          std::pair{"custom", plugin.customTrainingExercise != nullptr}}) {
      // The space goes in only once something is listed: "free" first, then " fixed" makes "free
      // fixed".
      if (exists) created += created.empty() ? name : std::string(" ") + name;
    }
    EXPECT_EQ(created, sequence.created);

    TurnExercise* const expected[] = {nullptr, plugin.freeExercise, plugin.fixedExercise,
                                      plugin.customTrainingExercise};
    EXPECT_EQ(plugin.activeExercise, expected[static_cast<int>(sequence.active)]);
    // Only the active exercise runs, and exactly one set of its callbacks is registered.
    for (TurnExercise* exercise : {static_cast<TurnExercise*>(plugin.freeExercise),
                                   static_cast<TurnExercise*>(plugin.fixedExercise),
                                   static_cast<TurnExercise*>(plugin.customTrainingExercise)}) {
      if (exercise != nullptr) {
        EXPECT_EQ(exercise->active, exercise == plugin.activeExercise);
      }
    }
    const std::size_t running = sequence.active == Kind::none ? 0 : 1;
    EXPECT_EQ(f.host.drawables().count(), running);
    EXPECT_EQ(f.host.hooks().count(test::kVehicleInput), running);
    // Fixed and custom both listen for ball impacts, custom alone for new rounds. A hook left
    // behind by a stopped exercise would show up here as a count that is too high.
    EXPECT_EQ(f.host.hooks().count(test::kBallImpact),
              sequence.active == Kind::fixed || sequence.active == Kind::custom ? 1u : 0u);
    EXPECT_EQ(f.host.hooks().count(test::kNewRound), sequence.active == Kind::custom ? 1u : 0u);

    EXPECT_EQ(std::count(f.log.begin(), f.log.end(), "No active exercise."),
              sequence.noActiveLines);
    // The 1 is the load line from the fixture, so a row also fails if a command logs anything
    // unexpected.
    EXPECT_EQ(f.log.size(), 1u + static_cast<std::size_t>(sequence.noActiveLines));
    EXPECT_EQ(f.host.console().findCvar("turn_mode")->value, sequence.mode);
  }
}

TEST(PluginStateMachine, ExercisesAreCreatedOnceAndReused) {
  test::PluginFixture f;
  f.run("turn_start_free");
  FreeTurnExercise* const free = f.plugin->freeExercise;
  f.run("turn_start_fixed");
  FixedTurnExercise* const fixed = f.plugin->fixedExercise;
  f.run("turn_start_free");
  f.run("turn_start_fixed");
  f.run("turn_clear_exercise");
  // Started once more after a clear, to show that clearing keeps the object for reuse.
  f.run("turn_start_free");
  EXPECT_EQ(f.plugin->freeExercise, free);
  EXPECT_EQ(f.plugin->fixedExercise, fixed);
  EXPECT_EQ(f.plugin->activeExercise, free);
  // The handles handed over are the plugin's own.
  EXPECT_EQ(free->gameWrapper, f.plugin->gameWrapper);
  EXPECT_EQ(free->cvarManager, f.plugin->cvarManager);
}

// A free exercise in the middle of its second turn, with a finished first turn.
void putMidTurn(FreeTurnExercise& exercise) {
  // Different non-zero sizes, so that a start, which empties the records, can be told from a
  // reset, which keeps them.
  exercise.records[0].snapshots.resize(3);
  exercise.records[1].snapshots.resize(2);
  exercise.currentRecord = 1;
  exercise.inTurn = true;
}

TEST(PluginStateMachine, StartingTheActiveKindStopsAndStartsItAgain) {
  test::PluginFixture f;
  f.run("turn_start_free");
  FreeTurnExercise& exercise = *f.plugin->freeExercise;
  putMidTurn(exercise);
  f.run("turn_start_free");
  EXPECT_TRUE(exercise.records[0].snapshots.empty());
  EXPECT_TRUE(exercise.records[1].snapshots.empty());
  EXPECT_EQ(exercise.currentRecord, 0);
  EXPECT_FALSE(exercise.inTurn);
  // Still one: the restart took away the first registration before adding its own, otherwise there
  // would be two.
  EXPECT_EQ(f.host.drawables().count(), 1u);
  EXPECT_EQ(f.host.hooks().count(test::kVehicleInput), 1u);
}

TEST(PluginStateMachine, ResetOnlyResetsTheActiveExercise) {
  test::PluginFixture f;
  f.run("turn_start_fixed");
  f.run("turn_start_free");
  FreeTurnExercise& exercise = *f.plugin->freeExercise;
  putMidTurn(exercise);
  // Set after both starts, so only the reset that follows could move the car.
  f.car().actor.location = {123, 456, 17};
  f.run("turn_reset");
  EXPECT_EQ(exercise.currentRecord, 0);
  EXPECT_FALSE(exercise.inTurn);
  EXPECT_EQ(exercise.records[1].snapshots.size(), 2u);  // no start: the records stay
  EXPECT_EQ(f.host.drawables().count(), 1u);
  EXPECT_EQ(f.car().actor.location.x, 123.0f);  // the stopped fixed drill placed nothing
}

// Unloading only logs. The active exercise, its drawable and the commands remain until the host
// drops the module, as the destruction test does right after onUnload.
TEST(PluginStateMachine, UnloadLogsAndLeavesEverythingInPlace) {
  test::PluginFixture f;
  f.run("turn_start_fixed");
  f.plugin->onUnload();
  EXPECT_THAT(f.log, ElementsAre("Corvane loaded.", "Corvane unloaded."));
  EXPECT_EQ(f.plugin->activeExercise, f.plugin->fixedExercise);
  EXPECT_TRUE(f.plugin->fixedExercise->active);
  EXPECT_EQ(f.host.drawables().count(), 1u);
  EXPECT_NE(f.host.console().findCommand("turn_reset"), nullptr);
}

}  // namespace
