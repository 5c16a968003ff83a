// velkor-sim's run in-process: which scripts and settings file the options leave, what is
// refused before anything runs, the kind a run ends with (the first failure's), and the files
// it names as written.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "sim/app/ExitStatus.h"
#include "sim/app/Run.h"
#include "support/Files.h"

namespace {

namespace fs = std::filesystem;
using Kind = Velkor::ErrorKind;
using Strings = std::vector<std::string>;

constexpr const char* kUserSettings = "/home/someone/.config/velkor-sim/settings.cfg";
// A short drive with a frame of the plugin's drawing in it.
constexpr const char* kDrive = "sim_car 0 0 17 0\nsim_drive 5 throttle=1\nsim_frame\n";

class SimRun : public ::testing::Test {
 protected:
  SimRun() { test::writeText(script, kDrive); }

  // A run of Corvane on the script, keeping no settings, with its messages kept here.
  sim::Arguments arguments() const {
    sim::Arguments args;
    args.plugin = CORVANE_MODULE_PATH;
    args.scripts = {script.string()};
    args.noSettings = true;
    return args;
  }
  Velkor::Status execute(sim::Arguments args) {
    sim::Run run(std::move(args), place());
    Velkor::Status outcome = run.execute();
    written = run.written();
    return outcome;
  }
  sim::RunPlace place() {
    sim::RunPlace place;
    place.userSettings = kUserSettings;
    place.errors = &errors;
    return place;
  }
  fs::path file(const std::string& name) const { return dir / name; }

  test::ScratchFolder scratch{"velkor_sim_run_"};
  const fs::path dir = scratch.path();
  const fs::path script = dir / "drive.vsim";
  std::ostringstream errors;
  Strings written;
};

TEST_F(SimRun, DecidesTheScriptsAndTheSettingsFile) {
  // what: the options and the place, as words: "-i", "--live", "--no-settings", "terminal"
  // (standard input is one), "homeless" (no user settings file).
  struct Case {
    std::string what;
    Strings scripts;
    std::string settings;  // --settings
    Strings expectScripts;
    std::string expectSettings;
  };
  const std::string user = kUserSettings;
  const Case cases[] = {
      {"a script at a terminal", {"a.vsim"}, "", {"a.vsim"}, ""},
      {"no script, piped", {}, "", {"-"}, ""},
      {"no script, the prompt at a terminal", {}, "", {"-"}, user},
      {"-i after a script", {"a.vsim"}, "", {"a.vsim", "-"}, user},
      {"-i with standard input named first", {"-", "a.vsim"}, "", {"-", "a.vsim"}, user},
      {"--live alone", {}, "", {}, user},
      {"a script with --settings", {"a.vsim"}, "named.cfg", {"a.vsim"}, "named.cfg"},
      {"--live --no-settings with --settings", {}, "named.cfg", {}, ""},
      {"-i at a terminal, homeless", {}, "", {"-"}, ""},
  };
  for (const Case& c : cases) {
    const auto has = [&c](const char* word) { return c.what.find(word) != std::string::npos; };
    sim::Arguments args;
    args.scripts = c.scripts;
    args.interactive = has("-i ");
    args.live = has("--live");
    args.settings = c.settings;
    args.noSettings = has("--no-settings");
    sim::RunPlace place;
    place.inputIsTerminal = has("terminal");
    place.userSettings = has("homeless") ? "" : kUserSettings;
    sim::Run run(std::move(args), place);
    run.decide();
    EXPECT_EQ(run.scripts(), c.expectScripts) << c.what;
    EXPECT_EQ(run.settingsPath(), c.expectSettings) << c.what;
  }
}

// The tries' history goes with the settings of a live run: beside them, and not at all with
// --no-history, without settings or without the window.
TEST_F(SimRun, KeepsTheTriesBesideTheSettingsOfALiveRun) {
  struct Case {
    bool live;
    bool noSettings;
    bool noHistory;
    bool kept;
  };
  for (const Case& c : {Case{true, false, false, true}, Case{true, false, true, false},
                        Case{true, true, false, false}, Case{false, false, false, false}}) {
    sim::Arguments args;
    args.live = c.live;
    args.noSettings = c.noSettings;
    args.noHistory = c.noHistory;
    args.interactive = !c.live;
    sim::RunPlace place;
    place.userSettings = kUserSettings;
    sim::Run run(std::move(args), place);
    run.decide();
    EXPECT_EQ(run.historyPath(),
              c.kept ? (fs::path(kUserSettings).parent_path() / "tries-history.txt").string()
                     : std::string())
        << c.live << c.noSettings << c.noHistory;
  }
}

// Outputs onto inputs or onto each other, and inputs that cannot be read, stop the run before
// the plugin loads: nothing is written and the script is as it was.
TEST_F(SimRun, RefusesBeforeRunningWithTheKindOfTheRefusal) {
  struct Case {
    const char* name;
    void (*set)(sim::Arguments&, const fs::path& dir);
    Kind kind;
  };
  const Case cases[] = {
      {"the report onto the script",
       [](sim::Arguments& a, const fs::path&) { a.report = a.scripts.front(); }, Kind::conflict},
      {"the trace onto the script",
       [](sim::Arguments& a, const fs::path&) { a.trace = a.scripts.front(); }, Kind::conflict},
      {"the recording onto the report",
       [](sim::Arguments& a, const fs::path& d) {
         a.report = (d / "r.html").string();
         a.record = a.report;
       },
       Kind::conflict},
      {"the new expected trace onto the script",
       [](sim::Arguments& a, const fs::path&) {
         a.expect = a.scripts.front();
         a.updateExpected = true;
       },
       Kind::conflict},
      {"the named settings file onto the script",
       [](sim::Arguments& a, const fs::path&) {
         a.settings = a.scripts.front();
         a.noSettings = false;
       },
       Kind::conflict},
      {"a missing expected trace",
       [](sim::Arguments& a, const fs::path& d) { a.expect = (d / "none.trace").string(); },
       Kind::input},
  };
  for (const Case& c : cases) {
    sim::Arguments args = arguments();
    args.trace.clear();
    c.set(args, dir);
    const Velkor::Status outcome = execute(args);
    EXPECT_TRUE(outcome.is(c.kind)) << c.name << ": " << Velkor::kindName(outcome.kind());
    EXPECT_TRUE(written.empty()) << c.name;
    EXPECT_EQ(test::readText(script), kDrive) << c.name;
  }
  EXPECT_EQ(errors.str().find("ticks"), std::string::npos) << "no run, no summary";
}

TEST_F(SimRun, EndsWithTheKindOfWhatFailedWhileRunning) {
  struct Case {
    const char* name;
    std::string script;  // empty: the drive; "?": a missing file
    std::string plugin;  // empty: Corvane
    Kind kind;
  };
  const Case cases[] = {
      {"an unknown directive", "sim_nothing 1\n", "", Kind::unknown},
      {"a directive used wrongly", "sim_drive many\n", "", Kind::usage},
      {"a missing script", "?", "", Kind::input},
      {"a module that is no file", "", (dir / "none.so").string(), Kind::module},
      {"a drawable that throws", "", HOSTILE_DRAWABLE_PATH, Kind::plugin},
      {"a plugin that throws as it unloads", "sim_print\n", HOSTILE_ON_UNLOAD_PATH, Kind::plugin},
  };
  for (const Case& c : cases) {
    sim::Arguments args = arguments();
    if (c.script == "?") {
      args.scripts = {file("none.vsim").string()};
    } else if (!c.script.empty()) {
      test::writeText(file("case.vsim"), c.script);
      args.scripts = {file("case.vsim").string()};
    }
    if (!c.plugin.empty()) args.plugin = c.plugin;
    const Velkor::Status outcome = execute(args);
    EXPECT_TRUE(outcome.is(c.kind)) << c.name << ": " << Velkor::kindName(outcome.kind());
  }
}

TEST_F(SimRun, ComparesTheTraceWithTheExpectedOneOnlyAfterARunThatWentThrough) {
  const fs::path expected = file("expected.trace");
  sim::Arguments update = arguments();
  update.expect = expected.string();
  update.updateExpected = true;
  ASSERT_TRUE(execute(update).ok()) << errors.str();
  EXPECT_EQ(written, Strings{expected.string()});

  sim::Arguments same = arguments();
  same.expect = expected.string();
  EXPECT_TRUE(execute(same).ok()) << errors.str();

  test::writeText(expected, test::readText(expected) + "log one line more\n");
  const Velkor::Status differs = execute(same);
  EXPECT_TRUE(differs.is(Kind::mismatch)) << Velkor::kindName(differs.kind());
  EXPECT_EQ(sim::exitStatusOf(differs), sim::kExitFailed);

  // A script that fails is the failure; the trace is not compared, nor the report written.
  test::writeText(file("bad.vsim"), "sim_drive 5\nsim_nothing\n");
  sim::Arguments failing = same;
  failing.scripts = {file("bad.vsim").string()};
  failing.report = (dir / "missing folder" / "r.html").string();
  const Velkor::Status first = execute(failing);
  EXPECT_TRUE(first.is(Kind::unknown)) << Velkor::kindName(first.kind());
  EXPECT_EQ(sim::exitStatusOf(first), sim::kExitUsage);
}

TEST_F(SimRun, NamesTheFilesItWroteTheTraceFirst) {
  sim::Arguments args = arguments();
  args.trace = file("run.trace").string();
  args.report = file("run.html").string();
  ASSERT_TRUE(execute(args).ok()) << errors.str();
  EXPECT_EQ(written, (Strings{args.trace, args.report}));
  EXPECT_NE(test::readText(args.trace).find("frame"), std::string::npos);

  // A run whose module is refused leaves an earlier trace as it was.
  test::writeText(args.trace, "earlier\n");
  args.plugin = file("none.so").string();
  EXPECT_TRUE(execute(args).is(Kind::module));
  EXPECT_EQ(test::readText(args.trace), "earlier\n");
  EXPECT_TRUE(written.empty());
}

}  // namespace
