// The host's "plugin" console command with the real module file: an unload removes everything
// the plugin registered, a load brings it back, a reload keeps the console variables' values and
// the game, a refused request is the line's error, the module file can be rewritten under a
// loaded plugin, and nothing is unloaded while a plugin's own code runs.
#include <gtest/gtest.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "host/GameEvents.h"
#include "inprocess_host/canvas/RecordingCanvas.h"
#include "inprocess_host/core/Host.h"
#include "inprocess_host/plugins/PluginCommands.h"
#include "support/Files.h"

namespace fs = std::filesystem;

namespace {

// Shared objects the dynamic loader has loaded in this process.
int loadedObjects() {
  int count = 0;
  dl_iterate_phdr(
      [](dl_phdr_info*, std::size_t, void* data) {
        ++*static_cast<int*>(data);
        return 0;
      },
      &count);
  return count;
}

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
  // Runs a console line that must be refused and returns why.
  Velkor::Status refusal(const std::string& line) {
    log.clear();
    Velkor::Status status = host.executeLine(line);
    EXPECT_FALSE(status.ok()) << line;
    return status;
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

// Each refused request is the line's error, with a kind a script runner turns into its exit
// status, and nothing changes.
TEST_F(PluginCommandsTest, BadRequestsAreRefusedAndChangeNothing) {
  test::ScratchFolder scratch("velkor_plugin_requests_");
  const fs::path link = scratch.path() / "link.so";
  fs::create_symlink(CORVANE_MODULE_PATH, link);
  const fs::path hardLink = scratch.path() / "hard.so";
  fs::create_hard_link(CORVANE_MODULE_PATH, hardLink);
  const fs::path fifo = scratch.path() / "fifo.so";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  using Kind = Velkor::ErrorKind;
  struct Case {
    std::string line;
    Kind kind;
    std::string answer;  // part of the error
  };
  const Case cases[] = {
      {"plugin", Kind::usage, "usage: plugin load PATH"},
      {"plugin unload", Kind::usage, "usage: plugin load PATH"},
      {"plugin list all", Kind::usage, "usage: plugin load PATH"},
      {"plugin fly", Kind::usage, "usage: plugin load PATH"},
      {"plugin unload Nope", Kind::unknown, "no plugin named Nope"},
      {"plugin reload Nope", Kind::unknown, "no plugin named Nope"},
      {"plugin unload corvane", Kind::unknown, "(did you mean Corvane?)"},
      {"plugin reload CORVANE", Kind::unknown, "(did you mean Corvane?)"},
      {"plugin reload Corvan", Kind::unknown, "(did you mean Corvane?)"},
      {"plugin load /nonexistent/Other.so", Kind::module,
       "cannot open module /nonexistent/Other.so: No such file"},
      {"plugin load \"\"", Kind::module, "empty path"},
      {"plugin load /dev/zero", Kind::module, "refused module /dev/zero: not a regular file"},
      {"plugin load " + scratch.path().string(), Kind::module, "not a regular file"},
      {"plugin load " + fifo.string(), Kind::module, "not a regular file"},
      {"plugin load " CORVANE_SOURCE_DIR "/CMakeLists.txt", Kind::module, "not an ELF file"},
      {std::string("plugin load ") + CORVANE_MODULE_PATH, Kind::module,
       "it is the file of the plugin Corvane, loaded already"},
      {"plugin load " + link.string(), Kind::module,
       "it is the file of the plugin Corvane, loaded already"},
      {"plugin load " + hardLink.string(), Kind::module,
       "it is the file of the plugin Corvane, loaded already"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const Velkor::Status status = refusal(c.line);
    EXPECT_EQ(status.kind(), c.kind) << status.message();
    EXPECT_NE(status.message().find(c.answer), std::string::npos) << status.message();
    EXPECT_TRUE(logged(log, c.answer)) << "the console logs the refusal";
    ASSERT_NE(plugins.find("Corvane"), nullptr);
    EXPECT_NE(host.console().findCommand("turn_reset"), nullptr);
    EXPECT_EQ(host.hooks().count(Velkor::kTrainingCountdownEvent), 1u);
  }
  EXPECT_EQ(run("plugin list").back(), "1 plugin");
}

// The loaded plugin runs a private copy of its file: rewriting, truncating or deleting the
// file leaves the running code alone, and a reload takes whatever the file holds then.
TEST_F(PluginCommandsTest, TheModuleFileCanBeRewrittenUnderALoadedPlugin) {
  test::ScratchFolder scratch("velkor_plugin_rewrite_");
  const fs::path file = scratch.path() / "Built.so";
  fs::copy_file(CORVANE_MODULE_PATH, file);
  ASSERT_TRUE(plugins.unload("Corvane").ok());
  run("plugin load " + file.string());
  run("turn_mode fixed");
  // Cut to nothing, as a linker or cp starting to write does: the code still runs.
  fs::resize_file(file, 0);
  EXPECT_FALSE(frame().empty());
  run("turn_reset");
  // Another plugin copied over it, in place (cp keeps the file): the reload says so.
  fs::copy_file(HOSTILE_COMMAND_PATH, file, fs::copy_options::overwrite_existing);
  EXPECT_TRUE(
      logged(run("plugin reload Corvane"), "plugin Corvane reloaded: the file now holds Hostile"));
  EXPECT_EQ(host.console().findCommand("turn_reset"), nullptr);
  EXPECT_NE(host.console().findCommand("hostile_command"), nullptr);
  // Cut short: refused cleanly, and the plugin is gone.
  const std::string whole = test::readText(file);
  test::writeText(file, whole.substr(0, 100));
  const Velkor::Status cut = refusal("plugin reload Hostile");
  EXPECT_TRUE(cut.is(Velkor::ErrorKind::module));
  EXPECT_NE(cut.message().find("is unloaded, and loading it again failed: refused module"),
            std::string::npos)
      << cut.message();
  EXPECT_TRUE(plugins.empty());
  // Deleted after loading: it runs on.
  test::writeText(file, whole);
  run("plugin load " + file.string());
  fs::remove(file);
  EXPECT_TRUE(host.executeLine("hostile_value 3").ok());
  EXPECT_TRUE(plugins.unload("Hostile").ok());
}

// Reloading again and again keeps nothing of the plugins before: the console variables, the
// registrations and the libraries the loader holds stay as many as after one load.
TEST_F(PluginCommandsTest, ReloadsKeepNothingOfTheUnloadedPlugins) {
  run("plugin reload Corvane");
  const std::size_t variables = host.console().cvarNames().size();
  const std::size_t drawables = host.drawables().count();
  const int objects = loadedObjects();
  for (int i = 0; i < 25; ++i) {
    run("turn_graph_scale " + std::to_string(100 + i));
    run("plugin reload Corvane");
    ASSERT_EQ(host.console().retiredCount(), 0u) << "after reload " << i;
  }
  EXPECT_EQ(host.console().cvarNames().size(), variables);
  EXPECT_EQ(host.drawables().count(), drawables);
  EXPECT_EQ(host.hooks().count(Velkor::kTrainingCountdownEvent), 1u);
  EXPECT_EQ(loadedObjects(), objects) << "every unloaded copy is released by the loader";
  EXPECT_EQ(run("turn_graph_scale"), std::vector<std::string>{"turn_graph_scale = \"124\""});
}

// A module cannot take the host's command, run "plugin ..." while it loads or unloads, or leave
// behind what it registers while its library is being released.
TEST_F(PluginCommandsTest, AModuleCannotReachTheHostsCommandsNorOutliveItsLibrary) {
  constexpr const char* kInput = "Function TAGame.Car_TA.SetVehicleInput";
  run("turn_mode fixed");
  const std::size_t drawables = host.drawables().count();
  const std::size_t hooks = host.hooks().count(kInput);
  run(std::string("plugin load ") + MEDDLING_MODULE_PATH);
  EXPECT_TRUE(logged(log, "plugin is a command of the host, which a module cannot replace"));
  EXPECT_TRUE(logged(log, "plugin: a plugin is being loaded or unloaded, refused"));
  EXPECT_TRUE(logged(log,
                     "turn_mode is a console variable of another module; registration "
                     "refused"));
  const Velkor::CVarEntry* turnMode = host.console().findCvar("turn_mode");
  ASSERT_NE(turnMode, nullptr);
  EXPECT_EQ(turnMode->value, "fixed");
  EXPECT_EQ(turnMode->module, plugins.find("Corvane")->module()) << "Corvane's still";
  EXPECT_EQ(run("plugin list").back(), "2 plugins") << "the host's own command runs";
  const std::vector<std::string> unloaded = run("plugin unload Meddling");
  // From onUnload and from the destructor.
  EXPECT_EQ(std::count_if(unloaded.begin(), unloaded.end(),
                          [](const std::string& line) {
                            return line == "plugin: a plugin is being loaded or unloaded, refused";
                          }),
            2)
      << testing::PrintToString(unloaded);
  // Nothing of what it registered from its destructor or its library's static destructors.
  EXPECT_EQ(host.console().findCommand("meddling_late"), nullptr);
  EXPECT_EQ(host.console().findCommand("meddling_static"), nullptr);
  EXPECT_EQ(host.console().findCvar("meddling_static_value"), nullptr);
  EXPECT_EQ(host.drawables().count(), drawables);
  EXPECT_EQ(host.hooks().count(kInput), hooks);
  ASSERT_NE(plugins.find("Corvane"), nullptr);
  EXPECT_NE(host.console().findCommand("turn_reset"), nullptr);
  EXPECT_EQ(run("plugin list").back(), "1 plugin");
  // Corvane's variable is there with its value and callbacks, and nothing of Meddling's is
  // called when it changes, nor when Corvane goes.
  ASSERT_EQ(host.console().findCvar("turn_mode"), turnMode);
  run("turn_mode free");
  EXPECT_EQ(turnMode->value, "free");
  EXPECT_EQ(host.console().retiredCount(), 0u);
  EXPECT_TRUE(plugins.unload("Corvane").ok());
  EXPECT_EQ(host.console().retiredCount(), 0u);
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
