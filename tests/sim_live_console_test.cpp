// The live window's console line: typing, history, output and its scrollback; the picture names
// F12 takes and the folder they go to; the practice counts and the key log in game ticks.
#include "sim/live/LiveConsole.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "inprocess_host/console/Console.h"
#include "sim/live/ConsoleColumns.h"
#include "sim/live/ConsoleScrollback.h"
#include "sim/live/FrameStats.h"
#include "sim/live/KeyLog.h"
#include "sim/live/PictureFolder.h"
#include "sim/live/PictureName.h"
#include "sim/live/PracticeCounts.h"
#include "sim/live/StatusLine.h"

namespace {

using sim::LiveConsole;

// The console's columns in a font where every character is one unit wide, two units apart.
TEST(ConsoleColumns, LinesUpCellsCutAtRunsOfSpaces) {
  using Row = std::vector<std::pair<double, std::string>>;
  struct Case {
    const char* what;
    std::vector<std::string> lines;
    std::vector<Row> rows;
  };
  const Case cases[] = {
      {"help: a heading widens no column, indented rows line up past the widest first cell",
       {"Built-ins:", "  help [NAME]  this text", "  quit          end the run", "  exit  same"},
       {{{0, "Built-ins:"}},
        {{2, "help [NAME]"}, {15, "this text"}},
        {{2, "quit"}, {15, "end the run"}},
        {{2, "exit"}, {15, "same"}}}},
      {"single spaces keep words in one cell", {"a b  c"}, {{{0, "a b"}, {5, "c"}}}},
      {"each column past the widest cell of the one before",
       {"ab  c  d", "a  cccc  e"},
       {{{0, "ab"}, {4, "c"}, {10, "d"}}, {{0, "a"}, {4, "cccc"}, {10, "e"}}}},
      {"a blank line has no cell, trailing spaces are dropped",
       {"", "   ", "x   "},
       {{}, {}, {{0, "x"}}}},
  };
  for (const Case& c : cases) {
    const auto laidOut = sim::layOutConsoleColumns(
        c.lines, [](std::string_view text) { return static_cast<double>(text.size()); }, 2.0);
    std::vector<Row> rows;
    for (const auto& row : laidOut) {
      Row cells;
      for (const sim::ConsoleCell& cell : row) cells.emplace_back(cell.x, cell.text);
      rows.push_back(cells);
    }
    EXPECT_EQ(rows, c.rows) << c.what;
  }
}

TEST(LiveConsole, TypesPrintableTextOnly) {
  LiveConsole console;
  console.type("turn_mode`\x01 fixed\xc3\xa9");
  EXPECT_EQ(console.line(), "turn_mode fixed");
  console.backspace();
  EXPECT_EQ(console.line(), "turn_mode fixe");
  console.type(std::string(LiveConsole::kMaxLineLength * 2, 'x'));
  EXPECT_EQ(console.line().size(), LiveConsole::kMaxLineLength);
  LiveConsole empty;
  empty.backspace();
  EXPECT_EQ(empty.line(), "");
}

TEST(LiveConsole, SubmitKeepsHistoryAndEchoes) {
  LiveConsole console;
  console.type("   ");
  EXPECT_FALSE(console.submit().has_value());
  console.type("turn_mode free");
  EXPECT_EQ(console.submit(), "turn_mode free");
  EXPECT_EQ(console.line(), "");
  console.type("sim_print");
  console.submit();
  console.type("sim_print");
  console.submit();  // the same line twice is kept once
  EXPECT_EQ(console.history(), (std::deque<std::string>{"turn_mode free", "sim_print"}));
  EXPECT_EQ(console.lastOutput(10),
            (std::vector<std::string>{"> turn_mode free", "> sim_print", "> sim_print"}));
}

TEST(LiveConsole, HistoryWalksBackAndForward) {
  LiveConsole console;
  for (const char* line : {"a", "b", "c"}) {
    console.type(line);
    console.submit();
  }
  console.type("half typed");
  console.historyBack();
  EXPECT_EQ(console.line(), "c");
  console.historyBack();
  console.historyBack();
  EXPECT_EQ(console.line(), "a");
  console.historyBack();  // stays at the oldest
  EXPECT_EQ(console.line(), "a");
  console.historyForward();
  EXPECT_EQ(console.line(), "b");
  console.historyForward();
  console.historyForward();  // past the newest: an empty line
  EXPECT_EQ(console.line(), "");
  console.historyForward();
  EXPECT_EQ(console.line(), "");
  // Running a line from the history starts the walk again from the newest.
  console.historyBack();
  console.historyBack();
  EXPECT_EQ(console.submit(), "b");
  console.historyBack();
  EXPECT_EQ(console.line(), "b");
  console.historyBack();
  EXPECT_EQ(console.line(), "c");
}

TEST(LiveConsole, OutputKeepsTheLastLinesOneLineEach) {
  LiveConsole console;
  console.print("one\ntwo");
  EXPECT_EQ(console.lastOutput(1), std::vector<std::string>{"two"});
  for (std::size_t i = 0; i < LiveConsole::kMaxOutput + 5; ++i) console.print(std::to_string(i));
  const std::vector<std::string> all = console.lastOutput(1000);
  ASSERT_EQ(all.size(), LiveConsole::kMaxOutput);
  EXPECT_EQ(all.back(), std::to_string(LiveConsole::kMaxOutput + 4));
  LiveConsole history;
  for (std::size_t i = 0; i < LiveConsole::kMaxHistory + 3; ++i) {
    history.type(std::to_string(i));
    history.submit();
  }
  EXPECT_EQ(history.history().size(), LiveConsole::kMaxHistory);
  EXPECT_EQ(history.history().front(), "3");
}

TEST(FrameStats, PercentileByNearestRank) {
  EXPECT_EQ(sim::percentile({}, 99), 0.0);
  std::vector<double> hundred;
  for (int i = 100; i >= 1; --i) hundred.push_back(i);
  EXPECT_EQ(sim::percentile(hundred, 50), 50.0);
  EXPECT_EQ(sim::percentile(hundred, 99), 99.0);
  EXPECT_EQ(sim::percentile(hundred, 100), 100.0);
  EXPECT_EQ(sim::percentile(hundred, 0), 1.0);
  EXPECT_EQ(sim::percentile({3.0, 1.0, 2.0}, 99), 3.0);
  EXPECT_EQ(sim::percentile({3.0, 1.0, 2.0}, 50), 2.0);
}

TEST(PictureName, NeverTakesAnExistingFile) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("velkor_pictures_" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  std::ofstream(dir / "velkor-sim-0002.png") << "keep me";
  EXPECT_EQ(sim::reservePictureName(dir.string()).value(), (dir / "velkor-sim-0001.png").string());
  EXPECT_EQ(sim::reservePictureName(dir.string()).value(), (dir / "velkor-sim-0003.png").string());
  std::ifstream kept(dir / "velkor-sim-0002.png");
  std::string text;
  std::getline(kept, text);
  EXPECT_EQ(text, "keep me");
  const Velkor::Result<std::string> missing = sim::reservePictureName((dir / "missing").string());
  EXPECT_NE(missing.message().find("cannot write"), std::string::npos) << missing.message();
  fs::remove_all(dir);
}

TEST(ConsoleScrollback, PagesBackAndForthWithinTheOutputAndKeepsAViewScrolledBack) {
  sim::ConsoleScrollback view;
  // 50 lines in 10 rows: at the bottom, lines 40 to 49.
  EXPECT_EQ(view.first(50, 10), 40u);
  view.back(9, 50, 10);
  EXPECT_EQ(view.first(50, 10), 31u);
  EXPECT_EQ(view.below(50, 10), 9u);
  // New output does not move a view scrolled back.
  view.added(5);
  EXPECT_EQ(view.first(55, 10), 31u);
  view.back(1000, 55, 10);  // no further than the oldest line
  EXPECT_EQ(view.first(55, 10), 0u);
  view.forward(1000);
  EXPECT_EQ(view.first(55, 10), 45u);
  EXPECT_EQ(view.below(55, 10), 0u);
  // At the bottom, new output stays in view.
  view.added(3);
  EXPECT_EQ(view.first(58, 10), 48u);
  // Fewer lines than rows: all of them.
  EXPECT_EQ(view.first(4, 10), 0u);
  // A 19-line answer in 15 rows shows its first line at the top, 4 lines below.
  view.showAnswer(19, 100, 15);
  EXPECT_EQ(view.first(100, 15), 81u);
  EXPECT_EQ(view.below(100, 15), 4u);
  view.showAnswer(3, 100, 15);  // a short one: the bottom
  EXPECT_EQ(view.below(100, 15), 0u);
}

TEST(PictureFolder, ReadsTheDesktopsPicturesFolder) {
  struct Case {
    const char* text;
    const char* expected;
  };
  const Case cases[] = {
      {"# comment\nXDG_PICTURES_DIR=\"$HOME/Bilder\"\n", "/home/p/Bilder"},
      {"XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n  XDG_PICTURES_DIR=\"/data/pics\"", "/data/pics"},
      {"XDG_PICTURES_DIR=\"$HOME/\"\n", ""},         // the desktop's "no such folder"
      {"XDG_PICTURES_DIR=\"relative/path\"\n", ""},  // not allowed by the format
      {"XDG_PICTURES_DIR=$HOME/Pictures\n", ""},     // not quoted
      {"XDG_PICTURES_DIR=\"$HOME/A\"\nXDG_PICTURES_DIR=\"$HOME/B\"\n", "/home/p/B"},
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(sim::picturesDirFromUserDirs(c.text, "/home/p"), c.expected);
  }
  namespace fs = std::filesystem;
  const fs::path home = fs::temp_directory_path() / ("velkor_home_" + std::to_string(getpid()));
  fs::remove_all(home);
  fs::create_directories(home / ".config");
  // No desktop folders and no ~/Pictures: out/ beside the program's start.
  EXPECT_EQ(sim::defaultPictureDir(home.c_str(), nullptr), "out");
  EXPECT_EQ(sim::defaultPictureDir(nullptr, nullptr), "out");
  fs::create_directories(home / "Pictures");
  EXPECT_EQ(sim::defaultPictureDir(home.c_str(), nullptr), (home / "Pictures").string());
  // The desktop's folder, when it exists, comes first; XDG_CONFIG_HOME is where it is named.
  fs::create_directories(home / "Bilder");
  fs::create_directories(home / "conf");
  std::ofstream(home / "conf" / "user-dirs.dirs") << "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n";
  EXPECT_EQ(sim::defaultPictureDir(home.c_str(), (home / "conf").c_str()),
            (home / "Bilder").string());
  fs::remove_all(home);
}

TEST(PracticeCounts, CountsTriesAndJudgesOnlyTheFirstTouchOfADrillsTry) {
  sim::PracticeCounts counts;
  using Outcome = sim::PracticeCounts::Outcome;
  counts.startTry(100);
  counts.startTry(100);  // placed twice before a tick: one try
  EXPECT_EQ(counts.touch(150, false, true, false), Outcome::None);  // free turns: no judging
  counts.startTry(200);
  EXPECT_EQ(counts.touch(330, true, true, true), Outcome::Failed);
  EXPECT_EQ(counts.touch(340, true, true, false), Outcome::None);  // the try has ended
  counts.startTry(400);
  EXPECT_EQ(counts.touch(520, true, true, false), Outcome::Passed);
  counts.startTry(600);
  EXPECT_EQ(counts.touch(750, true, true, false), Outcome::Passed);
  counts.startTry(800);
  EXPECT_EQ(counts.touch(900, true, false, false), Outcome::Touched);  // freezing off
  EXPECT_EQ(counts.tries(), 5u);
  EXPECT_EQ(counts.passes(), 2u);
  EXPECT_EQ(counts.fails(), 1u);
  EXPECT_EQ(counts.lastTurn(), 100u);
  EXPECT_EQ(counts.bestTurn(), 120u);  // the fewest ticks of a passed try
  // The counts in the profile's words; without a judged exercise, the tries alone.
  sim::Profile profile;
  EXPECT_EQ(counts.summary(profile), "5 tries");
  profile.addExercise({"drill", "mode", "drill", true, ""});
  EXPECT_EQ(counts.summary(profile),
            "5 tries; 2 passed, 1 failed; last 100 ticks, best passed 120 ticks");
  profile.texts.counts = "drill: {passed} passed, {failed} failed";
  profile.texts.last = "last turn {ticks} ticks";
  EXPECT_EQ(counts.summary(profile),
            "5 tries; drill: 2 passed, 1 failed; last turn 100 ticks, best passed 120 ticks");
  counts.startTry(1000);
  EXPECT_EQ(counts.outcome(), Outcome::None);
  // Standing still after the placement does not count: the clock starts at the first move.
  counts.clockStarted(1400);
  EXPECT_EQ(counts.touch(1500, true, true, false), Outcome::Passed);
  EXPECT_EQ(counts.lastTurn(), 100u);
  counts.clockStarted(1600);  // after the try's end: nothing changes
  EXPECT_EQ(counts.lastTurn(), 100u);
}

// The status line names the exercise by the scenario's rules, first rule first, from any
// plugin's variables; a drill judges while its judging variable is not 0.
TEST(StatusLine, NamesTheExerciseByTheFirstRuleThatHolds) {
  const std::vector<sim::ExerciseRule> rules = {
      {"drill", "mode", "drill", true, "strict"},
      {"free play", "mode", "free", false, ""},
      {"editor", "editing", "1", false, ""},
      {"timed drill", "mode", "timed", true, ""},
  };
  struct Case {
    const char* mode;
    const char* editing;
    const char* strict;
    const char* exercise;
    bool drill;
    bool judged;
  };
  const Case cases[] = {
      {"drill", "1", "1", "drill", true, true},  // the first rule holds before the editor's
      {"drill", "0", "0", "drill", true, false},
      {"free", "0", "1", "free play", false, false},
      {"none", "1", "1", "editor", false, false},
      {"none", "0", "1", "no exercise", false, false},
      {"timed", "0", "0", "timed drill", true, true},  // no judging variable: always judged
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.mode) + " " + c.editing + " " + c.strict);
    Velkor::Console console;
    console.registerCvar(1, {"mode", c.mode, "", true});
    console.registerCvar(1, {"editing", c.editing, "", true});
    console.registerCvar(1, {"strict", c.strict, "", true});
    const sim::PracticeState state = sim::readPractice(console, rules);
    EXPECT_EQ(state.exercise, c.exercise);
    EXPECT_EQ(state.drill, c.drill);
    EXPECT_EQ(state.judged, c.judged);
  }
  Velkor::Console console;
  sim::PracticeCounts counts;
  counts.startTry(0);
  // Without rules: the counts alone; a rule's variable missing: no exercise.
  sim::Profile profile;
  EXPECT_EQ(sim::statusLine(sim::readPractice(console, {}), counts, profile), "1 try");
  profile.exercises = rules;
  EXPECT_EQ(sim::statusLine(sim::readPractice(console, rules), counts, profile),
            "no exercise | 1 try; 0 passed, 0 failed");
  // A touch the drill does not judge names the variable that would make it judge; the
  // profile's own text replaces the host's.
  const sim::PracticeState unjudged{"drill", true, false, "strict"};
  EXPECT_EQ(sim::outcomeCue(unjudged, counts, profile.texts), "");  // the try goes on
  EXPECT_EQ(counts.touch(40, true, false, false), sim::PracticeCounts::Outcome::Touched);
  EXPECT_EQ(sim::outcomeCue(unjudged, counts, profile.texts),
            "Ball touched in 40 ticks (not judged: strict is 0). R for another try");
  profile.texts.touched = "touched after {ticks} ({judging}), {nothing}";
  EXPECT_EQ(sim::outcomeCue(unjudged, counts, profile.texts),
            "touched after 40 (strict is 0), {nothing}");
}

TEST(KeyLog, SaysEachChangeOfKeysAndHowManyTicksAKeyWasHeld) {
  std::ostringstream out;
  sim::KeyLog log(&out);
  sim::KeyboardState keys;
  log.tick(7, keys);
  keys.set(sim::DriveKey::W, true);
  log.tick(8, keys);
  log.tick(9, keys);
  keys.set(sim::DriveKey::D, true);
  log.tick(10, keys);
  keys.set(sim::DriveKey::D, false);
  log.tick(13, keys);
  EXPECT_EQ(out.str(),
            "velkor-sim: live: tick 8: keys w\n"
            "velkor-sim: live: tick 10: keys w d\n"
            "velkor-sim: live: tick 10\n"
            "velkor-sim: live: tick 13: d held 3 ticks\n"
            "velkor-sim: live: tick 13: keys w\n");
  sim::KeyLog silent(nullptr);
  silent.tick(10, keys);  // writes nowhere
}

}  // namespace
