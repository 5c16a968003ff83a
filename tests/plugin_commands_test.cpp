// The host's "plugin" console command with the real module file: an unload removes everything
// the plugin registered, a load brings it back, a reload keeps the console variables' values and
// the game, and nothing is unloaded while a plugin's own code runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "host/GameEvents.h"
#include "inprocess_host/canvas/RecordingCanvas.h"
#include "inprocess_host/core/Host.h"
#include "inprocess_host/plugins/PluginCommands.h"

namespace {

class PluginCommandsTest : public ::testing::Test {
 protected:
  PluginCommandsTest() {
    host.setLogSink([this](std::string_view line) { log.emplace_back(line); });
    plugins.registerCommand();
    EXPECT_TRUE(plugins.load(CORVANE_MODULE_PATH).ok());
  }

  // Runs a console line and returns what it logged.
  std::vector<std::string> run(const std::string& line) {
    log.clear();
    EXPECT_TRUE(host.executeLine(line).ok()) << line;
    return log;
  }
  std::vector<std::string> cvarsStartingWith(const std::string& prefix) {
    std::vector<std::string> names = host.console().cvarNames();
    std::erase_if(names, [&](const std::string& n) { return !n.starts_with(prefix); });
    return names;
  }
  std::vector<std::string> frame() {
    Velkor::RecordingCanvas canvas;
    host.drawFrame(canvas);
    return canvas.calls;
  }
  bool logged(const std::vector<std::string>& lines, const std::string& part) const {
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& l) { return l.find(part) != std::string::npos; });
  }

  std::vector<std::string> log;
  Velkor::Host host;
  Velkor::PluginCommands plugins{host};
};

TEST_F(PluginCommandsTest, UnloadRemovesEverythingItRegisteredAndLoadBringsItBack) {
  run("turn_mode fixed");  // the drill draws its target lines every frame
  ASSERT_FALSE(frame().empty());
  ASSERT_FALSE(cvarsStartingWith("turn_").empty());
  ASSERT_NE(host.console().findCommand("turn_reset"), nullptr);
  ASSERT_EQ(host.hooks().count(Velkor::kTrainingCountdownEvent), 1u);

  EXPECT_TRUE(logged(run("plugin unload Corvane"), "plugin Corvane unloaded"));
  EXPECT_TRUE(cvarsStartingWith("turn_").empty());
  EXPECT_EQ(run("cvarlist turn_"),
            std::vector<std::string>{"0 console variables starting with turn_"});
  EXPECT_EQ(host.console().findCommand("turn_reset"), nullptr);
  EXPECT_EQ(host.hooks().count(Velkor::kTrainingCountdownEvent), 0u);
  EXPECT_EQ(host.hooks().count(Velkor::kVehicleInputEvent), 0u);
  EXPECT_EQ(host.drawables().count(), 0u);
  EXPECT_TRUE(frame().empty());
  EXPECT_TRUE(plugins.empty());
  EXPECT_EQ(run("plugin list").back(), "0 plugins");

  EXPECT_TRUE(
      logged(run(std::string("plugin load ") + CORVANE_MODULE_PATH), "plugin Corvane loaded"));
  EXPECT_NE(host.console().findCommand("turn_reset"), nullptr);
  EXPECT_EQ(host.hooks().count(Velkor::kTrainingCountdownEvent), 1u);
  run("turn_mode fixed");
  EXPECT_FALSE(frame().empty());
  EXPECT_EQ(run("plugin list"),
            (std::vector<std::string>{std::string("Corvane 1.0 (") + CORVANE_MODULE_PATH + ")",
                                      "1 plugin"}));
}

TEST_F(PluginCommandsTest, ReloadKeepsTheVariablesAndTheGame) {
  run("turn_graph_scale 333");
  run("turn_free_straight_treshold 10");
  host.game().car.actor.location = {100.0f, 200.0f, 17.0f};
  const int before = plugins.find("Corvane")->module();

  const std::vector<std::string> reloaded = run("plugin reload Corvane");
  EXPECT_TRUE(logged(reloaded, "Corvane unloaded."));
  EXPECT_TRUE(logged(reloaded, "plugin Corvane reloaded"));
  EXPECT_EQ(run("turn_graph_scale"), std::vector<std::string>{"turn_graph_scale = \"333\""});
  EXPECT_EQ(run("turn_free_straight_treshold"),
            std::vector<std::string>{"turn_free_straight_treshold = \"10\""});
  EXPECT_EQ(host.game().car.actor.location.x, 100.0f);
  ASSERT_NE(plugins.find("Corvane"), nullptr);
  EXPECT_NE(plugins.find("Corvane")->module(), before) << "a new instance of the plugin";
  EXPECT_EQ(host.hooks().count(Velkor::kTrainingCountdownEvent), 1u) << "hooked once, not twice";
}

TEST_F(PluginCommandsTest, BadRequestsAreRefusedAndChangeNothing) {
  struct Case {
    std::string line;
    std::string answer;  // part of what it logs
  };
  const Case cases[] = {
      {"plugin", "usage: plugin load PATH"},
      {"plugin unload", "usage: plugin load PATH"},
      {"plugin list all", "usage: plugin load PATH"},
      {"plugin unload Nope", "no plugin named Nope"},
      {"plugin reload Nope", "no plugin named Nope"},
      {"plugin load /nonexistent/Other.so", "/nonexistent/Other.so"},
      {std::string("plugin load ") + CORVANE_MODULE_PATH,
       "a plugin named Corvane is loaded already"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_TRUE(logged(run(c.line), c.answer)) << testing::PrintToString(log);
    ASSERT_NE(plugins.find("Corvane"), nullptr);
    EXPECT_NE(host.console().findCommand("turn_reset"), nullptr);
  }
}

// A plugin's command, drawable or hook that runs "plugin unload" would unload the code it is
// running: refused, and the plugin stays.
TEST_F(PluginCommandsTest, NothingIsUnloadedWhileAPluginsCodeRuns) {
  const int other = host.addModule("other");
  host.console().registerNotifier(
      other, "unload_it",
      [this](std::vector<std::string>) { (void)host.executeLine("plugin unload Corvane"); }, "", 0);
  host.drawables().add(other,
                       [this](CanvasWrapper) { (void)host.executeLine("plugin reload Corvane"); });
  host.hooks().hook(other, "Some.Event", [this](const std::string&) {
    (void)host.executeLine("plugin unload Corvane");
  });

  EXPECT_TRUE(logged(run("unload_it"), "refused inside a plugin's own command or hook"));
  log.clear();
  frame();
  EXPECT_TRUE(logged(log, "refused inside a plugin's own command or hook"));
  log.clear();
  host.fireEvent("Some.Event");
  EXPECT_TRUE(logged(log, "refused inside a plugin's own command or hook"));
  EXPECT_NE(plugins.find("Corvane"), nullptr);
  EXPECT_NE(host.console().findCommand("turn_reset"), nullptr);
  host.dropModule(other);
  host.removeModule(other);
}

}  // namespace
